/*
 * Finds the first quote, apostrophe or angle bracket, or the first "<", in a byte range, and
 * counts "<" and ">" in a text. With SSE2 the scans test 16 bytes at a time, and a plain byte loop
 * finishes the remaining bytes, so both paths give the same result.
 */
#include "reading/ByteScan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr bool IsTagSignificant(char c) { return c == '"' || c == '\'' || c == '<' || c == '>'; }

}  // namespace

const char* FindTagSignificant(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i apostrophe = _mm_set1_epi8('\'');
  const __m128i less = _mm_set1_epi8('<');
  const __m128i greater = _mm_set1_epi8('>');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, apostrophe)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, greater)));
    // Bit i of the mask is set when byte i of the block matched, so the lowest set bit is the
    // first hit: a mask of 0b1000 gives p + 3.
    if (const int mask = _mm_movemask_epi8(found); mask != 0) {
      return p + std::countr_zero(static_cast<unsigned>(mask));
    }
  }
#endif
  while (p != end && !IsTagSignificant(*p)) {
    ++p;
  }
  return p;
}

const char* FindLessThan(const char* p, const char* end) {
  // end stands for "no hit", as in the other scan.
  const void* found = std::memchr(p, '<', end - p);
  return found != nullptr ? static_cast<const char*>(found) : end;
}

AngleCounts CountAngles(std::string_view text) {
  AngleCounts counts;
  const char* p = text.data();
  const char* const end = p + text.size();
#if defined(__SSE2__)
  const __m128i less = _mm_set1_epi8('<');
  const __m128i greater = _mm_set1_epi8('>');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The popcount of the mask counts the matching bytes among these 16.
    counts.less +=
        std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, less))));
    counts.greater +=
        std::popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, greater))));
  }
#endif
  for (; p != end; ++p) {
    counts.less += *p == '<' ? 1 : 0;
    counts.greater += *p == '>' ? 1 : 0;
  }
  return counts;
}
