#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// Plain text made safe to stand as HTML source: "&", "<" and ">" as references.
std::string EscapeHtmlText(std::string_view text);
// Plain text as HTML that shows it: escaped, each line break a <br> (plain text keeps its
// lines, where HTML would run them together).
std::string HtmlOfPlainText(std::string_view text);
// As EscapeHtmlText, and '"' too, for a double-quoted attribute value.
std::string EscapeHtmlAttribute(std::string_view text);
// Text as the shorter XML character data that carries it: escaped ("&", "<", the ">" of "]]>"
// and CR as references), or one CDATA section when that is shorter and can hold it: without
// "]]>", CR, or "&#x9" (the reader rewrites "&#x91;" to "&#x94;" in the stored reply before
// parsing it, which only escaping keeps away).
std::string XmlCharacterData(std::string_view text);
// True when the text holds nothing but blanks, tabs and line ends (what XML drops as spacing).
bool IsBlank(std::string_view text);
// The text of HTML source on one line, as a browser shows it (RenderHtml).
std::string PlainTextOfHtml(std::string_view html);
// A title for an item that has none, from its rendered text: the start of it on one line, cut at
// a word when it is long.
std::string TitleFromText(std::string_view text);

}  // namespace lentix::server
