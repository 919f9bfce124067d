#include "reading/HTMLTag.h"

#include <algorithm>

#include "reading/AsciiUpper.h"

namespace {

std::string CrLfToSpace(std::string_view raw) {
  std::string copy;
  copy.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      copy += ' ';
      ++i;
    } else {
      copy += raw[i];
    }
  }
  return copy;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Cuts one parameter from rest (from position pos on) into p: spaces separate parameters, spaces
// around "=" vanish, a quoted stretch keeps its spaces and quotes, an unquoted value ends at a
// space.
void CutParam(std::string_view rest, std::size_t& pos, std::string& p) {
  p.clear();
  char quote = 0;
  bool seenSpace = false;
  bool seenEquals = false;
  bool inValue = false;
  while (pos < rest.size()) {
    char c = rest[pos];
    if (quote != 0) {
      p += c;
      ++pos;
      if (c == quote) {
        return;
      }
    } else if (c == ' ') {
      ++pos;
      if (inValue) {
        return;
      }
      seenSpace = true;
    } else if (IsQuote(c)) {
      if (!seenEquals && seenSpace) {
        return;
      }
      quote = c;
      p += c;
      ++pos;
    } else if (c == '=') {
      seenEquals = true;
      p += c;
      ++pos;
    } else if (seenEquals) {
      inValue = true;
      p += c;
      ++pos;
    } else if (seenSpace) {
      return;
    } else {
      p += c;
      ++pos;
    }
  }
}

// Comment parameters lose the closing "--" (and a script's "//--").
void TrimCommentParam(std::string& p) {
  if (p == "//--") {
    p.clear();
  } else if (p.size() >= 2 && p.ends_with("--")) {
    p.resize(p.size() - 2);
  }
}

}  // namespace

void THTMLTag::Parse(std::string_view raw) {
  Raw = raw;
  Params.clear();
  std::string copy;
  std::string_view work = raw;
  if (raw.find("\r\n") != std::string_view::npos) {
    copy = CrLfToSpace(raw);
    work = copy;
  }
  std::size_t pos = std::min(work.find(' '), work.size());
  Name = AsciiUpper(work.substr(0, pos));
  const bool comment = Name == "!--";
  std::string p;
  while (pos < work.size()) {
    CutParam(work, pos, p);
    if (comment) {
      TrimCommentParam(p);
    }
    if (!p.empty()) {
      Params.emplace_back().Parse(p);
    }
  }
}
