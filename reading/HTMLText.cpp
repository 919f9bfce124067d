/*
 * Keeps the piece as collected, together with its form cleaned by CleanText.
 */
#include "reading/HTMLText.h"

#include "reading/TextCleaning.h"

void THTMLText::Parse(std::string_view raw) {
  Raw = raw;
  Text = CleanText(raw);
}
