#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "reading/HTMLTag.h"
#include "reading/HTMLText.h"

using THTMLElement = std::variant<THTMLTag, THTMLText>;

// Splits a fragment of HTML, however broken, into tags and cleaned text pieces in document order.
class THTMLParser {
 public:
  // Consumes text; a text piece or tag still open at its end waits for the next Scan or Finish.
  void Scan(std::string_view text);
  // Turns what is pending into a last element and resets the scanning state.
  void Finish();
  void ClearElements();

  std::vector<THTMLElement> Elements;

 private:
  void Step(char c);                       // the scanning rules for one byte
  bool MayBecomeComment(char next) const;  // the tag may still become exactly "!--"
  void FlushText();
  void FlushTag();
  void AppendText(std::string_view raw);
  void CloseTag(std::string_view raw);
  void Reset();

  std::string TextBuffer;
  std::string TagBuffer;  // without the opening "<"
  bool InTag = false;
  bool InComment = false;  // the tag began with "!--"
  bool InQuote = false;
  char QuoteChar = ' ';
  TextArena arena_;  // the elements' strings, released when the elements are cleared
};
