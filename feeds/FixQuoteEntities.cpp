#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "feeds/CFile.h"
#include "feeds/FeedDocument.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;
// Bytes kept back at the end of a block so that a reference or a CR LF is never cut in two.
constexpr std::size_t kLookahead = 5;

// "&#x91;" to "&#x94;". An apostrophe cannot form a new reference, so one pass replaces them all.
bool IsQuoteReference(const char* at) {
  return std::memcmp(at, "&#x9", 4) == 0 && at[4] >= '1' && at[4] <= '4' && at[5] == ';';
}

// Rewrites in[0, end) into out; positions up to `end` may look ahead up to `size`. Returns where
// it stopped (at or past end).
std::size_t FixBlock(const char* in, std::size_t end, std::size_t size, std::string& out) {
  auto next = [&](char c, std::size_t from) {
    const void* at = std::memchr(in + from, c, end - from);
    return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - in) : end;
  };
  std::size_t ampersand = next('&', 0);
  std::size_t cr = next('\r', 0);
  std::size_t i = 0;
  while (i < end) {
    if (ampersand < i) {
      ampersand = next('&', i);
    }
    if (cr < i) {
      cr = next('\r', i);
    }
    std::size_t special = std::min(ampersand, cr);
    out.append(in + i, special - i);
    i = special;
    if (i == end) {
      break;
    }
    if (in[i] == '&' && size - i >= 6 && IsQuoteReference(in + i)) {
      out += '\'';
      i += 6;
    } else if (in[i] == '\r' && i + 1 < size && in[i + 1] == '\n') {
      ++i;  // the LF that follows ends the line
    } else {
      out += in[i++];
    }
  }
  return i;
}

// A UTF-16 document has no byte-wise lines or references; rewriting it would break it (an odd
// final LF makes it unreadable), so it is left as it is.
bool StartsAsUtf16(std::FILE* in) {
  unsigned char head[4] = {};
  std::size_t got = std::fread(head, 1, sizeof head, in);
  std::rewind(in);
  auto starts = [&](std::string_view signature) {
    return got >= signature.size() && std::memcmp(head, signature.data(), signature.size()) == 0;
  };
  using std::literals::operator""sv;
  return starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || starts("<\0?\0"sv) || starts("\0<\0?"sv);
}

void FixInto(std::FILE* in, const std::string& fileName, std::FILE* out,
             const std::string& outName) {
  std::vector<char> buffer(kBlock + kLookahead);
  std::string fixed;
  fixed.reserve(kBlock + kLookahead);
  std::size_t carried = 0;
  char last = '\n';
  for (;;) {
    std::size_t got = std::fread(buffer.data() + carried, 1, kBlock, in);
    if (std::ferror(in)) {
      throw std::system_error(errno, std::generic_category(), "cannot read " + fileName);
    }
    bool atEnd = got == 0;
    std::size_t size = carried + got;
    std::size_t end = atEnd ? size : (size > kLookahead ? size - kLookahead : 0);
    fixed.clear();
    std::size_t done = FixBlock(buffer.data(), end, size, fixed);
    WriteCFile(out, fixed.data(), fixed.size(), outName);
    if (!fixed.empty()) {
      last = fixed.back();
    }
    if (atEnd) {
      break;
    }
    carried = size - done;
    std::memmove(buffer.data(), buffer.data() + done, carried);
  }
  if (last != '\n') {
    WriteCFile(out, "\n", 1, outName);
  }
}

}  // namespace

void FixQuoteEntities(const std::string& fileName) {
  std::string fixedName = fileName + ".fixing";
  try {
    CFile in = OpenCFile(fileName, "rb");
    if (StartsAsUtf16(in.get())) {
      return;
    }
    CFile out = OpenCFile(fixedName, "wb");
    FixInto(in.get(), fileName, out.get(), fixedName);
    CloseCFile(std::move(out), fixedName);
    std::filesystem::rename(fixedName, fileName);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(fixedName, ignored);
    throw;
  }
}
