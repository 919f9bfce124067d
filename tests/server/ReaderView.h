#pragma once
#include <string>
#include <utility>
#include <vector>

namespace lentix::test {

// What the reader lists for a reply body: the body stored, gunzipped, quote references fixed and
// read exactly as the reader does. Fails the test when the reader cannot read it.
struct ReaderView {
  int full_size = 0;
  std::vector<std::pair<std::string, std::string>> items;  // title, description as shown
};
ReaderView ReadAsReader(const std::string& reply_body);

}  // namespace lentix::test
