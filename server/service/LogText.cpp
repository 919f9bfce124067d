/*
 * Replaces each byte below 0x20, and DEL, with "?"; bytes from 0x80 up, UTF-8 included, pass
 * unchanged.
 */
#include "server/service/LogText.h"

namespace lentix::server {

std::string PrintableText(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return text;
}

}  // namespace lentix::server
