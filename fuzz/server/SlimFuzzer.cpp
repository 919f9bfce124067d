// Arbitrary plain-text titles and descriptions, encoded once for the reader: it shows each as the
// server meant it, lists the same from the slim reply as from the full one, and the slim document
// is never the bigger of the two.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ReplyReading.h"
#include "server/reply/ReaderFeed.h"
#include "server/reply/ReplyDocument.h"
#include "text/Utf8.h"

namespace lentix {

namespace {

// Values as the server holds them after reading a publisher's document: UTF-8 without the
// control characters XML cannot carry, never blank (every item gets a title and a description).
bool IsServerText(std::string_view text) {
  if (!lentix::IsValidUtf8(text) || text.find("\xEF\xBF\xBE") != text.npos ||
      text.find("\xEF\xBF\xBF") != text.npos) {
    return false;
  }
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      return false;
    }
  }
  return true;
}

std::string NotBlank(std::string_view value, char filler) {
  std::string text(value);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    text += filler;
  }
  return text;
}

}  // namespace

// The input holds title, description, title, ... separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> values;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    values.push_back(input.substr(start, end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  lentix::server::TextFeed feed;
  for (std::size_t i = 0; i < values.size(); i += 2) {
    const std::string_view description = i + 1 < values.size() ? values[i + 1] : "";
    if (!IsServerText(values[i]) || !IsServerText(description)) {
      return 0;
    }
    feed.items.push_back({NotBlank(values[i], 't'), NotBlank(description, 'd'), ""});
  }
  const lentix::server::ReaderFeed encoded = lentix::server::EncodeForReader(feed);
  const std::string full = lentix::server::BuildReplyDocument(encoded, 1234);
  const std::string slim = lentix::server::BuildSlimDocument(encoded, 1234);
  if (slim.size() > full.size()) {
    FuzzFail("slim document bigger than the full one", input);
  }
  const Reading shown = ReadReplyAsReader(full, input);
  if (ReadReplyAsReader(slim, input) != shown) {
    FuzzFail("slim reads differently", input);
  }
  if (!ShowsTheMeantTexts(feed, shown)) {
    FuzzFail("the reader shows other texts than the server meant", input);
  }
  return 0;
}

}  // namespace lentix
