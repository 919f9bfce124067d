#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

enum class TextShape {
  Line,        // a title: every break is a blank
  Paragraphs,  // a text: blocks, list items, table cells and <br> each start a new line
};

// The text a browser shows for HTML source, repaired first (RepairText), then read with an HTML5
// parser: script, style, template, noscript, iframe, noembed, noframes, head and comments
// dropped, every named and numeric reference resolved, a "<" that opens no tag kept, white space
// collapsed as a browser does (line breaks kept in <pre>, where runs of blanks collapse too: the
// reader never showed them and each would cost three bytes). Mark-up nested deeper than a
// browser would ever be asked to show is read without the parser, tags simply dropped.
std::string RenderHtml(std::string_view html, TextShape shape);

}  // namespace lentix::server
