#pragma once
#include <string>
#include <string_view>

namespace lentix::server {

// The Windows-1252 character of a byte (0x80-0x9F are its punctuation; the five bytes it leaves
// undefined give nothing, 0), or the byte's Latin-1 character.
char32_t Windows1252Char(unsigned char byte);

// Valid UTF-8 text as its writer meant it and as XML can carry it: C0 controls other than tab
// and line feed dropped, and U+FFFE, U+FFFF; C1 controls read as the Windows-1252 characters of
// their bytes (the undefined five dropped), and UTF-8 that was encoded a second time (read as
// Windows-1252, "fÃ¼r", "â€™") decoded once more where that reading is unambiguous: sequences
// of three or four bytes, and two-byte ones whose lead is Â, Ã, Ä, Å (Latin-1 and Latin
// Extended-A letters), Î, Ï (Greek) or Ð, Ñ (Cyrillic) — never an accented capital that real
// text puts before punctuation ("CAFÉ…"); "â€�" is read as the right double quote whose
// undefined last byte was lost. Up to three passes, for text encoded more than twice.
std::string RepairText(std::string_view utf8);

}  // namespace lentix::server
