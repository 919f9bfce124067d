#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// The encoding a publisher's document is written in: its byte order mark, else its XML
// declaration, else the charset of the HTTP Content-Type, else empty (unknown).
std::string DetectEncoding(std::string_view document, std::string_view http_charset);

// The document in UTF-8 without a byte order mark. Unknown or UTF-8 encodings keep every valid
// UTF-8 sequence and read stray bytes as windows-1252, which repairs Latin-1 documents that do
// not say so; bytes an iconv decoder rejects become U+FFFD.
std::string DecodeToUtf8(std::string_view document, std::string_view http_charset);

// The charset parameter of a Content-Type value, lower case, or empty.
std::string CharsetOfContentType(std::string_view content_type);

}  // namespace lentix::server
