#include <gtest/gtest.h>

#include <random>

#include "ElementRecord.h"
#include "ReferenceHtml.h"
#include "text/HtmlToText.h"

namespace lentix::test {

namespace {

// The pieces that make the rules bite: angle brackets, quotes, comments, ampersands, references
// of every kind, CR LF, runs of spaces, multi-byte and broken UTF-8.
constexpr const char* kPieces[] = {
    "<",
    ">",
    "\"",
    "'",
    "<!--",
    "-->",
    "--",
    "!--",
    "//-->",
    "<b>",
    "</p>",
    "<br/>",
    "<br />",
    "<a href=\"x y\" target=_blank>",
    "<img alt = 'z'>",
    "=",
    " = ",
    "&",
    ";",
    "#",
    "x",
    "X",
    "&amp;",
    "&amp",
    "&lt;",
    "&gt",
    "&quot;",
    "&nbsp;",
    "&nbsp",
    "&eacute;",
    "&Eacute",
    "&yuml;",
    "&curren;",
    "&euro;",
    "&rsquo;",
    "&;",
    "&#;",
    "&#",
    "&#x;",
    "&#38",
    "&#38;",
    "&#233;",
    "&#xe9;",
    "&#XE9",
    "&#x2019;",
    "&#8217;",
    "&#1;",
    "&#0;",
    "&#160;",
    "&#128;",
    "&#146;",
    "&#x81;",
    "&#999;",
    "&#300;",
    "&#-1;",
    "&#+5;",
    "&#065;",
    "&#0065;",
    "&amp;lt;",
    "\r\n",
    "\r",
    "\n",
    "\t",
    " ",
    "  ",
    "   ",
    "a",
    "b",
    "p",
    "Hello",
    "é",
    "€",
    "中",
    "😀",
    "\xC3",
    "\xE2\x82",
    "\x80",
    "AT&T",
    "<x",
    "a=",
    "=b",
    " c",
    "= '",
    "\" ",
    "\r\n>",
};

std::string RandomFragment(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pieceCount(0, 24);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string fragment;
  for (std::size_t n = pieceCount(random); n > 0; --n) {
    fragment += kPieces[piece(random)];
  }
  return fragment;
}

TEST(HtmlDifferential, ParserMatchesTheStepByStepReference) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 10000; ++round) {
    const std::string html = RandomFragment(random);
    ASSERT_EQ(ParseRecords(html), reference::Elements(html)) << html;
    ASSERT_EQ(HtmlToText(html), reference::HtmlToText(html)) << html;
  }
}

// State carries over between Scan calls, also when the elements are cleared in between: the
// elements after a clear are those the whole text gives from that point on.
TEST(HtmlDifferential, ScanningInChunksGivesTheSameElements) {
  std::mt19937 random(7);
  for (int round = 0; round < 5000; ++round) {
    const std::string html = RandomFragment(random);
    const std::vector<ElementRecord> whole = ParseRecords(html);
    THTMLParser chunked;
    std::size_t cleared = 0;  // elements of whole dropped by ClearElements
    std::uniform_int_distribution<std::size_t> chunk(0, 5);
    for (std::size_t at = 0; at < html.size();) {
      const std::size_t length = std::min(chunk(random), html.size() - at);
      chunked.Scan(std::string_view(html).substr(at, length));
      at += length;
      if (random() % 4 == 0) {
        cleared += chunked.Elements.size();
        chunked.ClearElements();
      }
    }
    chunked.Finish();
    ASSERT_EQ(Records(chunked.Elements),
              std::vector<ElementRecord>(whole.begin() + cleared, whole.end()))
        << html;
  }
}

// With a text sink, the pieces appended over chunks, each scanned from a copy that is gone
// before the next, join to the whole text's conversion, and no elements are kept.
TEST(HtmlDifferential, ScanningInChunksIntoATextGivesTheWholeText) {
  std::mt19937 random(11);
  for (int round = 0; round < 5000; ++round) {
    const std::string html = RandomFragment(random);
    std::string text;
    THTMLParser chunked;
    chunked.SendTextTo(&text);
    std::uniform_int_distribution<std::size_t> chunk(0, 5);
    for (std::size_t at = 0; at < html.size();) {
      const std::size_t length = std::min(chunk(random), html.size() - at);
      chunked.Scan(std::string(html, at, length));
      at += length;
    }
    chunked.Finish();
    ASSERT_EQ(text, reference::HtmlToText(html)) << html;
    ASSERT_TRUE(chunked.Elements.empty()) << html;
  }
}

}  // namespace

}  // namespace lentix::test
