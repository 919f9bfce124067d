/*
 * A slow reference converter. A byte scanner splits HTML into text and tag elements, and each tag
 * is taken apart into a name and parameters by repeated string edits. Each text element is cleaned
 * in stages: it is decoded to code points, leading CR LF pairs are stripped, double spaces are
 * collapsed, and references are decoded through CharTable and EntityTable before the text is
 * re-encoded. Elements runs one Scan and then Finish. HtmlToText joins the cleaned text of the
 * text elements and drops the tags.
 */
#include "ReferenceHtml.h"

#include "text/CharTable.h"
#include "text/EntityTable.h"

namespace lentix::test {

namespace reference {
namespace {

// The text cleaning works on characters, as the single-byte code page did; here a character is a
// Unicode code point, and a byte that is not valid UTF-8 stands for itself (0x110000 + byte).
using Chars = std::u32string;
// Every value from here up lies beyond U+10FFFF, so an invalid byte b is held as 0x110000 + b and
// cannot collide with a real character. For example, a lone 0xC3 becomes 0x1100C3, and Encode
// writes it back as the byte 0xC3.
constexpr char32_t kRawByte = 0x110000;

Chars Decode(std::string_view bytes) {
  Chars chars;
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = bytes[i];
    // Lead bytes 0x80 to 0xC1 and 0xF5 and above get length 0. Those are continuation bytes,
    // overlong two-byte leads and leads past the Unicode range, and each is kept as a raw byte.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    // A sequence cut off by the end of the input is invalid. For "\xE2\x82" at the end, length 3
    // does not fit, so both bytes become raw characters one at a time.
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      unsigned char next = bytes[i + k];
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters either.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by the sequence length. For length 0 the value of c does not matter,
    // because valid is already false.
    valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
    if (valid) {
      chars += c;
      i += length;
    } else {
      // Only the lead byte is consumed, so the bytes after it are tried again as leads of their
      // own.
      chars += kRawByte + lead;
      ++i;
    }
  }
  return chars;
}

// This is the inverse of Decode. Raw-byte values go back out as their single byte, and real code
// points are written as UTF-8 of one to four bytes.
std::string Encode(const Chars& chars) {
  std::string bytes;
  for (char32_t c : chars) {
    if (c >= kRawByte) {
      bytes += static_cast<char>(c - kRawByte);
    } else if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// Only for ASCII text: each byte becomes the code point of the same value.
Chars Widen(std::string_view ascii) { return Chars(ascii.begin(), ascii.end()); }

// Reads digits as a number in base; false when they are empty or hold anything but digits.
bool ReadNumber(const Chars& digits, int base, long& n) {
  if (digits.empty()) {
    return false;
  }
  n = 0;
  for (char32_t c : digits) {
    int d = c >= '0' && c <= '9'   ? int(c - '0')
            : c >= 'a' && c <= 'f' ? int(c - 'a' + 10)
            : c >= 'A' && c <= 'F' ? int(c - 'A' + 10)
                                   : 99;
    if (d >= base) {
      return false;
    }
    n = n * base + d;
  }
  return true;
}

// Decodes references in place in one left-to-right pass. A '&' starts a reference, and a later '&'
// restarts it. Spaces are never collected, and the reference ends at ';', at a space, or at the
// last character. After each replacement or miss, i is moved back so that the scan resumes at the
// right place.
void DecodeReferences(Chars& copy) {
  bool collecting = false;
  long s = 0;
  Chars r;
  for (long i = 0; i < long(copy.size()); ++i) {
    if (copy[i] == '&') {
      s = i;
      collecting = true;
      r.clear();
    }
    if (collecting && copy[i] != ' ') {
      r += copy[i];
    }
    if (collecting && (copy[i] == ';' || copy[i] == ' ' || i == long(copy.size()) - 1)) {
      const std::size_t length = r.size();
      if (length > 2 && r[1] == '#') {
        Chars d = r.substr(2);
        if (!d.empty() && d.back() == ';') {
          d.pop_back();
        }
        if (!d.empty()) {
          long n = 0;
          bool hex = d[0] == 'x' || d[0] == 'X';
          bool read = hex ? ReadNumber(d.substr(1), 16, n) : ReadNumber(d, 10, n);
          // Codes beyond the table's 256 entries stay as written.
          if (d.size() <= 3 && read && n >= 0 && n <= 255) {
            copy.replace(s, length, 1, CharTable[n]);
            // The loop's ++i then continues just after the single inserted character.
            i = s;
          }
        }
      } else {
        if (r.back() != ';') {
          r += ';';
        }
        bool matched = false;
        for (const EntityPair& entity : EntityTable) {
          if (r == Widen(entity.name)) {
            // A name is replaced by its numeric form, for example "&amp;" by "&#38;". The length
            // is taken before ';' was appended, so a missing ';' or a space after the name is not
            // swallowed.
            copy.replace(s, length, Widen(entity.numeric));
            // Setting i to s - 1 makes the ++i land on the inserted '&', so the numeric form is
            // decoded next. This is why i is signed: with s = 0, i becomes -1. Because the
            // inserted '&' is not found again, decoding goes one level deep only: "&amp;lt;" gives
            // "&lt;".
            i = s - 1;
            matched = true;
            break;
          }
        }
        if (!matched) {
          // On a miss the scan resumes just after the '&'.
          i = s;
        }
      }
      collecting = false;
    }
  }
}

std::string CleanText(std::string_view raw) {
  Chars copy = Decode(raw);
  // Only CR LF pairs at the very start are removed. Line breaks inside the text and at its end are
  // kept.
  while (copy.size() >= 2 && copy[0] == '\r' && copy[1] == '\n') {
    copy.erase(0, 2);
  }
  // Runs of U+0020 shrink to one space before references are decoded. As a result, spaces from
  // "&nbsp;" survive ("a &nbsp; b" gives "a   b"), and tabs are never touched.
  for (std::size_t at = copy.find(U"  "); at != Chars::npos; at = copy.find(U"  ")) {
    copy.erase(at, 1);
  }
  DecodeReferences(copy);
  return Encode(copy);
}

// Uppercases ASCII letters only. Other bytes, including UTF-8, pass through.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = char(c - 32);
    }
  }
  return text;
}

// The key is the text before the first '=', uppercased. One pair of matching outer quotes is
// removed from the value. Without an '=', the whole text is the key and the value is empty. For
// example, "href=\"x y\"" gives HREF and x y.
ElementRecord::Param ParseParam(const std::string& raw) {
  std::string key = raw;
  std::string value;
  std::size_t equals = raw.find('=');
  if (equals != std::string::npos) {
    value = raw.substr(equals + 1);
    key = raw.substr(0, equals);
    if (value.size() > 1 && ((value.front() == '"' && value.back() == '"') ||
                             (value.front() == '\'' && value.back() == '\''))) {
      value = value.substr(1, value.size() - 2);
    }
  }
  return {raw, Upper(key), value};
}

ElementRecord ParseTag(const std::string& raw) {
  ElementRecord tag{true, raw, "", {}};
  std::string copy = raw;
  for (std::size_t at = copy.find("\r\n"); at != std::string::npos; at = copy.find("\r\n")) {
    // The '\r' is removed and the '\n', now at the same index, becomes a space, so each CR LF
    // becomes one space.
    copy.erase(at, 1);
    copy[at] = ' ';
  }
  // The name runs up to the first space. The rest, with that leading space, feeds the parameter
  // loop.
  std::size_t space = copy.find(' ');
  tag.nameOrText = Upper(copy.substr(0, space));
  copy.erase(0, space == std::string::npos ? copy.size() : space);
  while (!copy.empty()) {
    std::string p;
    char q = 0;
    // A space before '=' only marks seenSpace. After that, a plain character or a quote with no
    // '=' seen starts the next parameter. A value runs up to the next space unless it is quoted.
    // For example, " alt = 'z'" first yields an empty piece, which is skipped, and then "alt='z'".
    bool seenSpace = false, seenEquals = false, inValue = false;
    while (!copy.empty()) {
      char c = copy[0];
      if (q != 0) {
        p += c;
        copy.erase(0, 1);
        if (c == q) {
          break;
        }
      } else if (c == ' ') {
        copy.erase(0, 1);
        if (inValue) {
          break;
        }
        seenSpace = true;
      } else if (c == '"' || c == '\'') {
        if (!seenEquals && seenSpace) {
          break;
        }
        q = c;
        p += c;
        copy.erase(0, 1);
      } else if (c == '=') {
        seenEquals = true;
        p += c;
        copy.erase(0, 1);
      } else if (seenEquals) {
        inValue = true;
        p += c;
        copy.erase(0, 1);
      } else if (seenSpace) {
        break;
      } else {
        p += c;
        copy.erase(0, 1);
      }
    }
    // In a comment tag, a "//--" piece is dropped and a trailing "--" is cut off, so "<!-- x -->"
    // keeps only the parameter "x".
    if (tag.nameOrText == "!--") {
      if (p == "//--") {
        p.clear();
      } else if (p.size() >= 2 && p.substr(p.size() - 2) == "--") {
        p.erase(p.size() - 2);
      }
    }
    if (!p.empty()) {
      tag.params.push_back(ParseParam(p));
    }
  }
  return tag;
}

// State lasts across Scan calls, so input may arrive in pieces. Quotes are tracked only inside
// tags that are not comments, and a quoted '>' does not close a tag. A comment closes only at a
// '>' that follows "--".
struct Scanner {
  std::vector<ElementRecord> elements;
  std::string textBuffer, tagBuffer;
  bool inTag = false, inComment = false, inQuote = false;
  char quoteChar = ' ';

