#include "reading/HTMLTag.h"

#include <algorithm>

#include <string>
#include <vector>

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

bool HasCrLf(std::string_view raw) {
  for (std::size_t cr = raw.find('\r'); cr != std::string_view::npos; cr = raw.find('\r', cr + 1)) {
    if (cr + 1 < raw.size() && raw[cr + 1] == '\n') {
      return true;
    }
  }
  return false;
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

void THTMLTag::Parse(std::string_view raw, TextArena& arena) {
  Raw = arena.Copy(raw);
  std::string copy;
  std::string_view work = Raw;
  if (HasCrLf(raw)) {
    copy = CrLfToSpace(raw);
    work = copy;
  }
  std::size_t pos = std::min(work.find(' '), work.size());
  Name = arena.CopyUpper(work.substr(0, pos));
  const bool comment = Name == "!--";
  // Kept between tags, so cutting parameters allocates nothing once they have grown.
  thread_local std::string p;
  thread_local std::vector<THTMLParam> params;
  params.clear();
  while (pos < work.size()) {
    CutParam(work, pos, p);
    if (comment) {
      TrimCommentParam(p);
    }
    if (!p.empty()) {
      params.emplace_back().Parse(p, arena);
    }
  }
  Params = arena.CopyArray(std::span<const THTMLParam>(params));
}
