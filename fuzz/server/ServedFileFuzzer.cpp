// Arbitrary names asked for under /feeds/: only the one regular file at the top of the folder is
// ever opened (never the hidden one, the one in the subfolder, the link, or the FIFO, which would
// block), and opening never waits.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "server/http/ServedFiles.h"
#include "support/TempDir.h"

namespace lentix {
namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view input) {
  std::cerr << what << " for input [" << input << "]\n";
  std::abort();
}

// The folder served, made once: feed.xml is the only file that may be opened.
const test::TempDir& ServedFolder() {
  static const test::TempDir dir;
  static const bool made = [] {
    test::WriteFileBytes(dir / "feed.xml", "<rss/>");
    test::WriteFileBytes(dir / ".hidden.xml", "hidden");
    std::filesystem::create_directory(dir / "sub");
    test::WriteFileBytes(dir / "sub" / "inner.xml", "inner");
    std::filesystem::create_symlink(dir / "feed.xml", dir / "link.xml");
    return mkfifo((dir / "fifo.xml").c_str(), 0600) == 0;
  }();
  if (!made) {
    std::cerr << "cannot make the FIFO in " << dir.Path() << "\n";
    std::abort();
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const auto file = server::OpenServedFile(ServedFolder().Path().string(), name);
  if (!file) {
    return 0;
  }
  close(file->fd);
  if (name != "feed.xml") {
    Fail("opened a file other than feed.xml", name);
  }
  if (file->size != 6 || std::string_view(file->content_type) != "application/xml") {
    Fail("feed.xml opened with the wrong size or type", name);
  }
  return 0;
}

}  // namespace lentix
