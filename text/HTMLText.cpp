#include "text/HTMLText.h"

#include "text/TextCleaning.h"

namespace lentix {

void THTMLText::Parse(std::string_view raw, TextArena& arena) {
  Raw = raw;
  char* text = arena.Allocate(raw.size());  // cleaning never lengthens a text
  Text = {text, CleanText(raw, text)};
}

}  // namespace lentix
