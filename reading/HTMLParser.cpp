#include "reading/HTMLParser.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes that can change the scanner's state inside a tag; any other byte is simply collected.
constexpr bool IsTagSignificant(char c) { return c == '"' || c == '\'' || c == '<' || c == '>'; }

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
    if (const int mask = _mm_movemask_epi8(found); mask != 0) {
      return p + __builtin_ctz(mask);
    }
  }
#endif
  while (p != end && !IsTagSignificant(*p)) {
    ++p;
  }
  return p;
}

const char* FindLessThan(const char* p, const char* end) {
  const void* found = std::memchr(p, '<', end - p);
  return found != nullptr ? static_cast<const char*>(found) : end;
}

}  // namespace

void THTMLParser::Scan(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // Runs of bytes that Step would only collect are taken in one go, and a piece that lies whole
    // in this text becomes its element without passing through a buffer.
    if (!InTag) {
      const char* stop = FindLessThan(p, end);
      if (stop != end && TextBuffer.empty()) {
        if (stop != p) {
          AppendText({p, stop});
        }
      } else {
        TextBuffer.append(p, stop);
      }
      p = stop;
    } else if (!MayBecomeComment(*p)) {
      const char* stop = FindTagSignificant(p, end);
      // An empty buffer means no quote or comment is open, so this ">" ends the tag.
      if (stop != end && *stop == '>' && TagBuffer.empty()) {
        CloseTag({p, stop});
        p = stop + 1;
        continue;
      }
      TagBuffer.append(p, stop);
      p = stop;
      while (p != end && *p == '<' && !InQuote) {
        ++p;  // dropped, as Step would
      }
    }
    if (p != end) {
      Step(*p++);
    }
  }
}

bool THTMLParser::MayBecomeComment(char next) const {
  return !InComment && TagBuffer.size() < 3 && (TagBuffer.empty() ? next : TagBuffer[0]) == '!';
}

void THTMLParser::Step(char c) {
  if (InTag && !InComment && (c == '"' || c == '\'')) {
    if (!InQuote) {
      InQuote = true;
      QuoteChar = c;
    } else if (c == QuoteChar) {
      InQuote = false;
    }
  }
  if (c == '<' && !InQuote) {
    FlushText();
    InTag = true;  // inside a tag or a comment this "<" is dropped
    return;
  }
  if (c == '>' && !InQuote && InTag) {
    if (!InComment || (TagBuffer.size() > 1 && TagBuffer.ends_with("--"))) {
      FlushTag();
      return;
    }
  }
  if (InTag) {
    TagBuffer += c;
    if (TagBuffer.size() == 3 && TagBuffer == "!--") {
      InComment = true;
    }
  } else {
    TextBuffer += c;
  }
}

void THTMLParser::FlushText() {
  if (InTag || TextBuffer.empty()) {
    return;
  }
  AppendText(TextBuffer);
  TextBuffer.clear();
}

void THTMLParser::AppendText(std::string_view raw) {
  Elements.emplace_back(std::in_place_type<THTMLText>);
  std::get<THTMLText>(Elements.back()).Parse(raw, arena_);
}

void THTMLParser::FlushTag() {
  CloseTag(TagBuffer);
  TagBuffer.clear();
}

void THTMLParser::CloseTag(std::string_view raw) {
  InTag = false;
  InComment = false;
  Elements.emplace_back(std::in_place_type<THTMLTag>);
  std::get<THTMLTag>(Elements.back()).Parse(raw, arena_);
}

void THTMLParser::Finish() {
  if (InTag && !TagBuffer.empty()) {
    FlushTag();
  }
  if (!InTag && !TextBuffer.empty()) {
    FlushText();
  }
  Reset();
}

void THTMLParser::Reset() {
  TextBuffer.clear();
  TagBuffer.clear();
  InTag = false;
  InComment = false;
  InQuote = false;
  QuoteChar = ' ';
}

void THTMLParser::ClearElements() {
  Elements.clear();
  arena_.Release();
}
