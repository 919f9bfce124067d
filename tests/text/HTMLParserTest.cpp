#include <gtest/gtest.h>

#include "ElementRecord.h"
#include "text/HTMLParser.h"

namespace lentix::test {

namespace {

ElementRecord Text(std::string raw, std::string text) { return {false, raw, text, {}}; }
ElementRecord Tag(std::string raw, std::string name,
                  std::vector<ElementRecord::Param> params = {}) {
  return {true, raw, name, params};
}

struct Case {
  const char* html;
  std::vector<ElementRecord> elements;
};

TEST(THTMLParser, SplitsTextAndTags) {
  const Case cases[] = {
      {"", {}},
      {"plain", {Text("plain", "plain")}},
      {"<b></b>", {Tag("b", "B"), Tag("/b", "/B")}},
      {"Hello <b>World</b>!",
       {Text("Hello ", "Hello "), Tag("b", "B"), Text("World", "World"), Tag("/b", "/B"),
        Text("!", "!")}},
      {"<>", {Tag("", "")}},
      // An unmatched "<" opens a tag that Finish closes; a lone "<" at the end is dropped.
      {"a < b c", {Text("a ", "a "), Tag(" b c", "", {{"b", "B", ""}, {"c", "C", ""}})}},
      {"a <", {Text("a ", "a ")}},
      // A "<" inside a tag is dropped.
      {"<a<b>", {Tag("ab", "AB")}},
      // An apostrophe opens a quoted stretch in which ">" and "<" are plain bytes.
      {"<p class=it's>x<y'>z",
       {Tag("p class=it's>x<y'", "P", {{"class=it's>x<y'", "CLASS", "it's>x<y'"}}),
        Text("z", "z")}},
      {"<br/>", {Tag("br/", "BR/")}},
      {"<br />", {Tag("br /", "BR", {{"/", "/", ""}})}},
      {"<a href=\"x y\" target=_blank>",
       {Tag("a href=\"x y\" target=_blank", "A",
            {{"href=\"x y\"", "HREF", "x y"}, {"target=_blank", "TARGET", "_blank"}})}},
      {"<img alt = 'z'>", {Tag("img alt = 'z'", "IMG", {{"alt='z'", "ALT", "z"}})}},
      {"<!DOCTYPE html>", {Tag("!DOCTYPE html", "!DOCTYPE", {{"html", "HTML", ""}})}},
      // Tabs and lone line feeds do not end a name; CR LF is a space.
      {"<a\tb\nc\r\nd>", {Tag("a\tb\nc\r\nd", "A\tB\nC", {{"d", "D", ""}})}},
      {"<x a=\"1\"b>", {Tag("x a=\"1\"b", "X", {{"a=\"1\"", "A", "1"}, {"b", "B", ""}})}},
      {"<x a b=\"'\">", {Tag("x a b=\"'\"", "X", {{"a", "A", ""}, {"b=\"'\"", "B", "'"}})}},
      {"<x v=\">", {Tag("x v=\">", "X", {{"v=\">", "V", "\">"}})}},
      {"<x 'q r'>", {Tag("x 'q r'", "X", {{"'q r'", "'Q R'", ""}})}},
      {"<x a 'q'>", {Tag("x a 'q'", "X", {{"a", "A", ""}, {"'q'", "'Q'", ""}})}},
      {"<x a=b= c=d>", {Tag("x a=b= c=d", "X", {{"a=b=", "A", "b="}, {"c=d", "C", "d"}})}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRecords(c.html), c.elements) << c.html;
  }
}

TEST(THTMLParser, CommentsEndAtTwoHyphensAndAGreaterThanSign) {
  const Case cases[] = {
      {"<!-- a > b -->c",
       {Tag("!-- a > b --", "!--", {{"a", "A", ""}, {">", ">", ""}, {"b", "B", ""}}),
        Text("c", "c")}},
      {"<!---->", {Tag("!----", "!----")}},
      {"<!-->x", {Tag("!--", "!--"), Text("x", "x")}},
      {"<!--x>y-->", {Tag("!--x>y--", "!--X>Y--")}},
      // Quotes do not count inside a comment.
      {"<!-- ' -->z", {Tag("!-- ' --", "!--", {{"' ", "' ", ""}}), Text("z", "z")}},
      // A line break after "!--" leaves the name "!--\nVAR": not a comment's name, nothing trimmed.
      {"<script><!--\nvar a = b > c;\n//--></script>",
       {Tag("script", "SCRIPT"),
        Tag("!--\nvar a = b > c;\n//--", "!--\nVAR",
            {{"a=b", "A", "b"}, {">", ">", ""}, {"c;\n//--", "C;\n//--", ""}}),
        Tag("/script", "/SCRIPT")}},
      {"<!-- x //-- -->", {Tag("!-- x //-- --", "!--", {{"x", "X", ""}})}},
      {"<style>p { }</style>",
       {Tag("style", "STYLE"), Text("p { }", "p { }"), Tag("/style", "/STYLE")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRecords(c.html), c.elements) << c.html;
  }
}

TEST(THTMLParser, ElementsGrowUntilCleared) {
  THTMLParser parser;
  parser.Scan("a<b");
  parser.Scan(">c");
  parser.Finish();
  parser.Scan("<i>");
  parser.Finish();
  EXPECT_EQ(Records(parser.Elements),
            (std::vector{Text("a", "a"), Tag("b", "B"), Text("c", "c"), Tag("i", "I")}));
  parser.ClearElements();
  EXPECT_TRUE(parser.Elements.empty());
}

}  // namespace

}  // namespace lentix::test
