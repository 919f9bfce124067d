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

// Cuts one parameter from rest, from position pos on, into out (room for the rest) and returns
// its length: spaces separate parameters, spaces around "=" vanish, a quoted stretch keeps its
// spaces and quotes and ends the parameter, an unquoted value ends at a space.
std::size_t CutParam(std::string_view rest, std::size_t& pos, char* out) {
  char* o = out;
  bool seenSpace = false;
  bool seenEquals = false;
  bool inValue = false;
  while (pos < rest.size()) {
    const char c = rest[pos];
    if (c == ' ') {
      ++pos;
      if (inValue) {
        break;
      }
      seenSpace = true;
    } else if (IsQuote(c)) {
      if (!seenEquals && seenSpace) {
        break;
      }
      const std::size_t close = rest.find(c, pos + 1);
      const std::size_t stop = close == std::string_view::npos ? rest.size() : close + 1;
      o = std::copy(rest.begin() + pos, rest.begin() + stop, o);
      pos = stop;
      break;
    } else if (seenSpace && !seenEquals && c != '=') {
      break;
    } else {
      if (c == '=') {
        seenEquals = true;
      } else if (seenEquals) {
        inValue = true;
      }
      *o++ = c;
      ++pos;
    }
  }
  return o - out;
}

// Comment parameters lose the closing "--" (and a script's "//--").
std::string_view TrimCommentParam(std::string_view p) {
  if (p == "//--") {
    return {};
  }
  if (p.size() >= 2 && p.ends_with("--")) {
    p.remove_suffix(2);
  }
  return p;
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
  thread_local std::string buffer;
  thread_local std::vector<THTMLParam> params;
  buffer.resize(std::max(buffer.size(), work.size()));
  params.clear();
  while (pos < work.size()) {
    std::string_view p(buffer.data(), CutParam(work, pos, buffer.data()));
    if (comment) {
      p = TrimCommentParam(p);
    }
    if (!p.empty()) {
      params.emplace_back().Parse(p, arena);
    }
  }
  Params = arena.CopyArray(std::span<const THTMLParam>(params));
}
