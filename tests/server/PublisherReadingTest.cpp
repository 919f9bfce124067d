// Small publisher documents, one per reading rule, read back through the reader's own code from
// the full and the slim reply: faults that cost only their item, encodings, where the text
// lives, and HTML read as a browser shows it.
#include <gtest/gtest.h>

#include "ReaderView.h"
#include "server/convert/Convert.h"

namespace lentix::test {
namespace {

// Wraps items in an RSS 2.0 channel titled C; the items go in as given, so a case can put raw
// bytes, CDATA or broken mark-up there.
std::string Rss(const std::string& items) {
  return "<rss version=\"2.0\"><channel><title>C</title>" + items + "</channel></rss>";
}

// Title and description are not escaped: an entity, a CDATA section or a stray < in either is part
// of the document under test.
std::string Item(const std::string& title, const std::string& description) {
  return "<item><title>" + title + "</title><description>" + description + "</description></item>";
}

// The ASCII text in a wide encoding: each character in `width` bytes, little or big end first.
std::string Wide(std::string_view ascii, size_t width, bool little_endian) {
  std::string out;
  for (char c : ascii) {
    std::string unit(width, '\0');
    // Each unit is zero-filled with the character in its first byte (little end first) or its
    // last, so only ASCII comes out right. For example, Wide("ab", 2, false) gives zero, 'a',
    // zero, 'b'.
    unit[little_endian ? 0 : width - 1] = c;
    out += unit;
  }
  return out;
}

// One reading rule: `rule` labels failures, `document` and `content_type` are what the publisher
// sends, and `expected` lists the (title, description) pairs the reader must show, in order.
struct Case {
  const char* rule;
  std::string document;
  std::string content_type;
  ShownItems expected;
};

// Uses EXPECT rather than ASSERT, so one failing case does not hide the rest, and each failure
// names its rule.
void ExpectShown(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ShownFromPublisher(c.document, c.content_type), c.expected) << c.rule;
  }
}

TEST(PublisherReadingTest, AFaultCostsAtMostItsItem) {
  // Each document has one fault; the expected pairs keep the neighbouring items whole and the
  // faulty item with what could be read. A document cut inside a title still yields B with an
  // empty description, and a mismatched </titel> still lets A through. A declared entity is
  // expanded, while the external entity and the undeclared media: element add no text.
  ExpectShown({
      {"a control byte inside CDATA",
       Rss(Item("A", "<![CDATA[x\x01y]]>") + Item("B", "z")),
       "",
       {{"A", "xy"}, {"B", "z"}}},
      {"a tag left open inside one item",
       Rss(Item("A", "x<b>bold") + Item("B", "y")),
       "",
       {{"A", "xbold"}, {"B", "y"}}},
      {"a mismatched end tag",
       Rss("<item><title>A</titel><description>x</description></item>" + Item("B", "y")),
       "",
       {{"A", "x"}, {"B", "y"}}},
      {"a last end tag without its >",
       Rss(Item("A", "x")).substr(0, Rss(Item("A", "x")).size() - 1),
       "",
       {{"A", "x"}}},
      {"a document cut short",
       "<rss><channel>" + Item("A", "x") + "<item><title>B",
       "",
       {{"A", "x"}, {"B", ""}}},
      {"an entity the document declares",
       "<!DOCTYPE rss [<!ENTITY who \"World\">]>" + Rss(Item("Hello &who;", "d")),
       "",
       {{"Hello World", "d"}}},
      {"an external entity is never read",
       "<!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" + Rss(Item("a&x;b", "d")),
       "",
       {{"ab", "d"}}},
      {"a prefix nobody declared",
       Rss("<item><title>T</title><media:thumbnail url=\"u\"/><description>D</description>"
           "</item>"),
       "",
       {{"T", "D"}}},
  });
}

// Each entity names the one before ten times: 10^9 "lol"s once expanded.
TEST(PublisherReadingTest, EntityExpansionIsBounded) {
  // a0 is three bytes and each later entity names the one before ten times, so &a9; would reach 3
  // × 10^9 bytes.
  std::string entities = "<!ENTITY a0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    entities += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) {
      entities += "&a" + std::to_string(i - 1) + ";";
    }
    entities += "\">";
  }
  const std::string document =
      "<!DOCTYPE rss [" + entities + "]>" + Rss(Item("T", "&a9;") + Item("U", "u"));
  // Two outcomes pass: the whole document refused, or every item's description under a mebibyte.
  auto feed = server::ConvertPublisherDocument(document, "");
  if (!feed) {
    return;  // refused whole: bounded too
  }
  for (const auto& item : feed->items) {
    EXPECT_LT(item.description.size(), 1u << 20);
  }
}

