#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// Makes a publisher's UTF-8 document acceptable to a conforming XML parser without changing what
// it says: drops the XML declaration (the text is UTF-8 now, whatever it declared), turns HTML
// named references the document never declared into their characters, writes a bare "&" as
// "&amp;", and drops control characters XML forbids. CDATA sections, comments and the DOCTYPE
// are copied untouched.
std::string PrepareXml(std::string_view utf8);

}  // namespace lentix::server
