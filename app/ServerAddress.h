#pragma once
#include <string>
#include <string_view>

namespace lentix {

// A compression server address checked before it goes into a reader's settings.
struct ServerAddress {
  std::string url;   // what the reader will use
  std::string note;  // why it differs from what was given; empty when it does not
};

// The reader takes an address's first seven characters as "http://" unchecked, so
// "127.0.0.1:8602" would reach host ".1". An address without "://" gets "http://" in front (and a
// note saying so), a scheme in capitals is written in lower case; the result must start with
// "http://" or "https://" and name a host the reader can send (no blank or control character)
// with a port from 1 to 65535 when one is given.
// Throws std::invalid_argument naming the address and what is wrong with it.
ServerAddress CheckServerAddress(std::string_view address);

}  // namespace lentix
