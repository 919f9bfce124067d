/*
 * Builds the server's HTML pages and its OPML export as strings. Every page goes through Page,
 * which adds the head, style and navigation. Kb and Percent format the figures, and titles and
 * URLs taken from feeds are escaped before they enter markup. The manager page's checkboxes carry
 * each feed's full URL, which is what the OPML form later matches.
 */
#include "server/http/Pages.h"

#include <algorithm>
#include <cstdio>

#include "server/text/HtmlText.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

constexpr const char* kStyle = R"(<style>
body{font-family:sans-serif;margin:0 auto;padding:6px;max-width:40em;color:#222;line-height:1.35}
h1{font-size:1.3em;margin:.2em 0}h2{font-size:1.05em;margin:.9em 0 .3em}
code,.url{word-break:break-all;overflow-wrap:anywhere}
code{background:#eef;padding:1px 3px}
dl{display:grid;grid-template-columns:auto auto;gap:2px 8px;margin:0}dd{margin:0;text-align:right}
.feed{border-top:1px solid #ccc;padding:5px 0}.feed label{font-weight:bold}
.sizes{font-size:.85em;color:#555}
nav a{margin-right:1em}button{margin-top:8px;padding:4px 10px}
svg{width:100%;height:auto}
</style>)";

// Only the title is escaped here; the body goes in as given, so callers escape what they put in
// it.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>" +
         EscapeHtmlText(title) + "</title>" + kStyle + "</head><body>" +
         "<nav><a href=\"index.php\">Home</a><a href=\"index.php?page=manager\">Feeds</a></nav>" +
         body + "</body></html>\n";
}

// Example: 1536 bytes gives "1.5 KB".
std::string Kb(uint64_t bytes) {
  constexpr double kBytesPerKb = 1024;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / kBytesPerKb);
  return text;
}

// Example: 250 bytes sent for 1000 original gives 75.0. A reply larger than its feed gives a
// negative saving, and an original of zero gives 0.
double SavingPercent(uint64_t sent, uint64_t original) {
  if (original == 0) {
    return 0;
  }
  return 100.0 * (1.0 - static_cast<double>(sent) / static_cast<double>(original));
}

std::string Percent(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", value);
  return text;
}

std::string FeedName(const FeedRecord& feed) {
  // A title that is empty as plain text falls back to the URL.
  const std::string title = PlainTextOfHtml(feed.title);
  return title.empty() ? feed.url : title;
}

std::string SavingsChart(const std::vector<FeedRecord>& feeds) {
  constexpr size_t kMaxBars = 12;
  constexpr size_t kNameBytes = 40;  // what fits beside the percentage on a phone's width
  constexpr int kRow = 22;
  // At most twelve feeds are drawn, in the order given; three feeds give a viewBox of 240 by 70.
  const size_t bars = std::min(feeds.size(), kMaxBars);
  std::string svg = "<svg viewBox=\"0 0 240 " + std::to_string(bars * kRow + 4) +
                    "\" role=\"img\" aria-label=\"Savings per feed\">";
  for (size_t i = 0; i < bars; ++i) {
    const double saving = SavingPercent(feeds[i].compressed_size, feeds[i].original_size);
    const int y = static_cast<int>(i) * kRow;
    // A bar spans 2.4 units per percent, so 100% fills all 240. A negative saving draws no bar,
    // while its label still shows the negative figure.
    const std::string width = std::to_string(std::max(0.0, saving) * 2.4);
    // The grey track comes first, then the green bar over it in the same row.
    svg += "<rect x=\"0\" y=\"" + std::to_string(y + 11) +
           "\" width=\"240\" height=\"8\" fill=\"#eee\"/>";
    svg += "<rect x=\"0\" y=\"" + std::to_string(y + 11) + "\" width=\"" + width +
           "\" height=\"8\" fill=\"#3a7\"/>";
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 9) + "\" font-size=\"9\">" +
           EscapeHtmlText(Utf8Prefix(FeedName(feeds[i]), kNameBytes)) + " \u2014 " +
           Percent(saving) + "</text>";
  }
  return svg + "</svg>";
}

}  // namespace

