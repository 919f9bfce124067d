// The publisher's document turned into what the reader shows: formats, encodings, references,
// the fill-in rules and the escaping of the reply.
#include <gtest/gtest.h>

#include "ReaderView.h"
#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReplyDocument.h"

namespace lentix::test {
namespace {

using Items = ShownItems;

// Wraps the given items in an RSS 2.0 channel titled "C", behind an XML declaration of exactly 21
// bytes; the windows-1252 case below cuts those 21 bytes off with substr(21) so that it can put
// its own declaration in their place.
std::string Rss(const std::string& items) {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>C</title>" + items +
         "</channel></rss>";
}

// Builds UTF-16LE from ASCII text: the byte-order mark FF FE, then each character followed by a
// zero byte, so "ab" becomes FF FE 61 00 62 00. Only ASCII input gives proper UTF-16, since each
// byte becomes one code unit as it stands.
std::string Utf16le(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += {c, '\0'};
  }
  return out;
}

// One conversion case: name is printed when it fails, an empty content_type means the publisher
// sent none, and expected lists the title and text of each item shown.
struct Case {
  const char* name;
  std::string document;
  std::string content_type;
  Items expected;
};

TEST(ConvertTest, FormatsAndEncodings) {
  const std::vector<Case> cases = {
      {"RSS 2.0 with HTML in CDATA",
       Rss("<item><title>One</title><description><![CDATA[<p>A &amp; "
           "B</p>]]></description></item>"),
       "",
       {{"One", "A & B"}}},
      {"Atom: summary before content, text titles escaped",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>F</title><entry><title>a &lt;b&gt; "
       "c</title><content type=\"html\">&lt;p&gt;full&lt;/p&gt;</content><summary "
       "type=\"html\">&lt;i&gt;short&lt;/i&gt;</summary></entry></feed>",
       "",
       {{"a <b> c", "short"}}},
      {"Atom xhtml content",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title type=\"html\">T</title>"
       "<content type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\"><p>x &lt; "
       "y</p></div></content></entry></feed>",
       "",
       {{"T", "x < y"}}},
      {"Atom 0.3 escaped mode",
       "<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><entry><title>T</title><content "
       "type=\"text/html\" mode=\"escaped\">&lt;b&gt;bold&lt;/b&gt;</content></entry></feed>",
       "",
       {{"T", "bold"}}},
      {"RSS 1.0",
       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
       "xmlns=\"http://purl.org/rss/1.0/\"><channel><title>C</title></channel><item><title>R</"
       "title><description>D</description></item></rdf:RDF>",
       "",
       {{"R", "D"}}},
      {"undeclared HTML entities and a bare ampersand",
       Rss("<item><title>caf&eacute; "
           "&rsquo;n&nbsp;AT&T</title><description>x</description></item>"),
       "",
       {{"café ’n\u00A0AT&T", "x"}}},
      {"undeclared prefix",
       Rss("<item><title>T</title><media:thumbnail url=\"u\"/><description>D</description></item>"),
       "",
       {{"T", "D"}}},
      {"windows-1252 declared",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" +
           Rss("<item><title>\x93quoted\x94 \x80</title><description>d</description></item>")
               .substr(21),
       "",
       {{"“quoted” €", "d"}}},
      {"Latin-1 bytes without declaration",
       Rss("<item><title>Jos\xE9</title><description>d</description></item>"),
       "",
       {{"José", "d"}}},
      {"charset from Content-Type",
       "<rss><channel><item><title>\xF0\xD2\xC9\xD7\xC5\xD4</title><description>d</"
       "description></item></channel></rss>",
       "text/xml; charset=KOI8-R",
       {{"Привет", "d"}}},
      {"UTF-16 with BOM",
       Utf16le("<rss><channel><item><title>T</title></item></channel></rss>"),
       "",
       {{"T", ""}}},
      {"JSON Feed",
       R"({"version":"https://jsonfeed.org/version/1.1","title":"J","items":[)"
       R"({"id":"1","title":"a<b","content_html":"<p>Hi</p>"},)"
       R"({"id":"2","content_text":"only text here","url":"https://x.example/2"}]})",
       "application/feed+json",
       {{"a<b", "Hi"}, {"only text here", "only text here"}}},
  };
  // Each document goes through the conversion with its content type, so the charset can come from
  // the declaration, the byte-order mark, the Content-Type or the bytes themselves, as the cases
  // above show.
  for (const Case& c : cases) {
    EXPECT_EQ(ShownFromPublisher(c.document, c.content_type), c.expected) << c.name;
  }
}

// Six items go in and five come out: the last item has an empty title and description and nothing
// else, so it is dropped.
TEST(ConvertTest, EveryItemWithSomethingToShowIsListed) {
  const Items shown = ShownFromPublisher(
      Rss("<item><title>No text</title><link>https://x.example/a?b=1&amp;c=2</link></item>"
          "<item><title>Nothing but a title</title></item>"
          "<item><description>&lt;p&gt;First words of the story, long enough to be cut somewhere "
          "near the middle &amp; beyond the limit of a title&lt;/p&gt;</description></item>"
          "<item><title>  </title><description>short</description></item>"
          "<item><link>https://x.example/only</link></item>"
          "<item><title></title><description></description></item>"));
  // A blank title falls back to the description ("short"), and an item with only a link takes the
  // link as its title. A title taken from a long description is cut and ends in "…", while its
  // text keeps the whole description with its markup removed.
  const Items expected = {
      {"No text", ""},
      {"Nothing but a title", ""},
      {"First words of the story, long enough to be cut somewhere near the middle &…",
       "First words of the story, long enough to be cut somewhere near the middle & beyond the "
       "limit of a title"},
      {"short", "short"},
      {"https://x.example/only", ""},
  };
  EXPECT_EQ(shown, expected);
}

// Round trip through every stage of a reply (encoding for the reader, the reply document, gzip),
// then read back as the reader reads it; the raw text must come out byte for byte, CR LF included.
TEST(ConvertTest, MarkupCharactersSurviveTheReply) {
  // Text that would break a careless writer: a CDATA end, brackets, an ampersand, a CR LF.
  const std::string raw = "a ]]> b & c\r\nd > e";
  server::TextFeed feed;
  feed.items.push_back({raw, raw, ""});
  // The second argument is 1 here, where the corpus test passes the size of the publisher's
  // document.
  const Items shown = ReadAsReader(server::GzipCompress(server::BuildReplyDocument(
                                       server::EncodeForReader(feed), 1)))
                          .items;
  EXPECT_EQ(shown, (Items{{raw, raw}}));
}

// Each document fails in its own way: an HTML page, a channel with no items, JSON without feed
// fields, and an empty body.
TEST(ConvertTest, RefusesWhatIsNoFeed) {
  const char* documents[] = {
      "<!DOCTYPE html><html><body><p>Hello</p></body></html>",
      "<rss><channel><title>Empty</title></channel></rss>",
      R"({"not":"a feed"})",
      "",
  };
  for (const char* document : documents) {
    // The result tests false when nothing can be shown, and Cause() must still give a non-empty
    // reason.
    auto feed = server::ConvertPublisherDocument(document, "");
    EXPECT_FALSE(feed) << document;
    EXPECT_FALSE(feed.Cause().empty());
  }
}

}  // namespace
}  // namespace lentix::test
