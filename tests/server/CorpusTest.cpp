// Real feeds in many encodings and formats, served by a local publisher through the server, come
// back as documents the reader reads with every item of the publisher.
#include <gtest/gtest.h>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

// One corpus feed: items is the count the reader must list, and the titles are compared after
// Trimmed, since some feeds pad them with whitespace.
struct CorpusCase {
  const char* file;
  const char* content_type;  // as the publisher labels it
  size_t items;
  const char* first_title;
  const char* last_title;
};

// Each file is served under its own name with the content type given. Some labels are generic,
// such as text/xml for Shift_JIS or windows-1255 bytes, so the encoding must be found elsewhere.
const CorpusCase kCases[] = {
    {"feedreader__Rss20TheMirror.xml", "text/xml", 25,  // UTF-8 BOM, no declaration
     "Sickening video shows crocodile keep snapping its jaws after being beheaded on cruel "
     "reptile farm",
     "Florida airport shooting: Five dead and eight others injured after gunman opens fire in "
     "baggage claim"},
    {"chardet-windows-1255-hebrew__whatsup.org.il.xml", "text/xml", 10,  // RSS 0.91
     "הטמעת פייתון ביישומי C/C++",
     "חברת DELL החלה לצרף את פיירפוקס לצד האקספלורר בבריטניה ואוסטרליה"},
    {"chardet-windows-1251-russian__kapranoff.ru.xml", "application/rdf+xml", 15, "пулюм-пулюм",
     "вжик-вжик"},
    {"chardet-Big5__sanwenji.blogspot.com.xml", "application/atom+xml", 56, "送給自己的", "醒神"},
    {"chardet-SHIFT_JIS__10e.org.xml", "text/xml", 30, "いろいろちょっと待ってネ。",
     "ロシア、知人を殺して喰った男性"},
    {"chardet-EUC-KR__blog.rss.naver.com.xml", "text/xml", 10,
     "2003년 업 그레이드된 기본강의시리즈 수강 안내", "[펌] 주저앉고 싶을 때가 있습니다."},
    {"chardet-GB2312__cnblog.org.xml", "text/xml", 16, "Picostation的PicoBlogger是 一个能让S",
     "eWeek的消息： Preps Paid RSS Links"},
    {"chardet-EUC-JP__misuzilla.org.xml", "text/xml", 12, "age++;",
     "XP(x86)上で制限ユーザ(Users)としてログオンしてASP.NETをデバッグする。"},
    {"chardet-TIS-620__opentle.org.xml", "text/xml", 25,
     "ซอฟแวร์โอเพนซอร์สจะสดใส ถ้าผู้ใช้งานมั่นใจ-ภาครัฐสนับสนุน",
     "แนะ ใช้ \"Mozilla Firefox\" เล่นเน็ต แก้ปัญหา รู้โหว่ของบราวเซอร์"},
    {"chardet-iso-8859-2-hungarian__auto-apro.hu.xml", "text/xml", 50, "Renault Clio",
     "Peugeot 206 2.0 Hdi"},
    {"chardet-windows-1250-hungarian__bbc.co.uk.hu.xml", "text/xml", 59,
     "Rumsfeld: még évekig tarthat a lázadás Irakban", "A világ legkisebb keféje"},
    {"chardet-iso-8859-7-greek__disabled.gr.xml", "text/xml", 10, "Ζητείται βοηθός νοσοκόμα",
     "Η χρηματοδότηση της κοινωνικής συνοχής"},
    {"nodefp__iconv.xml", "text/xml", 10,  // RSS 2.0 in the default userland namespace
     "В Бузулуке главные стройплощадки – детсад и Ледовый дворец",
     "Имя героя увековечат в названии одной из улиц нашего города"},
    {"feedjira2009__Slashdot.xml", "text/xml", 15,  // RDF, iso-8859-1
     "Windows 7 Taskbar Not So Similar To OS X Dock After All",
     "Obama Keeps His Blackberry (And Gets a Sectera)"},
    {"feedjira2009__RubyForgeNewReleases.xml", "text/xml", 10, "Ronin", "Rhodes Framework"},
    {"feedreader__Rss091Stadtfeuerwehr.xml", "text/xml", 15,
     "[19.08.2018 - 07:08 Uhr] Brandmeldeanlagenalarm",
     "[02.08.2018 - 11:18 Uhr] Brandmeldeanlagenalarm"},
};