TEST(PublisherReadingTest, DeepNestingCostsOnlyItsItem) {
  std::string nested;
  // 200,000 <x> tags, never closed, inside A's description, with B after it.
  for (int i = 0; i < 200000; ++i) {
    nested += "<x>";
  }
  const ShownItems shown = ShownFromPublisher(Rss(Item("A", "a" + nested) + Item("B", "b")));
  // Only the last item is checked, so A may be dropped or cut; the ASSERT keeps back() off an
  // empty list.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), (std::pair<std::string, std::string>{"B", "b"}));
}

TEST(PublisherReadingTest, Encodings) {
  // Legacy single-byte and double-byte text; the cases expect each byte string read as the UTF-8
  // string declared just after it.
  const std::string koi8 =
      "\xF0\xD2\xC9\xD7\xC5\xD4\x2C\x20\xDC\xD4\xCF\x20\xCE\xCF\xD7\xCF\xD3\xD4\xC9\x20\xC4\xCE"
      "\xD1\x20\xCF\x20\xD0\xCF\xC7\xCF\xC4\xC5";
  const std::string russian = "Привет, это новости дня о погоде";
  const std::string shift_jis =
      "\x8D\xA1\x93\xFA\x82\xCC\x93\x56\x8B\x43\x82\xCD\x90\xB0\x82\xEA\x82\xC5\x82\xB7\x81\x42"
      "\x96\xBE\x93\xFA\x82\xE0\x97\xC7\x82\xA2\x93\x56\x8B\x43";
  const std::string japanese = "今日の天気は晴れです。明日も良い天気";
  // The plain document the wide cases re-encode: none has an XML declaration and two have no byte
  // order mark, so only the place of the zero bytes tells them apart.
  const std::string ascii = Rss(Item("T", "d"));
  // The HTTP charset wins over a declaration naming windows-1251, and a declared ISO-8859-1 or
  // UTF-8 loses to bytes plainly in another encoding. UTF-8 encoded twice is undone, yet accented
  // capitals before … or — stay. Code points 128 to 159, as UTF-8 bytes or as numeric references,
  // become windows-1252 punctuation.
  ExpectShown({
      {"UTF-8 byte order mark", "\xEF\xBB\xBF" + Rss(Item("é", "d")), "", {{"é", "d"}}},
      {"UTF-16 big-endian without a mark", Wide(ascii, 2, false), "", {{"T", "d"}}},
      {"UTF-32 little-endian with a mark",
       std::string("\xFF\xFE\0\0", 4) + Wide(ascii, 4, true),
       "",
       {{"T", "d"}}},
      {"UTF-32 big-endian without a mark", Wide(ascii, 4, false), "", {{"T", "d"}}},
      {"the HTTP charset before the XML declaration",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + Rss(Item(koi8, "d")),
       "text/xml; charset=KOI8-R",
       {{russian, "d"}}},
      {"a charset name in single quotes",
       Rss(Item(koi8, "d")),
       "text/xml; charset='koi8-r'",
       {{russian, "d"}}},
      {"declared Latin-1, sent as UTF-8",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Rss(Item("für", "d")),
       "",
       {{"für", "d"}}},
      {"UTF-8 encoded twice",
       Rss(Item("fÃ¼r", "donâ€™t, Ð¿Ñ€Ð¸Ð²ÐµÑ‚")),
       "",
       {{"für", "don’t, привет"}}},
      {"an accented capital before punctuation is no double encoding",
       Rss(Item("CAFÉ…", "PERÒ—")),
       "",
       {{"CAFÉ…", "PERÒ—"}}},
      {"C1 controls as windows-1252",
       Rss(Item("don\xC2\x92t", "&#150; &#x93;q&#148;")),
       "",
       {{"don’t", "– “q”"}}},
      {"undeclared KOI8-R", Rss(Item(koi8, "d")), "", {{russian, "d"}}},
      {"declared UTF-8, sent as KOI8-R",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Rss(Item(koi8, "d")),
       "",
       {{russian, "d"}}},
      {"undeclared Shift_JIS", Rss(Item(shift_jis, "d")), "", {{japanese, "d"}}},
      {"a few Latin-1 bytes without a declaration", Rss(Item("Jos\xE9", "d")), "", {{"José", "d"}}},
  });
}

