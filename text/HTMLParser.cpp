#include "text/HTMLParser.h"

#include <algorithm>

#include "text/ByteScan.h"
#include "text/TextCleaning.h"

namespace lentix {

void THTMLParser::Scan(std::string_view text) {
  // The elements' raw bytes are views of the copy; a text sink needs none.
  const std::string_view input = textSink_ != nullptr ? text : arena_.Copy(text);
  if (textSink_ == nullptr) {
    ReserveElements(input);
  }
  const char* p = input.data();
  const char* const end = p + input.size();
  while (p != end) {
    // Runs of bytes that Step would only collect are taken in one go.
    if (!InTag) {
      const char* stop = FindLessThan(p, end);
      TextBuffer.Append(p, stop);
      p = stop;
    } else if (!MayBecomeComment(*p)) {
      const char* stop = FindTagSignificant(p, end);
      TagBuffer.Append(p, stop);
      p = stop;
      while (p != end && *p == '<' && !InQuote) {
        ++p;  // dropped, as Step would
      }
    }
    if (p != end) {
      Step(p++);
    }
  }
  if (textSink_ != nullptr) {
    // What is pending must outlive the caller's text.
    TextBuffer.Own();
    TagBuffer.Own();
  }
}

void THTMLParser::SendTextTo(std::string* text) { textSink_ = text; }

// Each tag takes a "<" and, but for one left open at the end, a ">"; at most one text piece
// stands before each tag and one after the last. Reserving that many at once spares large texts
// the moves of a growing list.
void THTMLParser::ReserveElements(std::string_view input) {
  const AngleCounts angles = CountAngles(input);
  const std::size_t tags = std::min(angles.less, angles.greater + 1) + (InTag ? 1 : 0);
  const std::size_t needed = Elements.size() + 2 * tags + 1;
  if (needed > Elements.capacity()) {
    Elements.reserve(std::max(needed, 2 * Elements.capacity()));
  }
}

bool THTMLParser::MayBecomeComment(char next) const {
  const std::string_view tag = TagBuffer.View();
  return !InComment && tag.size() < 3 && (tag.empty() ? next : tag[0]) == '!';
}

void THTMLParser::Step(const char* at) {
  const char c = *at;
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
    if (!InComment || (TagBuffer.View().size() > 1 && TagBuffer.View().ends_with("--"))) {
      FlushTag();
      return;
    }
  }
  if (InTag) {
    TagBuffer.Append(at, at + 1);
    if (TagBuffer.View() == "!--") {
      InComment = true;
    }
  } else {
    TextBuffer.Append(at, at + 1);
  }
}

void THTMLParser::FlushText() {
  if (InTag || TextBuffer.Empty()) {
    return;
  }
  if (textSink_ != nullptr) {
    const std::string_view raw = TextBuffer.View();
    const std::size_t start = textSink_->size();
    textSink_->resize(start + raw.size());  // cleaning never lengthens a text
    textSink_->resize(start + CleanText(raw, textSink_->data() + start));
  } else {
    Elements.emplace_back(std::in_place_type<THTMLText>);
    std::get<THTMLText>(Elements.back()).Parse(TextBuffer.Kept(arena_), arena_);
  }
  TextBuffer.Clear();
}

void THTMLParser::FlushTag() {
  InTag = false;
  InComment = false;
  if (textSink_ == nullptr) {
    Elements.emplace_back(std::in_place_type<THTMLTag>);
    std::get<THTMLTag>(Elements.back()).Parse(TagBuffer.Kept(arena_), arena_);
  }
  TagBuffer.Clear();
}

void THTMLParser::Finish() {
  if (InTag && !TagBuffer.Empty()) {
    FlushTag();
  }
  if (!InTag && !TextBuffer.Empty()) {
    FlushText();
  }
  Reset();
}

void THTMLParser::Reset() {
  TextBuffer.Clear();
  TagBuffer.Clear();
  InTag = false;
  InComment = false;
  InQuote = false;
  QuoteChar = ' ';
}

void THTMLParser::ClearElements() {
  Elements.clear();
  // What is pending survives, as the scanned texts it lies in go.
  TextBuffer.Own();
  TagBuffer.Own();
  arena_.Release();
}

}  // namespace lentix
