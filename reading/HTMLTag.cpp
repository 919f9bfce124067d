#include "reading/HTMLTag.h"

#include <algorithm>
#include <string>
#include <vector>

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

// One parameter cut from a tag: its bytes, written to a buffer, and where they stand in the tag
// when they stand there side by side (no space inside them was dropped).
struct CutParam {
  std::string_view bytes;
  std::size_t first = 0;
  bool contiguous = true;
};

// Cuts one parameter from rest, from position pos on, into out (room for the rest): spaces
// separate parameters, spaces around "=" vanish, a quoted stretch keeps its spaces and quotes and
// ends the parameter, an unquoted value ends at a space.
CutParam Cut(std::string_view rest, std::size_t& pos, char* out) {
  char* o = out;
  std::size_t first = rest.size();
  std::size_t next = rest.size();  // the position after the last byte taken
  auto take = [&](std::size_t from, std::size_t to) {
    first = o == out ? from : first;
    o = std::copy(rest.begin() + from, rest.begin() + to, o);
    next = to;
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
      take(pos, stop);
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
      take(pos, pos + 1);
      ++pos;
    }
  }
  const std::size_t length = o - out;
  return {{out, length}, first, length == 0 || next - first == length};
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
  // Kept between tags, so cutting parameters allocates nothing once they have grown.
  thread_local std::string buffer;
  thread_local std::vector<THTMLParam> params;
  buffer.resize(std::max(buffer.size(), work.size()));
  params.clear();
  while (pos < work.size()) {
    CutParam p = Cut(work, pos, buffer.data());
    if (comment) {
      p.bytes = TrimCommentParam(p.bytes);
    }
    if (!p.bytes.empty()) {
      // A parameter standing as such in the tag is a view of it, as the tag's bytes are.
      params.emplace_back().Parse(
          p.contiguous ? work.substr(p.first, p.bytes.size()) : arena.Copy(p.bytes), arena);
    }
  }
  Params = arena.CopyArray(std::span<const THTMLParam>(params));
}