TEST(PublisherReadingTest, WhereTheTextLives) {
  // Opens an Atom 1.0 feed that declares the media prefix; each case closes it itself.
  const std::string atom =
      "<feed xmlns=\"http://www.w3.org/2005/Atom\" "
      "xmlns:media=\"http://search.yahoo.com/mrss/\">";
  // media:title and media:description stand in for missing ones, and the description wins over
  // content:encoded even when it comes later. Atom content typed as neither text nor XML is read
  // as base64 and its text shown, but an image shows nothing. A blank line in plain text becomes
  // one break, and an untyped summary with &amp;rsquo; is read as XML, then HTML, giving the
  // apostrophe.
  ExpectShown({
      {"Media RSS in media:group, as video sites write it: plain text keeps its lines",
       atom + "<entry><title>V</title><link href=\"https://v.example/1\"/><media:group>"
              "<media:title>V</media:title><media:description>What the video shows\n\nLinks "
              "&amp; credits</media:description></media:group></entry></feed>",
       "",
       {{"V", "What the video shows\nLinks & credits"}}},
      {"Media RSS in media:content, undeclared prefix",
       Rss("<item><media:content url=\"u\"><media:title>MT</media:title>"
           "<media:description type=\"html\">&lt;b&gt;MD&lt;/b&gt;</media:description>"
           "</media:content></item>"),
       "",
       {{"MT", "MD"}}},
      {"Dublin Core",
       Rss("<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>DT</dc:title>"
           "<dc:description>DD</dc:description></item>"),
       "",
       {{"DT", "DD"}}},
      {"iTunes summary",
       Rss("<item><title>P</title><itunes:summary>Episode &lt;one&gt;</itunes:summary></item>"),
       "",
       {{"P", "Episode <one>"}}},
      {"content:encoded when there is no description",
       Rss("<item><title>T</title><content:encoded><![CDATA[<p>Full</p>]]></content:encoded>"
           "</item>"),
       "",
       {{"T", "Full"}}},
      {"the description before content:encoded",
       Rss("<item><title>T</title><content:encoded>Full</content:encoded><description>Short"
           "</description></item>"),
       "",
       {{"T", "Short"}}},
      {"an XHTML body",
       Rss("<item><title>T</title><xhtml:body xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">"
           "<xhtml:p>One</xhtml:p><xhtml:p>x &lt; y</xhtml:p></xhtml:body></item>"),
       "",
       {{"T", "One\nx < y"}}},
      {"Atom content in base64",
       atom + "<entry><title>B</title><content type=\"text/html\" mode=\"base64\">"
              "PHA+SGkgJmFtcDsgYnllPC9wPg==</content></entry></feed>",
       "",
       {{"B", "Hi & bye"}}},
      {"Atom content of any media type but text and XML is base64: its text is shown",
       atom + "<entry><title>O</title><content type=\"application/octet-stream\">"
              "PHA+SGkgJmFtcDsgYnllPC9wPg==</content></entry>"
              "<entry><title>P</title><content type=\"text/plain\" mode=\"base64\">"
              "YSA8IGI=</content></entry>"
              "<entry><title>I</title><content type=\"image/png\">iVBORw0KGgo=</content></entry>"
              "</feed>",
       "",
       {{"O", "Hi & bye"}, {"P", "a < b"}, {"I", ""}}},
      {"an untitled entry whose only text is base64 takes its title from that text",
       atom + "<entry><content type=\"application/octet-stream\">SGVsbG8gd29ybGQ=</content>"
              "</entry></feed>",
       "",
       {{"Hello world", "Hello world"}}},
      {"Atom xhtml content is mark-up",
       atom + "<entry><title>X</title><content type=\"xhtml\"><div "
              "xmlns=\"http://www.w3.org/1999/xhtml\"><p>a</p><p>b &amp; c</p></div></content>"
              "</entry></feed>",
       "",
       {{"X", "a\nb & c"}}},
      {"Atom content without a type that holds references is HTML",
       atom + "<entry><title>R</title><summary>Don&amp;rsquo;t</summary></entry></feed>",
       "",
       {{"R", "Don’t"}}},
  });
}

// Atom 0.3 says how a text is encoded in "mode": base64 titles and contents, their lines broken
// as encoders break them, read as Atom 1.0's base64 is.
TEST(PublisherReadingTest, Atom03Base64TitlesAndContents) {
  // The base64 content is split over two lines with indentation around it; the expected text shows
  // those lines joined with nothing between them.
  const std::string atom03 =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\">\n"
      "<title mode=\"base64\">RmVlZA==</title>\n"
      "<entry>\n"
      "  <title type=\"text/html\" mode=\"base64\">PGI+Qm9sZDwvYj4gdGl0bGU=</title>\n"
      "  <content type=\"text/html\" mode=\"base64\">\n"
      "PHA+SGkgJmFtcDsgYnllLCBhbmQgYSBsb25nZXIgcGFyYWdyYXBoIHNvIHRoYXQgdGhlIGVuY29k\n"
      "ZWQgdGV4dCBydW5zIHBhc3Qgb25lIGxpbmUgb2Ygc2V2ZW50eS1zaXggY2hhcmFjdGVyczwvcD4=\n"
      "  </content>\n"
      "</entry>\n"
      "<entry>\n"
      "  <title mode=\"base64\">UGxhaW4gPCB0aXRsZQ==</title>\n"
      "  <summary type=\"text/plain\" mode=\"base64\">YSA8IGI=</summary>\n"
      "</entry>\n"
      "</feed>\n";
  // The text/html title loses its tags, while the untyped title and the text/plain summary keep
  // their < as text.
  ExpectShown({{"Atom 0.3 base64",
                atom03,
                "",
                {{"Bold title",
                  "Hi & bye, and a longer paragraph so that the encoded text runs past one line "
                  "of seventy-six characters"},
                 {"Plain < title", "a < b"}}}});
}

