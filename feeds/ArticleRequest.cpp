/*
 * Turns a list item into the strings an article request needs: ArticleItemKey hashes the title
 * into a key, which ArticleQuery and ArticleCopyName embed, and ArticleRefusalCause shortens a
 * refused reply's body into a one-line message.
 */
#include "feeds/ArticleRequest.h"

#include <algorithm>
#include <cstdint>

namespace lentix {

namespace {

constexpr std::size_t kShownRefusalBytes = 200;

// Each byte is XORed in as an unsigned value, so high bytes do not sign-extend, and then
// multiplied.
std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 0x811c9dc5U;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x01000193U;
  }
  return hash;
}

// Rightmost digit first: 0x1a gives "0000001a".
std::string Hex8(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(8, '0');
  for (int i = 7; i >= 0; --i) {
    hex[static_cast<std::size_t>(i)] = kDigits[value & 0xfU];
    value >>= 4;
  }
  return hex;
}

}  // namespace

std::string ArticleItemKey(const FeedItemList& items, std::size_t index) {
  const std::string& title = items.TitleAt(index);
  std::size_t earlier = 0;
  // Only items before index are counted: for titles A, B, A the key at index 2 gets ".1", and the
  // first A gets none.
  for (std::size_t i = 0; i < index; ++i) {
    if (items.TitleAt(i) == title) {
      ++earlier;
    }
  }
  std::string key = Hex8(Fnv1a32(title));
  if (earlier > 0) {
    key += "." + std::to_string(earlier);
  }
  return key;
}

std::string ArticleQuery(std::string_view itemKey, std::string_view feedUrl) {
  return "~" + std::string(itemKey) + "~" + std::string(feedUrl);
}

std::string ArticleCopyName(std::string_view feedName, std::string_view itemKey) {
  return std::string(feedName) + "=" + std::string(itemKey);
}

std::string ArticleRefusalCause(int status, std::string_view body) {
  // find gives npos when there is no line end, so min then caps the text at 200 bytes; substr
  // clamps to a shorter body.
  std::string text(body.substr(0, std::min(body.find('\n'), kShownRefusalBytes)));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
  }
  std::string cause = "the server refused the article with status " + std::to_string(status);
  return text.empty() ? cause : cause + ": " + text;
}

}  // namespace lentix
