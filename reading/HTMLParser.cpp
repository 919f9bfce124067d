#include "reading/HTMLParser.h"

#include <cstring>

namespace {

// Bytes that can change the scanner's state inside a tag; any other byte is simply collected.
constexpr bool IsTagSignificant(char c) { return c == '"' || c == '\'' || c == '<' || c == '>'; }

// Once a tag holds three bytes that are not "!--", it can no longer become a comment.
constexpr std::size_t kCommentOpenerLength = 3;

}  // namespace

void THTMLParser::Scan(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // Runs of bytes that Step would only append are taken in one go.
    if (!InTag) {
      const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
      const char* stop = lt != nullptr ? lt : end;
      TextBuffer.append(p, stop);
      p = stop;
    } else if (TagBuffer.size() >= kCommentOpenerLength) {
      const char* stop = p;
      while (stop != end && !IsTagSignificant(*stop)) {
        ++stop;
      }
      TagBuffer.append(p, stop);
      p = stop;
    }
    if (p != end) {
      Step(*p++);
    }
  }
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
  Elements.emplace_back(std::in_place_type<THTMLText>);
  std::get<THTMLText>(Elements.back()).Parse(TextBuffer, arena_);
  TextBuffer.clear();
}

void THTMLParser::FlushTag() {
  InTag = false;
  InComment = false;
  Elements.emplace_back(std::in_place_type<THTMLTag>);
  std::get<THTMLTag>(Elements.back()).Parse(TagBuffer, arena_);
  TagBuffer.clear();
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
