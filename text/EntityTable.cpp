/*
 * Maps HTML named character references to the numeric codes that replace them through a hash index
 * built once from EntityTable. Each name is packed into a 64-bit key, hashed to one of 256 slots
 * and placed by linear probing; FindEntityCode packs the query the same way and probes until it
 * meets the key or an empty slot.
 */
#include "text/EntityTable.h"

#include <cstdint>
#include <cstring>

namespace lentix {

const std::array<EntityPair, 100> EntityTable = {
    {{"&quot;", "&#34;"},    {"&amp;", "&#38;"},     {"&lt;", "&#60;"},      {"&gt;", "&#62;"},
     {"&nbsp;", "&#160;"},   {"&iexcl;", "&#161;"},  {"&cent;", "&#162;"},   {"&pound;", "&#163;"},
     {"&curren;", "&#164;"}, {"&yen;", "&#165;"},    {"&brvbar;", "&#166;"}, {"&sect;", "&#167;"},
     {"&uml;", "&#168;"},    {"&copy;", "&#169;"},   {"&ordf;", "&#170;"},   {"&laquo;", "&#171;"},
     {"&not;", "&#172;"},    {"&shy;", "&#173;"},    {"&reg;", "&#174;"},    {"&macr;", "&#175;"},
     {"&deg;", "&#176;"},    {"&plusmn;", "&#177;"}, {"&sup2;", "&#178;"},   {"&sup3;", "&#179;"},
     {"&acute;", "&#180;"},  {"&micro;", "&#181;"},  {"&para;", "&#182;"},   {"&middot;", "&#183;"},
     {"&cedil;", "&#184;"},  {"&sup1;", "&#185;"},   {"&ordm;", "&#186;"},   {"&raquo;", "&#187;"},
     {"&frac14;", "&#188;"}, {"&frac12;", "&#189;"}, {"&frac34;", "&#190;"}, {"&iquest;", "&#191;"},
     {"&Agrave;", "&#192;"}, {"&Aacute;", "&#193;"}, {"&Acirc;", "&#194;"},  {"&Atilde;", "&#195;"},
     {"&Auml;", "&#196;"},   {"&Aring;", "&#197;"},  {"&AElig;", "&#198;"},  {"&Ccedil;", "&#199;"},
     {"&Egrave;", "&#200;"}, {"&Eacute;", "&#201;"}, {"&Ecirc;", "&#202;"},  {"&Euml;", "&#203;"},
     {"&Igrave;", "&#204;"}, {"&Iacute;", "&#205;"}, {"&Icirc;", "&#206;"},  {"&Iuml;", "&#207;"},
     {"&ETH;", "&#208;"},    {"&Ntilde;", "&#209;"}, {"&Ograve;", "&#210;"}, {"&Oacute;", "&#211;"},
     {"&Ocirc;", "&#212;"},  {"&Otilde;", "&#213;"}, {"&Ouml;", "&#214;"},   {"&times;", "&#215;"},
     {"&Oslash;", "&#216;"}, {"&Ugrave;", "&#217;"}, {"&Uacute;", "&#218;"}, {"&Ucirc;", "&#219;"},
     {"&Uuml;", "&#220;"},   {"&Yacute;", "&#221;"}, {"&THORN;", "&#222;"},  {"&szlig;", "&#223;"},
     {"&agrave;", "&#224;"}, {"&aacute;", "&#225;"}, {"&acirc;", "&#226;"},  {"&atilde;", "&#227;"},
     {"&auml;", "&#228;"},   {"&aring;", "&#229;"},  {"&aelig;", "&#230;"},  {"&ccedil;", "&#231;"},
     {"&egrave;", "&#232;"}, {"&eacute;", "&#233;"}, {"&ecirc;", "&#234;"},  {"&euml;", "&#235;"},
     {"&igrave;", "&#236;"}, {"&iacute;", "&#237;"}, {"&icirc;", "&#238;"},  {"&iuml;", "&#239;"},
     {"&eth;", "&#240;"},    {"&ntilde;", "&#241;"}, {"&ograve;", "&#242;"}, {"&oacute;", "&#243;"},
     {"&ocirc;", "&#244;"},  {"&otilde;", "&#245;"}, {"&ouml;", "&#246;"},   {"&divide;", "&#247;"},
     {"&oslash;", "&#248;"}, {"&ugrave;", "&#249;"}, {"&uacute;", "&#250;"}, {"&ucirc;", "&#251;"},
     {"&uuml;", "&#252;"},   {"&yacute;", "&#253;"}, {"&thorn;", "&#254;"},  {"&yuml;", "&#255;"}}};

namespace {

// Reads the decimal digits between "&#" and ";" without checking them, so it expects the table's
// form "&#NNN;".
constexpr int NumericCode(std::string_view reference) {  // "&#233;" gives 233
  int code = 0;
  for (char c : reference.substr(2, reference.size() - 3)) {
    code = code * 10 + (c - '0');
  }
  return code;
}

// A name of at most eight bytes packed into one number. Names hold no zero byte and end with ";",
// so two names are equal exactly when their keys are.
constexpr std::size_t kLongestName = 8;  // "&curren;"
// Copies the name's bytes into a zeroed key; callers keep names at most eight bytes, so the memcpy
// stays inside key, and a table name never gives 0, the empty-slot marker.
std::uint64_t Key(std::string_view name) {
  std::uint64_t key = 0;
  std::memcpy(&key, name.data(), name.size());
  return key;
}

constexpr std::size_t kSlots = 256;  // a power of two well above the 100 names
// Multiplying by 2^64 divided by the golden ratio spreads the key's bits; the top eight bits of
// the product give a slot in 0..255.
std::size_t Slot(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 56; }

struct Entry {
  std::uint64_t key = 0;  // 0: empty slot
  int code = 0;
};

// Open addressing: the names are unique, so this finds the entry a search in table order finds.
std::array<Entry, kSlots> BuildIndex() {
  std::array<Entry, kSlots> index{};
  for (const EntityPair& pair : EntityTable) {
    std::size_t slot = Slot(Key(pair.name));
    // With 100 entries in 256 slots some slots stay empty, so this probe and the search in
    // FindEntityCode always stop.
    while (index[slot].key != 0) {
      slot = (slot + 1) % kSlots;
    }
    index[slot] = {Key(pair.name), NumericCode(pair.numeric)};
  }
  return index;
}

const std::array<Entry, kSlots> kIndex = BuildIndex();

}  // namespace

int FindEntityCode(std::string_view name) {
  // Names longer than eight bytes cannot be in the table and would not fit the key; an empty name
  // gives -1 as well.
  if (name.empty() || name.size() > kLongestName) {
    return -1;
  }
  const std::uint64_t key = Key(name);
  // Probing ends at the first empty slot: entries are never removed, so a name not met by then is
  // absent. Case matters: "&Eacute;" gives 201, "&EACUTE;" gives -1.
  for (std::size_t slot = Slot(key); kIndex[slot].key != 0; slot = (slot + 1) % kSlots) {
    if (kIndex[slot].key == key) {
      return kIndex[slot].code;
    }
  }
  return -1;
}

}  // namespace lentix
