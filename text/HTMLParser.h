#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/HTMLTag.h"
#include "text/HTMLText.h"
#include "text/PendingBytes.h"
#include "text/TextArena.h"

namespace lentix {

using THTMLElement = std::variant<THTMLTag, THTMLText>;

// Splits a fragment of HTML, however broken, into tags and cleaned text pieces in document order.
class THTMLParser {
 public:
  // Consumes text; a text piece or tag still open at its end waits for the next Scan or Finish.
  void Scan(std::string_view text);
  // Turns what is pending into a last element and resets the scanning state.
  void Finish();
  void ClearElements();
  // With a text, the parser keeps no elements and takes no copy of what it scans: each cleaned
  // text piece is appended to text as it ends and tags are dropped. nullptr keeps elements again.
  void SendTextTo(std::string* text);

  std::vector<THTMLElement> Elements;

 private:
  void Step(const char* at);  // the scanning rules for one byte
  void ReserveElements(std::string_view input);
  bool MayBecomeComment(char next) const;  // the tag may still become exactly "!--"
  void FlushText();
  void FlushTag();
  void Reset();

  PendingBytes TextBuffer;
  PendingBytes TagBuffer;  // without the opening "<"
  bool InTag = false;
  bool InComment = false;  // the tag began with "!--"
  bool InQuote = false;
  char QuoteChar = ' ';
  std::string* textSink_ = nullptr;
  TextArena arena_;  // the scanned texts and the elements' strings; released with the elements
};

}  // namespace lentix
