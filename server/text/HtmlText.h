#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// Plain text made safe to stand as HTML source: "&", "<" and ">" as references.
std::string EscapeHtmlText(std::string_view text);
// As EscapeHtmlText, and '"' too, for a double-quoted attribute value.
std::string EscapeHtmlAttribute(std::string_view text);
// Text as XML character data: "&", "<", ">" (so "]]>" cannot appear) and CR (which XML would
// otherwise turn into LF) as references.
std::string EscapeXmlText(std::string_view text);
// True when the text holds nothing but blanks, tabs and line ends (what XML drops as spacing).
bool IsBlank(std::string_view text);
// The text of HTML source on one line, as a browser shows it (RenderHtml).
std::string PlainTextOfHtml(std::string_view html);
// A title for an item that has none, from its rendered text: the start of it on one line, cut at
// a word when it is long.
std::string TitleFromText(std::string_view text);

}  // namespace lentix::server
