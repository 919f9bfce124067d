/*
 * Pulls title and description text out of feed files with expat. Collect runs one parse with three
 * callbacks sharing a Collector. A matching start tag opens collection and nested tags only raise
 * the depth. Character data is appended while the depth is above zero, and the end tag that brings
 * it back to zero stores the text. Files are read in sorted path order, and one that expat rejects
 * for its encoding is parsed again as ISO-8859-1.
 */
#include "CorpusTexts.h"

#include <expat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace lentix::test {

namespace {

struct Collector {
  std::vector<std::string>* texts;
  std::string current;
  int depth = 0;  // element depth inside the title or description being collected
};

void OnStart(void* data, const XML_Char* name, const XML_Char**) {
  auto* c = static_cast<Collector*>(data);
  // Inside a collected element every child tag raises the depth, so a nested title does not
  // restart collection and its text joins the outer one; the child tags themselves are not kept.
  if (c->depth > 0) {
    ++c->depth;
  } else if (std::string_view(name) == "title" || std::string_view(name) == "description") {
    c->depth = 1;
    c->current.clear();
  }
}

void OnEnd(void* data, const XML_Char*) {
  auto* c = static_cast<Collector*>(data);
  if (c->depth > 0 && --c->depth == 0) {
    // Stored only when the element that opened collection closes.
    c->texts->push_back(c->current);
  }
}

void OnText(void* data, const XML_Char* text, int length) {
  auto* c = static_cast<Collector*>(data);
  if (c->depth > 0) {
    // expat may hand over one run of text in several calls, so each piece is appended.
    c->current.append(text, length);
  }
}

// False when expat does not know the document's encoding.
bool Collect(const std::string& document, const char* encoding, std::vector<std::string>& texts) {
  XML_Parser parser = XML_ParserCreate(encoding);
  // Texts go to a local list first, so a rejected attempt adds nothing and the retry does not
  // repeat them.
  std::vector<std::string> found;
  Collector collector{&found, {}, 0};
  XML_SetUserData(parser, &collector);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  const bool parsed = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1);
  // Any error other than an unknown encoding still keeps the texts found before it.
  const bool known = parsed || XML_GetErrorCode(parser) != XML_ERROR_UNKNOWN_ENCODING;
  XML_ParserFree(parser);
  if (known) {
    texts.insert(texts.end(), found.begin(), found.end());
  }
  return known;
}

}  // namespace

std::vector<std::string> CorpusTexts(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A missing folder gives no texts rather than an error.
  if (std::filesystem::is_directory(folder)) {
    std::copy(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator(),
              std::back_inserter(files));
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string document{std::istreambuf_iterator<char>(in), {}};
    // nullptr lets expat take the encoding from the document's own declaration.
    if (!Collect(document, nullptr, texts)) {
      Collect(document, "ISO-8859-1", texts);
    }
  }
  return texts;
}

}  // namespace lentix::test
