#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace lentix {

// Whether a document starting with these bytes (its first four, or all of a shorter one) is in
// UTF-16: it has no byte-wise lines or references, so the quote fix leaves it as it is.
bool StartsAsUtf16(std::string_view head);

// The quote fix of FixQuoteEntities over a stream of bytes: write the document in pieces of any
// size, then Finish; out receives exactly what FixQuoteEntities would leave in a file holding
// the whole document. Takes constant memory beyond the largest piece (writes are gathered up to
// 256 KiB). Throws std::system_error when a write fails.
class QuoteEntityFixer {
 public:
  QuoteEntityFixer(std::FILE* out, std::string outName);
  void Write(const char* bytes, std::size_t size);
  void Finish();

 private:
  enum class Mode { Undecided, Fix, Copy };
  void Fix(bool atEnd);
  void Emit(const std::string& bytes);

  std::FILE* out_;
  std::string outName_;
  Mode mode_ = Mode::Undecided;
  std::string pending_;  // bytes received and not yet written
  std::string fixed_;    // fixed bytes not yet written
  char last_ = '\n';
};

}  // namespace lentix
