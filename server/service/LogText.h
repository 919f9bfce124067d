#pragma once
#include <string>

namespace lentix::server {

// `text` from outside as it may go into a log line: control bytes shown as "?", so that it can
// neither end the line nor steer a terminal.
std::string PrintableText(std::string text);

}  // namespace lentix::server
