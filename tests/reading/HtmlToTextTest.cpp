/*
 * Pins how HtmlToText turns feed HTML into plain text. Tags and comments are dropped, and each
 * text piece between them is cleaned on its own: entities are decoded once, leading line breaks
 * are dropped and runs of spaces are collapsed. The pieces are joined with nothing between them,
 * which is why "a <b> b</b>" keeps two spaces. TMyRSSitem applies the same conversion in its
 * constructor and in both setters.
 */
#include <gtest/gtest.h>

#include "reading/HtmlToText.h"
#include "reading/MyRSSitem.h"

namespace {

struct Case {
  const char* raw;
  const char* text;
};

TEST(HtmlToText, JoinsTheCleanedTextPieces) {
  for (const Case& c : {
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
       }) {
    // Numeric references decode only as the cases show: 233, 38, 146 and 128 are replaced, while
    // 300, 8217 and -1 stay as written, as does &rsquo;. A reference with no ";" still decodes,
    // even at the end of the text.
    EXPECT_EQ(HtmlToText(c.raw), c.text) << c.raw;
  }
}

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
