/*
 * Finds and counts the bytes a tag and text scanner stops at, sixteen bytes at a time with SSE2
 * where the compiler targets it, and byte by byte for the tail or without SSE2; both paths give
 * the same results.
 */
#include "text/ByteScan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lentix {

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
    // Each set bit of the mask marks a matching byte and the lowest set bit is the earliest, so a
    // mask of 0b100100 gives p + 2.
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
  // memchr gives the first '<' directly; a null result means the range holds none, which maps to
  // end.
  const void* found = std::memchr(p, '<', end - p);
  return found != nullptr ? static_cast<const char*>(found) : end;
}

#if defined(__SSE2__)
namespace {

// The sum of the 16 byte counters in counters.
std::size_t SumBytes(__m128i counters) {
  // _mm_sad_epu8 against zero adds each half's eight bytes into a 64-bit lane; the two lane sums
  // together give all sixteen counters.
  const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

}  // namespace
#endif

AngleCounts CountAngles(std::string_view text) {
  AngleCounts counts;
  const char* p = text.data();
  const char* const end = p + text.size();
#if defined(__SSE2__)
  const __m128i less = _mm_set1_epi8('<');
  const __m128i greater = _mm_set1_epi8('>');
  while (end - p >= 16) {
    // Byte counters take at most 255 blocks before they are summed.
    __m128i lessCounters = _mm_setzero_si128();
    __m128i greaterCounters = _mm_setzero_si128();
    // A compare yields 0xFF, minus one, for a match, so subtracting it adds one to that byte's
    // counter; stopping at 255 blocks keeps each 8-bit counter from wrapping.
    for (int block = 0; block < 255 && end - p >= 16; ++block, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      lessCounters = _mm_sub_epi8(lessCounters, _mm_cmpeq_epi8(bytes, less));
      greaterCounters = _mm_sub_epi8(greaterCounters, _mm_cmpeq_epi8(bytes, greater));
    }
    counts.less += SumBytes(lessCounters);
    counts.greater += SumBytes(greaterCounters);
  }
#endif
  for (; p != end; ++p) {
    counts.less += *p == '<' ? 1 : 0;
    counts.greater += *p == '>' ? 1 : 0;
  }
  return counts;
}

}  // namespace lentix
