// The article a page holds, each rule shown by a small page: what the page says of itself, the
// scoring of blocks, what surrounds an article left out, tables and lists as text, refusals with
// their cause, the feed a page advertises, and the article's reply as the reader shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderView.h"
#include "server/article/ArticleFeed.h"
#include "server/article/ExtractArticle.h"
#include "server/article/FeedDiscovery.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReaderFeed.h"
#include "server/reply/ReplyDocument.h"

namespace lentix::test {
namespace {

// Prose long enough to count as an article's paragraph; `n` tells the paragraphs apart.
std::string Prose(int n) {
  // The number comes first, so each paragraph differs and block order shows in a failed
  // comparison.
  return "Paragraph " + std::to_string(n) +
         " tells of the harbour, the boats and the weather, and of the people who work there "
         "every day, in every season, whatever the sea brings.";
}

// The range is inclusive: Paragraphs(1, 3) gives three paragraphs, each on its own line.
std::string Paragraphs(int from, int to) {
  std::string html;
  for (int n = from; n <= to; ++n) {
    html += "<p>" + Prose(n) + "</p>\n";
  }
  return html;
}

// Every page carries the title "Site name". That is the headline expected whenever a case gives no
// Open Graph title and no single h1.
std::string Page(const std::string& head, const std::string& body) {
  return "<!DOCTYPE html><html><head><title>Site name</title>" + head + "</head><body>" + body +
         "</body></html>";
}

// A list of links as a site's navigation or related list shows them.
std::string LinkList(const std::string& attributes, int count) {
  // Each link holds a whole line of text, so the list is long but made only of link text.
  std::string html = "<ul " + attributes + ">";
  for (int n = 0; n < count; ++n) {
    html += "<li><a href=\"/other/" + std::to_string(n) + "\">Another story number " +
            std::to_string(n) + " to read</a></li>";
  }
  return html + "</ul>";
}

// One page and the article it must give. blocks holds each paragraph, heading, table row or list
// item as a separate string.
struct ArticleCase {
  const char* rule;
  std::string page;
  std::string headline;
  std::vector<std::string> blocks;  // the article's blocks, exactly
};

// Order matters: the fifth case, with headings, a quote and preformatted text, is read back by
// index 4 in TheReaderShowsTheArticleAsExtracted.
std::vector<ArticleCase> ArticleCases() {
  // In the JSON-LD case, the blank line in articleBody and the spaces after it split the text into
  // two blocks. In the legacy-encoding case, the single byte after "Caf" must come out as its
  // two-byte UTF-8 form.
  return {
      {"the element marked as the article's body wins over longer text beside it",
       Page("", "<div class=\"main\"><div itemprop=\"articleBody\">" + Paragraphs(1, 2) +
                    "</div><div>" + Paragraphs(3, 6) + "</div></div>"),
       "Site name",
       {Prose(1), Prose(2)}},
      {"scoring: the block of prose, not the link list nor the short notes",
       Page("", "<div>" + LinkList("", 12) + "</div><div><div>" + Paragraphs(1, 3) +
                    "</div></div><div><span>Short note.</span></div>"),
       "Site name",
       {Prose(1), Prose(2), Prose(3)}},
      {"class hints: an article-named box beats an unnamed one of similar weight",
       Page("", "<div><div class=\"x\">" + Paragraphs(3, 4) +
                    "</div></div><div><div class=\"story-body\">" + Paragraphs(1, 2) +
                    "</div></div>"),
       "Site name",
       {Prose(1), Prose(2)}},
      {"navigation, share bar, newsletter, cookie banner, related list, the links to an article's "
       "other pages, comments, footer left out",
       Page("<meta property=\"og:title\" content=\"The headline\">",
            "<nav>" + LinkList("", 5) +
                "</nav><div class=\"cookie-banner\">We use cookies to "
                "improve your experience on this site, accept them all.</div><article><h1>The "
                "headline</h1><div class=\"share-tools\"><a href=\"#\">Share</a> "
                "<a href=\"#\">Tweet</a></div>" +
                Paragraphs(1, 2) +
                "<div class=\"newsletter-signup\">Sign up for our newsletter, every morning, "
                "free of charge, in your inbox.</div>" +
                Paragraphs(3, 3) + "<aside>An aside about something else entirely here.</aside>" +
                LinkList("class=\"related-links\"", 4) +
                "<div class=\"pagination\"><span>Page 1 of 2</span> <a href=\"?page=2\">Next "
                "page</a></div></article><section id=\"comments\"><p>A reader's comment, long "
                "enough to be a "
                "paragraph of its own, with commas, and more.</p></section><footer>Copyright, "
                "all rights reserved, the publisher.</footer>"),
       "The headline",
       {Prose(1), Prose(2), Prose(3)}},
      {"headings, quotes and preformatted text in order; hidden text left out",
       Page("", "<article>" + Paragraphs(1, 1) +
                    "<h2>A heading</h2><blockquote><p>A quoted "
                    "line.</p></blockquote><pre>first  line\n  second line</pre><p hidden>Hidden "
                    "text.</p><p style=\"display: none\">Also hidden.</p>" +
                    Paragraphs(2, 2) + "</article>"),
       "Site name",
       {Prose(1), "A heading", "A quoted line.", "first line\nsecond line", Prose(2)}},
      {"tables as text: a row a line, cells between bars",
       Page("", "<article>" + Paragraphs(1, 1) +
                    "<table><tr><th>City</th><th>Rain</th></tr><tr><td>Oslo</td><td>12 mm</td>"
                    "</tr></table>" +
                    Paragraphs(2, 2) + "</article>"),
       "Site name",
       {Prose(1), "City | Rain", "Oslo | 12 mm", Prose(2)}},
      {"lists: bullets, and numbers in an ordered list",
       Page("", "<article>" + Paragraphs(1, 1) +
                    "<ul><li>apples</li><li>pears</li></ul><ol><li>wash</li><li>cut</li></ol>" +
                    Paragraphs(2, 2) + "</article>"),
       "Site name",
       {Prose(1), "• apples", "• pears", "1. wash", "2. cut", Prose(2)}},
      {"the headline: the page's only h1 when it names no Open Graph title, not repeated",
       Page("", "<article><h1>Only heading</h1>" + Paragraphs(1, 2) + "</article>"),
       "Only heading",
       {Prose(1), Prose(2)}},
      {"the JSON-LD body of a page that shows its text by script",
       Page("<script type=\"application/ld+json\">{\"@graph\": [{\"@type\": \"NewsArticle\", "
            "\"articleBody\": \"" +
                Prose(1) + "\\n\\n  " + Prose(2) + "\"}]}</script>",
            "<div id=\"app\"></div><script>show()</script>"),
       "Site name",
       {Prose(1), Prose(2)}},
      {"a page in a legacy encoding its meta names",
       Page("<meta charset=\"iso-8859-1\">",
            "<article><p>Caf\xE9 " + Prose(1) + "</p>" + Paragraphs(2, 2) + "</article>"),
       "Site name",
       {"Caf\xC3\xA9 " + Prose(1), Prose(2)}},
  };
}

TEST(ArticleTest, ExtractsWhatAReadingViewShows) {
  for (const ArticleCase& c : ArticleCases()) {
    SCOPED_TRACE(c.rule);
    const auto article = server::ExtractArticle(c.page);
    // article converts to false on a refusal, and Cause holds the reason, so an unexpected refusal
    // shows why.
    ASSERT_TRUE(article) << article.Cause();
    EXPECT_EQ(article->headline, c.headline);
    // blocks must match exactly, so the cases also pin whitespace. Runs of spaces in preformatted
    // text collapse, table cells are joined with " | ", and list items start with "• " or with
    // their number and ". ".
    EXPECT_EQ(article->blocks, c.blocks);
  }
}

struct RefusalCase {
  const char* rule;
  std::string page;
  std::string cause;  // a part of the refusal's cause
};

std::vector<RefusalCase> RefusalCases() {
  // 600 nested divs are refused as "nested", even though the paragraphs after them would otherwise
  // make a valid article.
  std::string deep;
  for (int n = 0; n < 600; ++n) {
    deep += "<div>";
  }
  // Eight teasers, each only a linked headline and a "Read more" link, together with a navigation
  // list: plenty of text, but all of it links.
  std::string home;
  for (int n = 0; n < 8; ++n) {
    home += "<div class=\"teaser\"><h3><a href=\"/s/" + std::to_string(n) +
            "\">A story headline that leads somewhere else</a></h3><a href=\"/s/" +
            std::to_string(n) + "\">Read more</a></div>";
  }
  // The size case fills the body with exactly kMaxArticlePageBytes bytes, so the page with its
  // wrapper is just over the limit. The binary case gives an explicit length because its data
  // holds zero bytes.
  return {
      {"a home page of links", Page("", "<nav>" + LinkList("", 6) + "</nav>" + home),
       "page of links"},
      {"a login page",
       Page("",
            "<form><input name=\"u\"><input type=\"password\" name=\"p\">"
            "<button>Sign in</button></form><p>Subscribe to read.</p>"),
       "login or paywall"},
      {"text that needs scripts",
       Page("<script src=\"app.js\"></script>",
            "<div id=\"root\"></div><script>render(document.getElementById('root'))</script>"),
       "needs scripts"},
      {"binary data", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), "binary"},
      {"over the size limit", Page("", std::string(server::kMaxArticlePageBytes, 'a')),
       "size limit"},
      {"nesting no browser shows", Page("", deep + Paragraphs(1, 3)), "nested"},
      {"an empty page", Page("", ""), "no article text"},
  };
}

TEST(ArticleTest, RefusesWhatHoldsNoArticle) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.rule);
    const auto article = server::ExtractArticle(c.page);
    // The message after ASSERT_FALSE is evaluated only when the assertion fails, that is, when an
    // article was returned, so article holds a value whenever it is dereferenced here.
    ASSERT_FALSE(article) << article->blocks.size() << " blocks";
    EXPECT_NE(article.Cause().find(c.cause), std::string::npos) << article.Cause();
  }
}

