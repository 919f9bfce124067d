/*
 * Turns the parser's elements into plain records that compare with == and prints them for failure
 * messages. Records copies a text's Raw and Text, or a tag's Raw, Name and each parameter's Raw,
 * Key and Value, into owned strings. ParseRecords runs one Scan and Finish on a fresh parser and
 * converts its Elements.
 */
#include "ElementRecord.h"

#include <cstdio>

namespace lentix::test {

namespace {

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // Printable ASCII passes through, but a backslash is escaped as well, so a literal backslash
    // sequence in the input is never confused with an escape; a tab, for example, prints as \x09.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::vector<ElementRecord> Records(const std::vector<THTMLElement>& elements) {
  std::vector<ElementRecord> records;
  for (const THTMLElement& element : elements) {
    ElementRecord& r = records.emplace_back();
    if (const auto* text = std::get_if<THTMLText>(&element)) {
      r.raw = text->Raw;
      r.nameOrText = text->Text;
      continue;
    }
    // Any element that is not text is handled as a tag.
    const auto& tag = std::get<THTMLTag>(element);
    r.tag = true;
    r.raw = tag.Raw;
    r.nameOrText = tag.Name;
    // Parameters keep the parser's order, so records with the same parameters in a different order
    // compare unequal.
    for (const THTMLParam& p : tag.Params) {
      r.params.push_back({std::string(p.Raw), std::string(p.Key), std::string(p.Value)});
    }
  }
  return records;
}

std::vector<ElementRecord> ParseRecords(std::string_view html) {
  THTMLParser parser;
  parser.Scan(html);
  parser.Finish();
  return Records(parser.Elements);
}

std::ostream& operator<<(std::ostream& out, const ElementRecord& record) {
  out << (record.tag ? "tag <" : "text \"") << Escaped(record.raw) << (record.tag ? ">" : "\"")
      << " -> \"" << Escaped(record.nameOrText) << "\"";
  for (const auto& p : record.params) {
    out << " [" << Escaped(p[0]) << " | " << Escaped(p[1]) << " | " << Escaped(p[2]) << "]";
  }
  return out;
}

}  // namespace lentix::test
