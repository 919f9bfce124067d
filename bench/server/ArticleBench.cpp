// The article extraction over a folder of pages, as the server will run it for a reader: until
// the server answers article requests, bench/server/article-extraction runs this program in its
// place. Per page: the extracted body, the reply the server would send, and the CPU it took.
//
// usage: article-bench PAGES_DIR GROUND_TRUTH.json --out BODIES.json
// Writes {"key": {"articleBody": text}} to BODIES.json and one JSON line per page to stdout:
// key, page bytes, reply body bytes (gzip and zstd with the reply dictionary), CPU ms (the least
// of three runs), or the refusal's cause. Ends with a line on growth: the largest page that made
// ten times larger by repeating its body's content still gives an article, and the CPU that
// costs against the page itself.
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "codec/ReplyCodec.h"
#include "server/article/ArticleFeed.h"
#include "server/article/ExtractArticle.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReaderFeed.h"
#include "server/reply/ReplyDocument.h"

namespace {

using lentix::server::Article;
using lentix::server::Converted;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream body;
  body << in.rdbuf();
  return body.str();
}

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The least CPU of three extractions, and the last result.
std::pair<double, Converted<Article>> TimedExtraction(const std::string& page) {
  double least = 1e300;
  Converted<Article> result = lentix::server::Refusal{"not run"};
  for (int run = 0; run < 3; ++run) {
    const double start = CpuMs();
    result = lentix::server::ExtractArticle(page);
    least = std::min(least, CpuMs() - start);
  }
  return {least, std::move(result)};
}

// The page with its body's content repeated until the page is `times` times larger.
std::string Enlarged(const std::string& page, size_t times) {
  const size_t open = page.find("<body");
  const size_t from = open == std::string::npos ? 0 : page.find('>', open) + 1;
  const size_t to = std::min(page.rfind("</body>"), page.size());
  if (from == 0 || to <= from) {
    return page;
  }
  std::string out = page.substr(0, from);
  const size_t rest = page.size() - to;
  while (out.size() + rest < page.size() * times) {
    out.append(page, from, to - from);
  }
  out.append(page, to, std::string::npos);
  return out;
}

int Run(const std::filesystem::path& pages, const std::filesystem::path& truth_path,
        const std::filesystem::path& out_path) {
  const nlohmann::json truth = nlohmann::json::parse(ReadFile(truth_path));
  nlohmann::json bodies = nlohmann::json::object();
  std::vector<std::string> growable;  // pages that stay below the size limit ten times larger
  for (const auto& [key, unused] : truth.items()) {
    const std::filesystem::path gz = pages / (key + ".html.gz");
    const std::filesystem::path plain = pages / (key + ".html");
    const std::string page = std::filesystem::exists(gz)
                                 ? lentix::server::GzipDecompress(ReadFile(gz))
                                 : ReadFile(plain);
    if (page.size() * 11 <= lentix::server::kMaxArticlePageBytes) {
      growable.push_back(page);
    }
    auto [ms, article] = TimedExtraction(page);
    nlohmann::json line = {{"key", key}, {"page_bytes", page.size()}, {"cpu_ms", ms}};
    if (article) {
      const std::string url = truth[key].value("url", "");
      const lentix::server::ReaderFeed shown =
          lentix::server::EncodeForReader(lentix::server::ArticleFeed(*article, url));
      const std::string document = lentix::server::BuildSlimDocument(shown, page.size());
      line["reply_gzip"] = lentix::server::GzipCompress(document).size();
      line["reply_zstd"] = lentix::CompressFull(document).size();
      bodies[key] = {{"articleBody", lentix::server::ArticleText(*article)}};
    } else {
      line["refused"] = article.Cause();
      bodies[key] = {{"articleBody", ""}};
    }
    std::cout << line.dump() << '\n';
  }
  std::ofstream(out_path) << bodies.dump(1) << '\n';
  // The largest page whose body repeated still reads as an article (some close their elements
  // only after </body>, and their copies nest).
  std::sort(growable.begin(), growable.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& page : growable) {
    const std::string ten = Enlarged(page, 10);
    const auto [ten_ms, article] = TimedExtraction(ten);
    if (article) {
      std::cout << nlohmann::json{{"growth_bytes", {page.size(), ten.size()}},
                                  {"growth_ms", {TimedExtraction(page).first, ten_ms}}}
                       .dump()
                << '\n';
      break;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string_view(argv[3]) != "--out") {
    std::cerr << "usage: article-bench PAGES_DIR GROUND_TRUTH.json --out BODIES.json\n"
                 "Extracts each page's article in this process; bench/server/article-extraction "
                 "runs it until the server's article requests replace it.\n";
    return 2;
  }
  try {
    return Run(argv[1], argv[2], argv[4]);
  } catch (const std::exception& e) {
    std::cerr << "article-bench: " << e.what() << '\n';
    return 1;
  }
}
