#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CorpusTexts.h"
#include "text/HtmlToText.h"

namespace lentix {

namespace {

const std::vector<std::string>& FeedTexts() {
  static const std::vector<std::string> texts =
      test::CorpusTexts(std::string(LENTIX_SOURCE_DIR) + "/../shared/corpus/feeds");
  return texts;
}

// Every title and description of the corpus feeds, one conversion each, as the feed loader does.
void BM_CorpusTitlesAndDescriptions(benchmark::State& state) {
  const auto& texts = FeedTexts();
  if (texts.empty()) {
    state.SkipWithError("no feed corpus beside the project");
    return;
  }
  std::size_t bytes = 0;
  for (const std::string& t : texts) {
    bytes += t.size();
  }
  for (auto _ : state) {
    for (const std::string& t : texts) {
      benchmark::DoNotOptimize(HtmlToText(t));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_CorpusTitlesAndDescriptions)->Unit(benchmark::kMillisecond);

// A description as publishers write them: paragraphs, links, images, references, CR LF, runs of
// spaces and multi-byte characters, repeated up to the size asked for.
std::string SyntheticDescription(std::size_t size) {
  static const std::string unit =
      "<p>Il <b>governo</b> ha approvato ieri la riforma delle pensioni &amp; del lavoro. "
      "<a href=\"http://example.org/articolo?id=12345&amp;from=rss\" target=\"_blank\">Leggi "
      "tutto &raquo;</a></p>\r\n<img src=\"http://example.org/foto.jpg\" alt=\"foto\" "
      "width=\"200\" /> Caf&eacute; cr&#232;me &#8217; ’ – 中文  con   spazi.<br/>\r\n"
      "<!-- pubblicità --><div class='nota'>Nota: prezzi &lt; 5 &euro; e &#x41;&#128;</div>\r\n";
  std::string text;
  while (text.size() < size) {
    text += unit;
  }
  text.resize(size);
  return text;
}

void BM_SyntheticDescription(benchmark::State& state) {
  const std::string text = SyntheticDescription(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(HtmlToText(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SyntheticDescription)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// 1 MB of one piece repeated: inputs that would make edit-and-rescan loops quadratic.
void BM_WorstCase(benchmark::State& state, const std::string& piece) {
  std::string text;
  while (text.size() < (1 << 20)) {
    text += piece;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(HtmlToText(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_WorstCase, less_than, std::string("<"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstCase, ampersand, std::string("&"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstCase, space, std::string(" "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorstCase, amp_reference, std::string("&amp;"))->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lentix

BENCHMARK_MAIN();
