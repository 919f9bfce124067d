#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// Makes a publisher's UTF-8 document acceptable to an XML parser without changing what it says:
// drops the XML declaration (the text is UTF-8 now, whatever it declared), turns HTML 4 named
// references the document never declared into their characters, writes a bare "&" (and so any
// other undeclared name) as "&amp;", a "<" that opens no mark-up as "&lt;", and drops the
// characters XML forbids, also inside CDATA sections and comments. The DOCTYPE is kept, so that the
// document's own entities resolve.
std::string PrepareXml(std::string_view utf8);

}  // namespace lentix::server
