/*
 * Checks the HTML-to-text conversion against fixed pairs of raw markup and expected text, then
 * checks that an RSS item converts its title and description the same way, both when built and
 * when set. Each table case is compared by exact byte equality, and the raw input is printed on a
 * mismatch. The cases cover tags, space and line-break handling, and named and numeric references.
 */
#include <gtest/gtest.h>

#include "reading/MyRSSitem.h"
#include "text/HtmlToText.h"

namespace lentix::test {

namespace {

// One expected conversion; non-ASCII text in both fields is UTF-8 bytes.
struct Case {
  const char* raw;
  const char* text;
};

TEST(HtmlToText, JoinsTheCleanedTextPieces) {
  for (const Case& c : {
           // "x < y" gives "x " because the "<" opens a tag that never closes, so " y" ends up as
           // that tag's content and adds no text. "&#8217;" and "&#300;" stay as written because
           // only codes up to 255 are decoded.
           Case{"", ""},
           Case{"Caf&eacute;", "Café"},
           Case{"A & B", "A & B"},
           Case{"<b></b><!-- x -->", ""},
           Case{"Hello <b>World</b>!", "Hello World!"},
           Case{"x < y", "x "},
           Case{"a<br>b", "ab"},
           Case{"<p>One</p><p>Two</p>", "OneTwo"},
           Case{"a <b> b</b>", "a  b"},
           Case{"<script>var a = 1;</script>", "var a = 1;"},
           Case{"&amp;lt;", "&lt;"},
           Case{"&nbsp;", " "},
           Case{"&#233; &#xe9;", "é é"},
           Case{"&#8217; &#x2019; &rsquo;", "&#8217; &#x2019; &rsquo;"},
           Case{"&#38 x", "& x"},
           Case{"ends &#38", "ends &"},
           Case{"AT&T & &#;", "AT&T & &#;"},
           Case{"\r\n\r\nHello  world\r\n", "Hello world\r\n"},
           Case{"&#146;&#128;", "’€"},
           Case{"&#300; &#-1;", "&#300; &#-1;"},
           Case{"Ελληνικά &amp; 中文", "Ελληνικά & 中文"},
           // Spaces collapse before decoding; tabs and inner line breaks stay.
           Case{"a &nbsp; b", "a   b"},
           Case{"a\t\t b\r\n\r\nc", "a\t\t b\r\n\r\nc"},
           Case{"\n\r\nx", "\n\r\nx"},
           Case{"<p>\r\n</p>", ""},
           // Named references: with case, ended by ";", a space or the end; one level deep.
           Case{"&Agrave;&agrave;&AMP;", "Àà&AMP;"},
           Case{"&amp x &lt", "& x <"},
           Case{"&&amp; &amp&lt;", "&& &amp<"},
           Case{"&#38;lt; &#38;#38;", "&lt; &#38;"},
           Case{"&apos; &euro;", "&apos; &euro;"},
           // Numeric references: at most three bytes after "&#", codes up to 255.
           Case{"&#065;&#0065;&#x41;&#X41;&#xff;", "A&#0065;AAÿ"},
           Case{"&#X41&#xff;", "&#X41ÿ"},
           Case{"&#x100; &#1000; &#x4G; &#x; &#+5; &#-0;",
                "&#x100; &#1000; &#x4G; &#x; &#+5; &#-0;"},
           Case{"&#9;&#160;&#31;", "   "},
           Case{"&#65a b", "&#65a b"},
       }) {
    // EXPECT rather than ASSERT, so every failing case is reported in one run.
    EXPECT_EQ(HtmlToText(c.raw), c.text) << c.raw;
  }
}

// The constructor and both setters must all pass through the conversion. "<i></i>" turns into the
// empty string, not into markup.
TEST(TMyRSSitem, KeepsTitleAndDescriptionAsPlainText) {
  TMyRSSitem item("<b>Caf&eacute;</b>", "a<br>b");
  EXPECT_EQ(item.Title(), "Café");
  EXPECT_EQ(item.Description(), "ab");
  item.SetTitle("<i></i>");
  item.SetDescription("x &lt; y");
  EXPECT_EQ(item.Title(), "");
  EXPECT_EQ(item.Description(), "x < y");
}

}  // namespace

}  // namespace lentix::test
