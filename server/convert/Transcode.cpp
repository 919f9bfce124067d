#include "server/convert/Transcode.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>

#include <uchardet/uchardet.h>
#include "server/text/TextRepair.h"
#include "text/Utf8.h"

namespace lentix::server {
namespace {

std::string Cased(std::string_view text, int (*to)(int)) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [to](unsigned char c) { return static_cast<char>(to(c)); });
  return out;
}

std::string Lower(std::string_view text) { return Cased(text, &tolower); }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The value of encoding="..." in a leading XML declaration, or empty.
std::string DeclaredEncoding(std::string_view document) {
  if (StartsWith(document, "\xEF\xBB\xBF")) {
    document.remove_prefix(3);
  }
  if (!StartsWith(document, "<?xml")) {
    return {};
  }
  const size_t end = document.find("?>");
  const std::string_view decl = document.substr(0, end);
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) {
    return {};
  }
  at = decl.find_first_of("\"'", at);
  if (at == std::string_view::npos) {
    return {};
  }
  const size_t close = decl.find(decl[at], at + 1);
  if (close == std::string_view::npos) {
    return {};
  }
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
    if (encoding == name) {
      return std::string(superset);
    }
  }
  return encoding;
}

bool IsUtf8Name(const std::string& encoding) {
  return encoding.empty() || encoding == "utf-8" || encoding == "utf8";
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    // Take the longest valid run at once; a stray byte is read as windows-1252.
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) {
      ++run;
    }
    if (run > i) {
      out.append(text.substr(i, run - i));
      i = run;
      continue;
    }
    size_t n = 2;
    while (n <= 4 && !IsValidUtf8(text.substr(i, n))) {
      ++n;
    }
    if (n <= 4 && i + n <= text.size()) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      const char32_t code = Windows1252Char(static_cast<unsigned char>(text[i]));
      AppendUtf8(out, code ? code : 0xFFFD);
      ++i;
    }
  }
  return out;
}

// The text decoded from `from`; each invalid or truncated sequence becomes U+FFFD and is
// counted in `faults`. Nothing when iconv does not know the encoding.
std::optional<std::string> Iconv(std::string_view text, const std::string& from, size_t* faults) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  // iconv_open's failure value is (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return std::nullopt;
  }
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
      ++*faults;
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

// How well bytes read as UTF-8: well-formed multi-byte sequences and stray bytes.
struct Utf8Fit {
  size_t sequences = 0;
  size_t strays = 0;
  // UTF-8 with the odd stray byte (a Latin-1 "é" pasted into a UTF-8 page) is still UTF-8.
  bool Fits() const { return strays * 10 <= sequences; }
};

Utf8Fit MeasureUtf8(std::string_view text) {
  Utf8Fit fit;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t before = i;
    if (NextCodePoint(text, i) == 0xFFFD && i == before + 1) {
      ++fit.strays;
    } else {
      ++fit.sequences;
    }
  }
  return fit;
}

std::string AsUtf8(std::string_view document, const Utf8Fit& fit) {
  return fit.strays == 0 ? std::string(document) : RepairUtf8(document);
}

constexpr size_t kLeastDetectable = 16;

// The charset uchardet finds in the bytes (lower case), or empty. It reads at most the first
// megabyte, which is more than it needs.
std::string DetectedCharset(std::string_view document) {
  std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
  const std::string_view sample = document.substr(0, 1 << 20);
  if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) {
    return {};
  }
  uchardet_data_end(detector.get());
  return Lower(uchardet_get_charset(detector.get()));
}

bool IsWideName(std::string_view encoding) {
  return encoding.starts_with("utf-16") || encoding.starts_with("utf-32") || encoding == "ucs-2" ||
         encoding == "ucs-4";
}