  void FlushText() {
    // Inside a tag the pending text was already flushed when the '<' was seen, so there is nothing
    // to flush.
    if (inTag || textBuffer.empty()) {
      return;
    }
    elements.push_back({false, textBuffer, CleanText(textBuffer), {}});
    textBuffer.clear();
  }
  void FlushTag() {
    inTag = false;
    inComment = false;
    elements.push_back(ParseTag(tagBuffer));
    tagBuffer.clear();
  }
  void Scan(std::string_view text) {
    for (char c : text) {
      if (inTag && !inComment && (c == '"' || c == '\'')) {
        if (!inQuote) {
          inQuote = true;
          quoteChar = c;
        } else if (c == quoteChar) {
          inQuote = false;
        }
      }
      if (c == '<' && !inQuote) {
        FlushText();
        inTag = true;
      } else if (c == '>' && !inQuote && inTag && !inComment) {
        FlushTag();
      } else if (c == '>' && !inQuote && inTag && tagBuffer.size() > 1 &&
                 tagBuffer.substr(tagBuffer.size() - 2) == "--") {
        FlushTag();
      } else if (inTag) {
        tagBuffer += c;
        // A tag is a comment only when its buffer starts with exactly "!--".
        if (tagBuffer == "!--") {
          inComment = true;
        }
      } else {
        textBuffer += c;
      }
    }
  }
  // An unclosed tag that has content becomes a tag element, and pending text is flushed. The state
  // is then reset so the next Scan starts clean.
  void Finish() {
    if (inTag && !tagBuffer.empty()) {
      FlushTag();
    }
    if (!inTag && !textBuffer.empty()) {
      FlushText();
    }
    textBuffer.clear();
    tagBuffer.clear();
    inTag = inComment = inQuote = false;
    quoteChar = ' ';
  }
};

}  // namespace

std::vector<ElementRecord> Elements(std::string_view html) {
  Scanner scanner;
  scanner.Scan(html);
  scanner.Finish();
  return scanner.elements;
}

std::string HtmlToText(std::string_view html) {
  std::string text;
  // Only text elements contribute their cleaned text. Tags add nothing.
  for (const ElementRecord& e : Elements(html)) {
    if (!e.tag) {
      text += e.nameOrText;
    }
  }
  return text;
}

}  // namespace reference

}  // namespace lentix::test
