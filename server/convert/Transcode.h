#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// A publisher's document decoded: UTF-8 text, whatever bytes it came in.
struct Utf8Document {
  std::string text;
};

// The document in UTF-8 without a byte order mark. The encoding is taken, in this order, from:
// 1. the byte order mark, or the first bytes of a UTF-16 or UTF-32 document without one ("<"
//    in two or four bytes): no label can be right against them;
// 2. the HTTP charset, then the XML declaration (the order RFC 7303 gives), each only when the
//    bytes fit it: they decode without a fault, and are not in fact UTF-8 with letters beyond
//    ASCII (UTF-8 sent under a Latin-1 label is common, the reverse is not);
// 3. UTF-8, the XML default, when the bytes are UTF-8 (a stray byte in ten sequences allowed);
// 4. what uchardet detects in the bytes, when they hold enough beyond ASCII (16 bytes);
// 5. UTF-8 with every stray byte read as windows-1252.
// Labels name the smaller charset while publishers write its common superset: ISO-8859-1 and
// US-ASCII are read as windows-1252, GB2312 as GB18030, Shift_JIS as CP932, and so on.
Utf8Document DecodeToUtf8(std::string_view document, std::string_view http_charset);

// The charset parameter of a Content-Type value, lower case, without quotes, or empty.
std::string CharsetOfContentType(std::string_view content_type);

}  // namespace lentix::server
