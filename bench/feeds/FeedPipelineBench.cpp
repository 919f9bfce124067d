#include <benchmark/benchmark.h>
#include <expat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FeedFixtures.h"
#include "PeakHeap.h"
#include "config/ProgramFolder.h"
#include "feeds/FeedDocument.h"
#include "feeds/Gunzip.h"
#include "feeds/ReplyStore.h"
#include "xml/XmlDocument.h"

namespace lentix {

namespace {

const std::filesystem::path kCorpus =
    std::filesystem::path(LENTIX_SOURCE_DIR) / ".." / "shared" / "corpus" / "feeds";

std::string ReadCorpus(const char* name) {
  std::ifstream in(kCorpus / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The largest corpus feed (1.6 MB, 730 podcast items), as the server would send it.
const std::string& LargestFeed() {
  static const std::string document = [] {
    std::string rss = ReadCorpus("rssparser__giantbomb-podcast.rss");
    return rss.empty() ? rss : lentix::test::WrapInLentix(rss, static_cast<long>(rss.size()));
  }();
  return document;
}

// About 1 MB of news items with HTML descriptions: the Guardian's 55 items, repeated.
const std::string& NewsFeed() {
  static const std::string document = [] {
    std::string rss = ReadCorpus("rssparser__guardian.rss");
    std::size_t first = rss.find("<item>");
    std::size_t end = rss.rfind("</item>");
    if (first == rss.npos || end == rss.npos) {
      return std::string();
    }
    end += 7;
    std::string items = rss.substr(first, end - first);
    std::string body;
    while (body.size() < (1u << 20)) {
      body += items;
    }
    rss = rss.substr(0, first) + body + rss.substr(end);
    return lentix::test::WrapInLentix(rss, static_cast<long>(rss.size()));
  }();
  return document;
}

const std::string& Document(const benchmark::State& state) {
  return state.range(0) == 0 ? NewsFeed() : LargestFeed();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string WorkFolder() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "lentix-feeds-bench";
  std::filesystem::create_directories(folder);
  return folder.string() + "/";
}

void Report(benchmark::State& state, std::size_t documentSize) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * documentSize));
  state.counters["doc_MB"] = static_cast<double>(documentSize) / (1 << 20);
}

// Gunzip into the copy fixing its quotes on the way, read it: what the end of a download does.
FeedReadResult EndOfReply(const std::string& folder, FeedItemList& items) {
  int fullSize = 0;
  GunzipFixedFile(folder + "reply", folder + "copy.xml");
  return ReadFeedDocument(folder + "copy.xml", fullSize, items).result;
}

// The end of a download: gzip reply → copy with its quotes fixed → item list (HtmlToText on every
// title and description).
void BM_EndOfReply(benchmark::State& state) {
  const std::string& document = Document(state);
  if (document.empty()) {
    state.SkipWithError("no feed corpus beside the project");
    return;
  }
  const std::string folder = WorkFolder();
  WriteFile(folder + "reply", lentix::test::GzipBytes(document));
  FeedItemList items;
  for (auto _ : state) {
    if (EndOfReply(folder, items) != FeedReadResult::Ok) {
      state.SkipWithError("the document did not read");
      return;
    }
  }
  state.counters["items"] = static_cast<double>(items.Count());
  Report(state, document.size());
}

// The same through StoreFeedReply, as the download screen calls it: the reply body in memory is
// written to tmpinfile, decompressed into the staging file, fixed, read and renamed to the copy.
void BM_StoreFeedReply(benchmark::State& state) {
  const std::string& document = Document(state);
  if (document.empty()) {
    state.SkipWithError("no feed corpus beside the project");
    return;
  }
  SetProgramFolder(WorkFolder());
  const std::string reply = lentix::test::GzipBytes(document);
  FeedItemList items;
  int fullSize = 0;
  for (auto _ : state) {
    if (StoreFeedReply(reply, "News", fullSize, items).result != FeedReadResult::Ok) {
      state.SkipWithError("the document did not read");
      return;
    }
  }
  state.counters["items"] = static_cast<double>(items.Count());
  Report(state, document.size());
}

// The heap one end of a download needs at its peak, the item list it leaves included, and the
// heap of the gunzip step (with its quote fix) alone.
void BM_EndOfReplyPeakHeap(benchmark::State& state) {
  const std::string& document = Document(state);
  const std::string folder = WorkFolder();
  WriteFile(folder + "reply", lentix::test::GzipBytes(document));
  std::size_t pipelinePeak = 0;
  std::size_t gunzipPeak = 0;
  for (auto _ : state) {
    StartHeapTracking();
    {
      FeedItemList items;
      EndOfReply(folder, items);
    }
    pipelinePeak = StopHeapTracking();
    StartHeapTracking();
    GunzipFixedFile(folder + "reply", folder + "copy.xml");
    gunzipPeak = StopHeapTracking();
  }
  state.counters["peak_heap_MB"] = static_cast<double>(pipelinePeak) / (1 << 20);
  state.counters["gunzip_peak_heap_KB"] = static_cast<double>(gunzipPeak) / 1024;
  state.counters["heap_per_doc_byte"] =
      static_cast<double>(pipelinePeak) / static_cast<double>(document.size());
  Report(state, document.size());
}

void BM_GunzipAndQuoteFix(benchmark::State& state) {
  const std::string& document = Document(state);
  const std::string folder = WorkFolder();
  WriteFile(folder + "reply", lentix::test::GzipBytes(document));
  for (auto _ : state) {
    GunzipFixedFile(folder + "reply", folder + "copy.xml");
  }
  Report(state, document.size());
}

void BM_ReadFeedDocumentOnly(benchmark::State& state) {
  const std::string& document = Document(state);
  const std::string folder = WorkFolder();
  WriteFile(folder + "copy.xml", document);
  FeedItemList items;
  int fullSize = 0;
  for (auto _ : state) {
    ReadFeedDocument(folder + "copy.xml", fullSize, items);
  }
  Report(state, document.size());
}

void BM_XmlTreeOnly(benchmark::State& state) {
  const std::string& document = Document(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseXml(document));
  }
  Report(state, document.size());
}

// The yardstick: expat over the same bytes in memory, no handlers.
void BM_PlainExpat(benchmark::State& state) {
  const std::string& document = Document(state);
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) !=
        XML_STATUS_OK) {
      state.SkipWithError(XML_ErrorString(XML_GetErrorCode(parser)));
    }
    XML_ParserFree(parser);
  }
  Report(state, document.size());
}

// Argument 0: the ~1 MB news feed; 1: the largest corpus feed.
BENCHMARK(BM_EndOfReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFeedReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOfReplyPeakHeap)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GunzipAndQuoteFix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFeedDocumentOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlTreeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainExpat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lentix

BENCHMARK_MAIN();
