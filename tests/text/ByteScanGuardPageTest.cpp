// The vectorised byte scanners never read outside their input: each input lies right before (and
// right after) a page the process may not touch, so a read past either end is a crash here, in
// the plain build as much as under the address sanitizer.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "text/ByteScan.h"

namespace lentix::test {
namespace {

constexpr std::size_t kLongestInput = 64;

// Three pages: inaccessible, readable, inaccessible.
class GuardedPage {
 public:
  GuardedPage() : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    void* mapping =
        ::mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
      ADD_FAILURE() << "mmap: " << std::strerror(errno);
      return;
    }
    base_ = static_cast<char*>(mapping);
    if (::mprotect(base_, page_, PROT_NONE) != 0 ||
        ::mprotect(base_ + 2 * page_, page_, PROT_NONE) != 0) {
      ADD_FAILURE() << "mprotect: " << std::strerror(errno);
    }
  }
  ~GuardedPage() {
    if (base_ != nullptr) {
      ::munmap(base_, 3 * page_);
    }
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool Ready() const { return base_ != nullptr; }
  // `bytes` copied so that its last byte is the last readable one.
  std::string_view AtEnd(std::string_view bytes) const {
    return Place(2 * page_ - bytes.size(), bytes);
  }
  // `bytes` copied so that its first byte is the first readable one.
  std::string_view AtStart(std::string_view bytes) const { return Place(page_, bytes); }

 private:
  std::string_view Place(std::size_t offset, std::string_view bytes) const {
    std::memcpy(base_ + offset, bytes.data(), bytes.size());
    return {base_ + offset, bytes.size()};
  }

  std::size_t page_;
  char* base_ = nullptr;
};

// What the scanners must find, worked out one byte at a time.
std::size_t FirstOf(std::string_view text, std::string_view needles) {
  const std::size_t at = text.find_first_of(needles);
  return at == std::string_view::npos ? text.size() : at;
}

// Every length 0..64, with no needle and with `needle` at every position, filler bytes around.
template <typename Check>
void ForEveryInput(const GuardedPage& pages, char needle, Check check) {
  for (std::size_t length = 0; length <= kLongestInput; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {  // at == length: no needle at all
      std::string bytes(length, 'a');
      if (at < length) {
        bytes[at] = needle;
      }
      const std::string_view before = pages.AtEnd(bytes);
      const std::string_view after = pages.AtStart(bytes);
      const std::string where = "length " + std::to_string(length) + ", '" +
                                std::string(1, needle) + "' at " + std::to_string(at);
      {
        SCOPED_TRACE(where + ", ending right before a guard page");
        check(before);
      }
      {
        SCOPED_TRACE(where + ", starting right after a guard page");
        check(after);
      }
    }
  }
}

TEST(ByteScanGuardPage, FindTagSignificantReadsOnlyItsInput) {
  const GuardedPage pages;
  ASSERT_TRUE(pages.Ready());
  for (const char needle : {'"', '\'', '<', '>', 'a'}) {
    ForEveryInput(pages, needle, [](std::string_view text) {
      const char* found = FindTagSignificant(text.data(), text.data() + text.size());
      EXPECT_EQ(static_cast<std::size_t>(found - text.data()), FirstOf(text, "\"'<>"));
    });
  }
}

TEST(ByteScanGuardPage, FindLessThanReadsOnlyItsInput) {
  const GuardedPage pages;
  ASSERT_TRUE(pages.Ready());
  for (const char needle : {'<', '>'}) {
    ForEveryInput(pages, needle, [](std::string_view text) {
      const char* found = FindLessThan(text.data(), text.data() + text.size());
      EXPECT_EQ(static_cast<std::size_t>(found - text.data()), FirstOf(text, "<"));
    });
  }
}

TEST(ByteScanGuardPage, CountAnglesReadsOnlyItsInput) {
  const GuardedPage pages;
  ASSERT_TRUE(pages.Ready());
  for (const char needle : {'<', '>', '"'}) {
    ForEveryInput(pages, needle, [](std::string_view text) {
      const AngleCounts counts = CountAngles(text);
      EXPECT_EQ(counts.less, static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')));
      EXPECT_EQ(counts.greater,
                static_cast<std::size_t>(std::count(text.begin(), text.end(), '>')));
    });
  }
}

}  // namespace
}  // namespace lentix::test