// Strips spaces, tabs, CR and LF from both ends; empty or all-whitespace input gives "". For "  a
// b \n", first is 2 and the last kept is 4, so substr(2, 3) gives "a b".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

TEST(CorpusTest, EachFeedReachesTheReaderWithAllItsItems) {
  const auto corpus = CorpusDir() / "feeds";
  if (CorpusDir().empty()) {
    GTEST_SKIP() << "corpus not found";
  }
  // One publisher and one server serve every case, each file on its own path.
  TestPublisher publisher;
  ServerHarness server(TestOptions());
  for (const CorpusCase& c : kCases) {
    SCOPED_TRACE(c.file);
    Route route;
    route.body = ReadFileBytes(corpus / c.file);
    route.content_type = c.content_type;
    publisher.Serve(std::string("/") + c.file, route);
    const HttpReply reply = server.GetFeed(publisher.Url(std::string("/") + c.file));
    ASSERT_EQ(reply.status, 200) << reply.body;
    // The reply carries no Content-Type, and its Content-Length must match the body actually
    // received.
    EXPECT_EQ(reply.content_type, "");  // a reader's head holds only what it reads
    EXPECT_EQ(reply.Header("content-length"), std::to_string(reply.body.size()));
    const ReaderView view = ReadAsReader(reply.body);
    // full_size read from the reply must equal the publisher's byte count, not the size of the
    // smaller reply.
    EXPECT_EQ(view.full_size, static_cast<int>(route.body.size()));
    // ASSERT rather than EXPECT, because front() and back() below need at least one item.
    ASSERT_EQ(view.items.size(), c.items);
    EXPECT_EQ(Trimmed(view.items.front().first), c.first_title);
    EXPECT_EQ(Trimmed(view.items.back().first), c.last_title);
  }
}

// The demo's own feeds, as the demo serves them.
TEST(CorpusTest, DemoFeedsReachTheReader) {
  // A null first_title skips the title check; the 300-item archive is checked by count alone.
  const struct {
    const char* file;
    size_t items;
    const char* first_title;
  } feeds[] = {
      {"notizie-lentix.xml", 5, "Lentix 2.1: il lettore di notizie che risparmia traffico"},
      {"pocket-tech.xml", 4, "Why your phone’s data plan loves gzip"},
      {"diario-atom.xml", 3, "Tappa 1: Torino"},
      {"ricette-1252.xml", 3, "Tiramisù “come una volta”"},
      {"gazzetta-archivio.xml", 300, nullptr},
  };
  // The server serves the demo directory itself under /feeds/, and base points at the server, so
  // each fetch goes back to it.
  server::ServerOptions options = TestOptions();
  options.serve_dir = (SourceDir() / "demo" / "feeds").string();
  ServerHarness server(options);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Server().Port());
  for (const auto& feed : feeds) {
    SCOPED_TRACE(feed.file);
    const HttpReply reply = server.GetFeed(base + "/feeds/" + feed.file);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const ReaderView view = ReadAsReader(reply.body);
    ASSERT_EQ(view.items.size(), feed.items);
    if (feed.first_title) {
      EXPECT_EQ(view.items[0].first, feed.first_title);
    }
  }
  // A path that climbs out with an encoded "../" and a dotfile are both refused with 404.
  EXPECT_EQ(server.Get("/feeds/..%2FSOURCES.md").status, 404);
  EXPECT_EQ(server.Get("/feeds/.hidden").status, 404);
}

}  // namespace
}  // namespace lentix::test
