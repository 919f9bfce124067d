#include "feeds/QuoteEntityFixer.h"

#include <algorithm>
#include <cstring>

#include "feeds/CFile.h"

namespace lentix {

namespace {

// Bytes kept back at the end of a piece so that a reference or a CR LF is never cut in two.
constexpr std::size_t kLookahead = 5;
constexpr std::size_t kUtf16Head = 4;
// Fixed bytes are written in pieces of about this size: fewer, larger writes.
constexpr std::size_t kOutputBlock = 1 << 18;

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

}  // namespace

bool StartsAsUtf16(std::string_view head) {
  using std::literals::operator""sv;
  auto starts = [&](std::string_view signature) { return head.starts_with(signature); };
  return starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || starts("<\0?\0"sv) || starts("\0<\0?"sv);
}

QuoteEntityFixer::QuoteEntityFixer(std::FILE* out, std::string outName)
    : out_(out), outName_(std::move(outName)) {
  fixed_.reserve(kOutputBlock);
}

void QuoteEntityFixer::Write(const char* bytes, std::size_t size) {
  pending_.append(bytes, size);
  if (mode_ == Mode::Undecided) {
    if (pending_.size() < kUtf16Head) {
      return;
    }
    mode_ = StartsAsUtf16(pending_) ? Mode::Copy : Mode::Fix;
  }
  if (mode_ == Mode::Copy) {
    Emit(pending_);
    pending_.clear();
  } else {
    Fix(false);
  }
}

void QuoteEntityFixer::Finish() {
  if (mode_ == Mode::Undecided) {
    mode_ = StartsAsUtf16(pending_) ? Mode::Copy : Mode::Fix;
  }
  if (mode_ == Mode::Copy) {
    Emit(pending_);
  } else {
    Fix(true);
    if (last_ != '\n') {
      fixed_ += '\n';
    }
    Emit(fixed_);
    fixed_.clear();
  }
  pending_.clear();
}

void QuoteEntityFixer::Fix(bool atEnd) {
  std::size_t size = pending_.size();
  std::size_t end = atEnd ? size : (size > kLookahead ? size - kLookahead : 0);
  // Written out before it would outgrow its block (the fixed bytes are never more than the input).
  if (fixed_.size() + end > kOutputBlock) {
    Emit(fixed_);
    fixed_.clear();
  }
  std::size_t done = FixBlock(pending_.data(), end, size, fixed_);
  if (!fixed_.empty()) {
    last_ = fixed_.back();
  }
  pending_.erase(0, done);
}

void QuoteEntityFixer::Emit(const std::string& bytes) {
  WriteCFile(out_, bytes.data(), bytes.size(), outName_);
}

}  // namespace lentix
