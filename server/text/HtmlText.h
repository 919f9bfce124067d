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
// The readable text of HTML source: tags dropped, references resolved, white space collapsed.
std::string PlainTextOfHtml(std::string_view html);
// A title for an item that has none: the start of its text, cut at a word, as HTML source.
std::string TitleFromHtml(std::string_view html);

}  // namespace lentix::server
