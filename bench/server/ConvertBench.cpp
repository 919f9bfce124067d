#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReplyDocument.h"
#include "server/worker/WorkerPool.h"
#include "text/HtmlToText.h"

namespace lentix {

namespace {

const std::vector<std::string>& CorpusFeeds() {
  static const std::vector<std::string> feeds = [] {
    std::vector<std::string> out;
    const std::filesystem::path dir = std::string(LENTIX_SOURCE_DIR) + "/../shared/corpus/feeds";
    if (!std::filesystem::is_directory(dir)) {
      return out;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream body;
      body << in.rdbuf();
      out.push_back(body.str());
    }
    return out;
  }();
  return feeds;
}

// What the server does for a feed asked for the first time, once it has the publisher's bytes:
// conversion, the full and the slim document, both compressed.
void ConvertCold(const std::string& body) {
  auto feed = lentix::server::ConvertPublisherDocument(body, "");
  if (!feed) {
    return;
  }
  const lentix::server::ReaderFeed shown = lentix::server::EncodeForReader(*feed);
  benchmark::DoNotOptimize(
      lentix::server::GzipCompress(lentix::server::BuildReplyDocument(shown, body.size())));
  benchmark::DoNotOptimize(
      lentix::server::GzipCompress(lentix::server::BuildSlimDocument(shown, body.size())));
}

void BM_CorpusColdConversion(benchmark::State& state) {
  const auto& feeds = CorpusFeeds();
  if (feeds.empty()) {
    state.SkipWithError("no feed corpus beside the project");
    return;
  }
  std::size_t bytes = 0;
  for (const std::string& f : feeds) {
    bytes += f.size();
  }
  for (auto _ : state) {
    for (const std::string& f : feeds) {
      ConvertCold(f);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["feeds"] = static_cast<double>(feeds.size());
  state.counters["per_feed"] = benchmark::Counter(
      static_cast<double>(feeds.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CorpusColdConversion)->Unit(benchmark::kMillisecond);

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// CPU of this process and of its workers: the ended ones, and `worker` while it lives. A worker
// replaced after a big feed moves from the second to the first, so the sum goes on.
double CpuWithWorkers(pid_t worker) {
  rusage ended{};
  getrusage(RUSAGE_CHILDREN, &ended);
  clockid_t worker_clock{};
  timespec live{};
  const bool alive = worker > 0 && clock_getcpuclockid(worker, &worker_clock) == 0 &&
                     clock_gettime(worker_clock, &live) == 0;
  return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) + Seconds(ended.ru_utime) + Seconds(ended.ru_stime) +
         (alive ? static_cast<double>(live.tv_sec) + static_cast<double>(live.tv_nsec) * 1e-9 : 0);
}

// The same through the server's path: each feed sent to a conversion worker and its reply read
// back. The time is the CPU of this process and of the worker together.
void BM_CorpusColdConversionInWorker(benchmark::State& state) {
  const auto& feeds = CorpusFeeds();
  if (feeds.empty()) {
    state.SkipWithError("no feed corpus beside the project");
    return;
  }
  pid_t worker = -1;
  lentix::server::WorkerOptions options;
  options.program = LENTIX_CONVERT_BINARY;
  options.count = 1;
  options.on_feed_sent = [&](pid_t pid) { worker = pid; };
  lentix::server::WorkerPool pool(options);
  using namespace std::chrono_literals;
  pool.Convert(feeds.front(), "", true, 1min, 1min);  // the worker started before the clock
  for (auto _ : state) {
    const double start = CpuWithWorkers(worker);
    for (const std::string& f : feeds) {
      const lentix::server::PooledConversion converted = pool.Convert(f, "", true, 1min, 1min);
      if (converted.end != lentix::server::ConversionEnd::Converted &&
          converted.end != lentix::server::ConversionEnd::NotAFeed) {
        state.SkipWithError(("a corpus feed failed in its worker: " + converted.error).c_str());
        return;
      }
    }
    state.SetIterationTime(CpuWithWorkers(worker) - start);
  }
  state.counters["feeds"] = static_cast<double>(feeds.size());
  state.counters["per_feed"] = benchmark::Counter(
      static_cast<double>(feeds.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CorpusColdConversionInWorker)->UseManualTime()->Unit(benchmark::kMillisecond);

size_t CountOf(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// "&name;", "&#123;" or "&#x1F;" as the reader shows it: a reference left unresolved.
size_t ReferencesIn(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    size_t end = at + 1;
    if (end < text.size() && text[end] == '#') {
      ++end;
    }
    if (end < text.size() && (text[end] == 'x' || text[end] == 'X') && text[end - 1] == '#') {
      ++end;
    }
    const size_t body = end;
    while (end < text.size() && end - body < 32 &&
           std::isalnum(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    if (end > body && end < text.size() && text[end] == ';') {
      ++n;
    }
  }
  return n;
}

// Not a timing: what the reader shows of the corpus, by its own HTML-to-text of every value the
// reply carries. Feeds served, references left, U+FFFD and the usual mojibake left.
void BM_CorpusReadingFigures(benchmark::State& state) {
  const auto& feeds = CorpusFeeds();
  double served = 0, items = 0, references = 0, replacement = 0, mojibake = 0;
  for (auto _ : state) {
    for (const std::string& body : feeds) {
      auto feed = lentix::server::ConvertPublisherDocument(body, "");
      if (!feed) {
        continue;
      }
      ++served;
      for (const auto& item : lentix::server::EncodeForReader(*feed).items) {
        ++items;
        for (const std::string* value : {&item.title, &item.description}) {
          const std::string shown = HtmlToText(*value);
          references += static_cast<double>(ReferencesIn(shown));
          replacement += static_cast<double>(CountOf(shown, "\xEF\xBF\xBD"));
          for (std::string_view pattern :
               {"\xC3\x83\xC2", "\xC3\x83\xE2", "\xC3\x82\xC2", "\xC3\xA2\xE2\x82\xAC"}) {
            mojibake += static_cast<double>(CountOf(shown, pattern));
          }
        }
      }
    }
  }
  state.counters["feeds"] = static_cast<double>(feeds.size());
  state.counters["served"] = served;
  state.counters["items"] = items;
  state.counters["references"] = references;
  state.counters["U+FFFD"] = replacement;
  state.counters["mojibake"] = mojibake;
}
BENCHMARK(BM_CorpusReadingFigures)->Iterations(1)->Unit(benchmark::kMillisecond);

// An RSS 2.0 feed of `size` bytes whose items carry HTML as publishers write it: paragraphs,
// links, a table, references, a script and multi-byte text.
std::string SyntheticFeed(std::size_t size) {
  std::string feed = "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel>";
  for (int n = 0; feed.size() < size; ++n) {
    feed += "<item><title>Item " + std::to_string(n) +
            " &amp;mdash; l&#8217;été</title><link>https://example.org/" + std::to_string(n) +
            "</link><description><![CDATA[<p>Premi&egrave;re <b>phrase</b> with a <a "
            "href=\"https://example.org/x?a=1&amp;b=2\">link</a> &hellip; and &#8220;quotes&#8221;."
            "</p><table><tr><td>Feed</td><td>120 KB</td></tr></table><script>track(" +
            std::to_string(n) +
            ")</script><ul><li>one</li><li>two &lt; three</li></ul><p>日本語のテキスト, "
            "Ελληνικά, русский текст — and some more words to make a paragraph of a realistic "
            "length for a news item.</p>]]></description></item>\n";
  }
  return feed + "</channel></rss>";
}

void BM_SyntheticColdConversion(benchmark::State& state) {
  const std::string feed = SyntheticFeed(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    ConvertCold(feed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed.size()));
}
BENCHMARK(BM_SyntheticColdConversion)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lentix

BENCHMARK_MAIN();