std::string HomePage(const std::string& server_url, const Totals& totals,
                     const RepeatFigures& repeat, const std::vector<FeedRecord>& feeds) {
  std::string body =
      "<h1>Lentix compression server</h1>"
      "<p>This service fetches news feeds for the Lentix reader and sends them back as small "
      "gzip documents, so that reading the news costs a fraction of the data.</p>"
      "<h2>Use it</h2><p>Enter this address as the server in the reader's settings:</p>"
      "<p><code>" +
      EscapeHtmlText(server_url) +
      "</code></p>"
      "<h2>Since start</h2><dl>"
      "<dt>Feed requests</dt><dd>" +
      std::to_string(totals.requests) + "</dd><dt>Sent</dt><dd>" + Kb(totals.bytes_sent) +
      "</dd><dt>Feeds would have taken</dt><dd>" + Kb(totals.bytes_original) +
      "</dd><dt>Saved</dt><dd>" + Percent(SavingPercent(totals.bytes_sent, totals.bytes_original)) +
      "</dd><dt>Repeat downloads hold</dt><dd>" + Kb(repeat.bytes) + " of " + Kb(repeat.budget) +
      "</dd><dt>Feeds held for them</dt><dd>" + std::to_string(repeat.feeds) +
      "</dd><dt>Versions built for them</dt><dd>" + std::to_string(repeat.builds) + "</dd></dl>";
  // The chart is left out when no feed has been served.
  if (!feeds.empty()) {
    body += "<h2>Savings per feed</h2>" + SavingsChart(feeds);
  }
  return Page("Lentix compression server", body);
}

std::string ManagerPage(const std::vector<FeedRecord>& feeds, size_t repeat_bytes) {
  std::string body = "<h1>Feeds served</h1><p class=\"sizes\">Repeat downloads hold at most " +
                     Kb(repeat_bytes) +
                     ", every byte counted: each feed's last copies, its full reply and deltas, "
                     "its URL and entry.</p>";
  if (feeds.empty()) {
    body += "<p>No feed has been served yet.</p>";
    return Page("Lentix feeds", body);
  }
  body +=
      "<p>Tick the feeds you want and download them as an OPML file for the reader's "
      "import.</p><form method=\"post\" action=\"index.php?page=opml\">";
  constexpr size_t kShownUrlBytes = 200;
  size_t listed = 0;
  // The size is checked before each feed, so the last feed added may take the body past
  // kMaxManagerPageBytes.
  for (; listed < feeds.size() && body.size() < kMaxManagerPageBytes; ++listed) {
    const FeedRecord& feed = feeds[listed];
    // The ids f0, f1 and so on tie each label to its checkbox.
    const std::string id = "f" + std::to_string(listed);
    const std::string_view shown_url = Utf8Prefix(feed.url, kShownUrlBytes);
    // A URL longer than 200 bytes is shown cut, with an ellipsis; the checkbox value below keeps
    // the whole URL.
    const std::string shown =
        EscapeHtmlText(shown_url) + (shown_url.size() < feed.url.size() ? "\u2026" : "");
    // The label shows the title when it has text, and otherwise the shortened URL.
    const std::string title = PlainTextOfHtml(feed.title);
    body += "<div class=\"feed\"><input type=\"checkbox\" name=\"feed\" id=\"";
    body += id;
    body += "\" value=\"";
    body += EscapeHtmlAttribute(feed.url);
    body += "\" checked> <label for=\"";
    body += id;
    body += "\">";
    body += title.empty() ? shown : EscapeHtmlText(title);
    body += "</label><div class=\"url\">";
    body += shown;
    body += "</div><div class=\"sizes\">";
    body += Kb(feed.original_size);
    body += " \u2192 ";
    body += Kb(feed.compressed_size);
    body += ", saved ";
    body += Percent(SavingPercent(feed.compressed_size, feed.original_size));
    body += "</div></div>";
  }
  // Feeds past the limit get no checkbox; only their count is shown.
  if (listed < feeds.size()) {
    body += "<p>" + std::to_string(feeds.size() - listed) +
            " more feeds are not listed: the page would be too large.</p>";
  }
  // The button and the closing tag are added whether or not the list was cut.
  body += "<button type=\"submit\">Download OPML</button></form>";
  return Page("Lentix feeds", body);
}

std::string OpmlDocument(const std::vector<FeedRecord>& feeds) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1.0\"><head><title>Lentix "
      "feeds</title></head><body>\n";
  // Each feed becomes one outline, in the order given; an empty list gives an OPML document with
  // an empty body.
  for (const FeedRecord& feed : feeds) {
    out += "<outline text=\"" + EscapeHtmlAttribute(FeedName(feed)) + "\" xmlUrl=\"" +
           EscapeHtmlAttribute(feed.url) + "\" type=\"rss\"/>\n";
  }
  return out + "</body></opml>\n";
}

}  // namespace lentix::server