// The encoding the byte order mark or the first characters (a document starts with "<" or
// blanks) show, or empty.
std::string SniffedEncoding(std::string_view document) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kMarks{{
      {std::string_view("\0\0\xFE\xFF", 4), "utf-32be"},
      {std::string_view("\xFF\xFE\0\0", 4), "utf-32le"},
      {"\xEF\xBB\xBF", "utf-8"},
      {"\xFE\xFF", "utf-16be"},
      {"\xFF\xFE", "utf-16le"},
      {std::string_view("\0\0\0", 3), "utf-32be"},
      {std::string_view("\0", 1), "utf-16be"},
      {std::string_view("<\0\0\0", 4), "utf-32le"},
      {std::string_view("<\0", 2), "utf-16le"},
  }};
  for (const auto& [mark, encoding] : kMarks) {
    if (StartsWith(document, mark)) {
      return std::string(encoding);
    }
  }
  return {};
}

size_t MarkLength(std::string_view document, const std::string& encoding) {
  if (encoding == "utf-8") {
    return StartsWith(document, "\xEF\xBB\xBF") ? 3 : 0;
  }
  if (encoding.starts_with("utf-32")) {
    return StartsWith(document, std::string_view("\0\0\xFE\xFF", 4)) ||
                   StartsWith(document, std::string_view("\xFF\xFE\0\0", 4))
               ? 4
               : 0;
  }
  return StartsWith(document, "\xFE\xFF") || StartsWith(document, "\xFF\xFE") ? 2 : 0;
}

// The document read as `encoding` when its bytes fit it: UTF-8 that is UTF-8 (stray bytes read as
// windows-1252), any other charset that decodes without a fault and is not in fact UTF-8 with
// letters beyond ASCII (publishers who write UTF-8 under a Latin-1 label).
std::optional<std::string> DecodeIfFits(std::string_view document, const std::string& encoding) {
  const Utf8Fit utf8 = MeasureUtf8(document);
  if (IsUtf8Name(encoding)) {
    if (!utf8.Fits()) {
      return std::nullopt;
    }
    return AsUtf8(document, utf8);
  }
  if (utf8.strays == 0 && utf8.sequences > 0) {
    return std::nullopt;
  }
  size_t faults = 0;
  std::optional<std::string> text = Iconv(document, IconvName(encoding), &faults);
  if (!text || faults > 0) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::string CharsetOfContentType(std::string_view content_type) {
  const std::string lower = Lower(content_type);
  size_t at = lower.find("charset=");
  if (at == std::string::npos) {
    return {};
  }
  std::string value = lower.substr(at + 8);
  value = value.substr(0, value.find_first_of("; \t"));
  std::erase_if(value, [](char c) { return c == '"' || c == '\''; });
  return value;
}

namespace {

std::string DecodedText(std::string_view document, std::string_view http_charset) {
  const std::string sniffed = SniffedEncoding(document);
  if (!sniffed.empty() && sniffed != "utf-8") {
    size_t faults = 0;
    return *Iconv(document.substr(MarkLength(document, sniffed)), Cased(sniffed, &toupper),
                  &faults);
  }
  document.remove_prefix(MarkLength(document, sniffed));
  if (sniffed == "utf-8") {
    return AsUtf8(document, MeasureUtf8(document));
  }
  // What the publisher says, the server first, then the document; a label that is no 8-bit
  // charset (a UTF-16 label on 8-bit bytes) says nothing.
  for (const std::string& declared : {Lower(http_charset), DeclaredEncoding(document)}) {
    if (declared.empty() || IsWideName(declared)) {
      continue;
    }
    if (auto text = DecodeIfFits(document, declared)) {
      return std::move(*text);
    }
  }
  const Utf8Fit utf8 = MeasureUtf8(document);
  if (utf8.Fits()) {
    return AsUtf8(document, utf8);
  }
  // A handful of bytes beyond ASCII is too little for detection to beat windows-1252.
  const std::string detected = utf8.strays < kLeastDetectable ? "" : DetectedCharset(document);
  if (!detected.empty() && !IsWideName(detected)) {
    size_t faults = 0;
    if (auto text = Iconv(document, IconvName(detected), &faults)) {
      return std::move(*text);
    }
  }
  return RepairUtf8(document);
}

}  // namespace

Utf8Document DecodeToUtf8(std::string_view document, std::string_view http_charset) {
  return {DecodedText(document, http_charset)};
}

}  // namespace lentix::server
