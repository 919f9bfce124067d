#include "text/HTMLTag.h"

#include <algorithm>

namespace lentix {

namespace {

bool HasCrLf(std::string_view raw) {
  for (std::size_t cr = raw.find('\r'); cr != std::string_view::npos; cr = raw.find('\r', cr + 1)) {
    if (cr + 1 < raw.size() && raw[cr + 1] == '\n') {
      return true;
    }
  }
  return false;
}

// raw with every CR LF pair made one space, in the arena.
std::string_view CrLfToSpace(std::string_view raw, TextArena& arena) {
  char* copy = arena.Allocate(raw.size());
  char* o = copy;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const bool pair = raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n';
    *o++ = pair ? ' ' : raw[i];
    i += pair ? 1 : 0;
  }
  return {copy, static_cast<std::size_t>(o - copy)};
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Where one parameter stands in the tag: from first to next, with the spaces in between dropped
// when spaced is set. Only the spaces before its closing quoted stretch can be dropped.
struct ParamSpan {
  std::size_t first = 0;
  std::size_t next = 0;
  bool spaced = false;
};

// Cuts one parameter from rest, from position pos on: spaces separate parameters, spaces around
// "=" vanish, a quoted stretch keeps its spaces and quotes and ends the parameter, an unquoted
// value ends at a space.
ParamSpan Cut(std::string_view rest, std::size_t& pos) {
  ParamSpan span{pos, pos, false};
  bool taken = false;
  auto take = [&](std::size_t to) {
    span.spaced = span.spaced || (taken && pos != span.next);
    span.first = taken ? span.first : pos;
    span.next = to;
    taken = true;
  };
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
      take(stop);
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
      take(pos + 1);
      ++pos;
    }
  }
  return span;
}

// The parameter's bytes: a view of the tag, or a copy without the dropped spaces.
std::string_view ParamBytes(std::string_view work, ParamSpan span, TextArena& arena) {
  const std::string_view bytes = work.substr(span.first, span.next - span.first);
  if (!span.spaced) {
    return bytes;
  }
  char* copy = arena.Allocate(bytes.size());
  char* o = copy;
  bool quoted = false;
  for (char c : bytes) {
    quoted = quoted || IsQuote(c);
    if (quoted || c != ' ') {
      *o++ = c;
    }
  }
  return {copy, static_cast<std::size_t>(o - copy)};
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
  Raw = raw;
  const std::string_view work = HasCrLf(raw) ? CrLfToSpace(raw, arena) : raw;
  std::size_t pos = std::min(work.find(' '), work.size());
  Name = arena.Upper(work.substr(0, pos));
  const bool comment = Name == "!--";
  TextArena::GrowingArray<THTMLParam> params(arena);
  while (pos < work.size()) {
    std::string_view p = ParamBytes(work, Cut(work, pos), arena);
    if (comment) {
      p = TrimCommentParam(p);
    }
    if (!p.empty()) {
      params.Add().Parse(p, arena);
    }
  }
  Params = params.Items();
}

}  // namespace lentix