TEST(ArticleTest, TheReaderShowsTheArticleAsExtracted) {
  // Sends the extracted article along the reader's path: a one-item feed for the page address, the
  // reader encoding, the slim document, gzip, then ReadAsReader.
  const auto article = server::ExtractArticle(ArticleCases()[4].page);
  ASSERT_TRUE(article);
  const server::TextFeed feed = server::ArticleFeed(*article, "http://example.org/a.html");
  const server::ReaderFeed encoded = server::EncodeForReader(feed);
  const ReaderView view = ReadAsReader(server::GzipCompress(server::BuildSlimDocument(encoded, 5)));
  ASSERT_EQ(view.items.size(), 1u);
  ExpectShowsTheMeantTexts(feed, view);
  // Nothing comes before the first paragraph in the item's text.
  EXPECT_EQ(view.items[0].second.find(Prose(1)), 0u);
}

struct DiscoveryCase {
  const char* rule;
  std::string head;
  std::string page_url;
  // nullopt when the page advertises no usable feed.
  std::optional<std::string> feed;
};

TEST(ArticleTest, FindsTheFeedAPageAdvertises) {
  const std::vector<DiscoveryCase> cases = {
      {"relative to the page",
       "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"feed/\">",
       "http://example.org/blog/post.html", "http://example.org/blog/feed/"},
      {"relative to <base href>, Atom, a list of rel words, upper case",
       "<base href=\"https://cdn.example.org/x/\"><link rel=\"home ALTERNATE\" "
       "type=\"Application/Atom+XML\" href=\"../atom.xml\">",
       "http://example.org/", "https://cdn.example.org/atom.xml"},
      {"the first feed link, after links of other types",
       "<link rel=\"alternate\" type=\"text/html\" href=\"/fr/\"><link rel=\"alternate\" "
       "type=\"application/rss+xml\" href=\"//feeds.example.org/main\"><link rel=\"alternate\" "
       "type=\"application/atom+xml\" href=\"/atom\">",
       "https://example.org/", "https://feeds.example.org/main"},
      {"no http address",
       "<link rel=\"alternate\" type=\"application/rss+xml\" "
       "href=\"javascript:alert(1)\">",
       "http://example.org/", std::nullopt},
      {"no feed link", "<link rel=\"stylesheet\" href=\"s.css\">", "http://example.org/",
       std::nullopt},
  };
  for (const DiscoveryCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // Each head goes into a page with one paragraph of body. Links resolve against the page
    // address unless a base href is given, and a protocol-relative href takes the page's scheme.
    // Only the rss+xml and atom+xml types count, in any case, and the first such link wins.
    EXPECT_EQ(server::FindFeedLink(Page(c.head, Paragraphs(1, 1)), c.page_url), c.feed);
  }
}

}  // namespace
}  // namespace lentix::test