TEST(PublisherReadingTest, HtmlAsABrowserShowsIt) {
  // 1,000 nested <div>s left open around text that still carries references.
  std::string deep_html;
  for (int i = 0; i < 1000; ++i) {
    deep_html += "<div>";
  }
  // &eacute; is HTML, not XML: inside CDATA it reaches the HTML reading undecoded.
  deep_html += "deep &amp; &eacute;";
  // The first iframe is never closed, so everything up to the second one's </iframe>, paragraphs
  // included, is its text and is dropped, and the blank <p> </p> adds no line. A made-up title
  // skips the script, stops at a word and ends with an ellipsis. &amp;amp;eacute; shows as
  // &eacute;: XML removes one escape, HTML the next.
  ExpectShown({
      {"mark-up nested deeper than any page: tags dropped, references resolved",
       Rss(Item("T", "<![CDATA[" + deep_html + "]]>")),
       "",
       {{"T", "deep & é"}}},
      {"script, style, template, noscript, comments dropped",
       Rss(Item("T",
                "<![CDATA[<p>a<script>track()</script><style>p{}</style>"
                "<template>t</template><noscript>n</noscript><!-- c -->b</p>]]>")),
       "",
       {{"T", "ab"}}},
      {"the text inside iframe, noembed and noframes dropped",
       Rss(Item("T",
                "<![CDATA[<p>Before</p><p> </p><iframe allowFullScreen='true' src='v'>"
                "</p><p> </p><iframe allowFullScreen='true' src='w'></iframe><p>After</p>"
                "<noembed>no embed</noembed><noframes>no frames</noframes>]]>")),
       "",
       {{"T", "Before\nAfter"}}},
      {"every named and numeric reference",
       Rss(Item("l&#8217;été",
                "<![CDATA[0,02 &euro; &hellip; &mdash; &#8217; &#x2019; "
                "&bigstar; &NotEqualTilde; &amp;]]>")),
       "",
       {{"l’été", "0,02 € … — ’ ’ ★ ≂̸ &"}}},
      {"a lone < in escaped HTML",
       Rss(Item("T", "for (i = 0; i &lt; n; i++) // Skip")),
       "",
       {{"T", "for (i = 0; i < n; i++) // Skip"}}},
      {"a lone < in the XML itself",
       Rss(Item("a < b", "for (i = 0; i < n; i++) // Skip")),
       "",
       {{"a < b", "for (i = 0; i < n; i++) // Skip"}}},
      {"blocks, table cells and list items on lines of their own",
       Rss(Item("T",
                "<![CDATA[<p>Intro</p><table><tr><td>Feed originale</td><td>120 KB</td>"
                "</tr></table><ul><li>a</li><li>b</li></ul>end<br>next]]>")),
       "",
       {{"T", "Intro\nFeed originale\n120 KB\na\nb\nend\nnext"}}},
      {"white space collapsed, line breaks kept in pre",
       Rss(Item("A  \n B", "<![CDATA[x  \n y<pre>p  q\nr</pre>]]>")),
       "",
       {{"A B", "x y\np q\nr"}}},
      {"a title is one line", Rss(Item("<![CDATA[One<br>Two]]>", "d")), "", {{"One Two", "d"}}},
      {"a made-up title from the rendered text, cut at a word",
       Rss("<item><description><![CDATA[<script>var hidden;</script><p>First words of the "
           "story, long enough to be cut somewhere near the middle of it and beyond</p>]]>"
           "</description>"
           "</item>"),
       "",
       {{"First words of the story, long enough to be cut somewhere near the middle of it…",
         "First words of the story, long enough to be cut somewhere near the middle of it and "
         "beyond"}}},
      {"reference-like text the reader would decode stays as written",
       Rss(Item("AT&amp;T", "&amp;amp;eacute; &amp;amp;#233; &amp;amp;amp;")),
       "",
       {{"AT&T", "&eacute; &#233; &amp;"}}},
  });
}

}  // namespace
}  // namespace lentix::test
