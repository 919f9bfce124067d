// The OPML reading of the import: any bytes either give a feed list or an XmlError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "feedlist/Opml.h"

namespace lentix {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    for (const OpmlFeed& feed :
         OpmlFeeds(ParseXml(std::string_view(reinterpret_cast<const char*>(data), size)))) {
      if (feed.name.empty() || feed.address.empty() ||
          feed.name.find_first_of("\r\n") != std::string::npos ||
          feed.address.find_first_of("\r\n") != std::string::npos) {
        __builtin_trap();
      }
    }
  } catch (const XmlError&) {
  }
  return 0;
}

}  // namespace lentix
