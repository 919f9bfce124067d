#include "server/text/TextRepair.h"

#include "text/CharTable.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

// The byte whose Windows-1252 character is `code`, or -1.
int Windows1252Byte(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
    return static_cast<int>(code);
  }
  if (code >= 0x80 && code < 0xA0) {
    return static_cast<int>(code);  // a C1 control: its own byte
  }
  for (int byte = 0x80; byte < 0xA0; ++byte) {
    if (CharTable[byte] == code) {
      return byte;
    }
  }
  return -1;
}

size_t SequenceLengthOfLead(int byte) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    return 2;
  }
  if (byte >= 0xE0 && byte <= 0xEF) {
    return 3;
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return 4;
  }
  return 0;
}

constexpr int kMostPasses = 3;

bool UnambiguousLead(int byte, size_t length) {
  return length > 2 || (byte >= 0xC2 && byte <= 0xC5) || (byte >= 0xCE && byte <= 0xD1);
}

// When the characters from text[at] are the Windows-1252 reading of one UTF-8 sequence, that
// sequence's bytes, and the end of those characters in `end`.
std::string DoubleEncodedAt(std::string_view text, size_t at, size_t& end) {
  size_t i = at;
  const int lead = Windows1252Byte(NextCodePoint(text, i));
  const size_t length = SequenceLengthOfLead(lead);
  if (length == 0 || !UnambiguousLead(lead, length)) {
    return {};
  }
  std::string bytes(1, static_cast<char>(lead));
  while (bytes.size() < length && i < text.size()) {
    const char32_t code = NextCodePoint(text, i);
    // The undefined 0x9D of a right double quote ("â€\x9D") is often lost on the way: "â€�".
    const int next = code == 0xFFFD && bytes == "\xE2\x80" ? 0x9D : Windows1252Byte(code);
    if (next < 0x80 || next > 0xBF) {
      return {};
    }
    bytes += static_cast<char>(next);
  }
  if (bytes.size() != length || !IsValidUtf8(bytes)) {
    return {};
  }
  end = i;
  return bytes;
}

}  // namespace

char32_t Windows1252Char(unsigned char byte) {
  const char32_t code = byte >= 0x80 && byte < 0xA0 ? CharTable[byte] : byte;
  return code >= 0x80 && code < 0xA0 ? 0 : code;
}

namespace {

std::string RepairOnce(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      // Controls XML cannot carry are dropped; so are carriage returns, which it would turn
      // into line feeds anyway.
      if (byte >= 0x20 || byte == '\t' || byte == '\n') {
        out += utf8[i];
      }
      ++i;
      continue;
    }
    size_t end = i;
    const std::string bytes = DoubleEncodedAt(utf8, i, end);
    if (!bytes.empty()) {
      out += bytes;
      i = end;
      continue;
    }
    const char32_t code = NextCodePoint(utf8, i);
    if (code == 0xFFFE || code == 0xFFFF) {
      continue;
    }
    if (code >= 0x80 && code < 0xA0) {
      if (const char32_t meant = Windows1252Char(static_cast<unsigned char>(code))) {
        AppendUtf8(out, meant);
      }
    } else {
      AppendUtf8(out, code);
    }
  }
  return out;
}

}  // namespace

std::string RepairText(std::string_view utf8) {
  // Text encoded twice more takes a pass per encoding; a few passes cover what publishers do.
  std::string text = RepairOnce(utf8);
  for (int pass = 1; pass < kMostPasses && text.find('\xC3') != std::string::npos; ++pass) {
    std::string again = RepairOnce(text);
    if (again == text) {
      break;
    }
    text = std::move(again);
  }
  return text;
}

}  // namespace lentix::server
