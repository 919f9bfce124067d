#include "server/convert/Transcode.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

#include "server/text/Utf8.h"

namespace lentix::server {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The value of encoding="..." in a leading XML declaration, or empty.
std::string DeclaredEncoding(std::string_view document) {
  if (StartsWith(document, "\xEF\xBB\xBF")) document.remove_prefix(3);
  if (!StartsWith(document, "<?xml")) return {};
  const size_t end = document.find("?>");
  const std::string_view decl = document.substr(0, end);
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  at = decl.find_first_of("\"'", at);
  if (at == std::string_view::npos) return {};
  const size_t close = decl.find(decl[at], at + 1);
  if (close == std::string_view::npos) return {};
  return Lower(decl.substr(at + 1, close - at - 1));
}

// Publishers name the older, smaller character set while writing its common superset.
std::string IconvName(const std::string& encoding) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kSupersets{{
      {"iso-8859-1", "WINDOWS-1252"},
      {"latin1", "WINDOWS-1252"},
      {"us-ascii", "WINDOWS-1252"},
      {"ascii", "WINDOWS-1252"},
      {"gb2312", "GB18030"},
      {"gbk", "GB18030"},
      {"x-gbk", "GB18030"},
      {"shift_jis", "CP932"},
      {"x-sjis", "CP932"},
      {"sjis", "CP932"},
      {"euc-kr", "CP949"},
      {"big5", "CP950"},
      {"tis-620", "CP874"},
      {"euc-jp", "EUC-JP-MS"},
  }};
  for (const auto& [name, superset] : kSupersets) {
    if (encoding == name) return std::string(superset);
  }
  return encoding;
}

bool IsUtf8Name(const std::string& encoding) {
  return encoding.empty() || encoding == "utf-8" || encoding == "utf8";
}

// Windows-1252 bytes 0x80-0x9F; the undefined five read as U+FFFD.
char32_t Windows1252(unsigned char byte) {
  static constexpr std::array<char32_t, 32> kHigh{
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    // Take the longest valid run at once; a stray byte is read as windows-1252.
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    if (run > i) {
      out.append(text.substr(i, run - i));
      i = run;
      continue;
    }
    size_t n = 2;
    while (n <= 4 && !IsValidUtf8(text.substr(i, n))) ++n;
    if (n <= 4 && i + n <= text.size()) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      AppendUtf8(out, Windows1252(static_cast<unsigned char>(text[i])));
      ++i;
    }
  }
  return out;
}

std::string Iconv(std::string_view text, const std::string& from) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return RepairUtf8(text);
  std::string out;
  out.reserve(text.size() * 2);
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  std::array<char, 16384> block;
  while (in_left > 0) {
    char* dst = block.data();
    size_t dst_left = block.size();
    const size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(block.data(), block.size() - dst_left);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // An invalid or truncated sequence: mark it and go on after its first byte.
      AppendUtf8(out, 0xFFFD);
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string CharsetOfContentType(std::string_view content_type) {
  const std::string lower = Lower(content_type);
  size_t at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::string value = lower.substr(at + 8);
  value = value.substr(0, value.find_first_of("; \t"));
  value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
  return value;
}

std::string DetectEncoding(std::string_view document, std::string_view http_charset) {
  if (StartsWith(document, "\xEF\xBB\xBF")) return "utf-8";
  if (StartsWith(document, "\xFF\xFE") || StartsWith(document, std::string_view("<\0?\0", 4))) {
    return "utf-16le";
  }
  if (StartsWith(document, "\xFE\xFF") || StartsWith(document, std::string_view("\0<\0?", 4))) {
    return "utf-16be";
  }
  std::string declared = DeclaredEncoding(document);
  if (!declared.empty()) return declared;
  return Lower(http_charset);
}

std::string DecodeToUtf8(std::string_view document, std::string_view http_charset) {
  const std::string encoding = DetectEncoding(document, http_charset);
  if (StartsWith(document, "\xEF\xBB\xBF")) document.remove_prefix(3);
  if (encoding.starts_with("utf-16") || encoding == "utf-32") {
    if (StartsWith(document, "\xFF\xFE") || StartsWith(document, "\xFE\xFF")) {
      document.remove_prefix(2);
    }
    return Iconv(document, encoding == "utf-16" ? "UTF-16BE" : encoding);
  }
  if (IsUtf8Name(encoding)) {
    return IsValidUtf8(document) ? std::string(document) : RepairUtf8(document);
  }
  return Iconv(document, IconvName(encoding));
}

}  // namespace lentix::server
