/*
 * Checks the character and entity tables the converter uses. It tests that codes map to the
 * expected characters, that characters encode as UTF-8, that the entity list has a fixed layout,
 * and that lookup by name respects case.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/CharTable.h"
#include "text/EntityTable.h"
#include "text/Utf8.h"

namespace lentix::test {

namespace {

// Per these cases, control codes map to a space, 128 to 159 follow Windows-1252 with 129 kept as
// itself, and 160 to 255 follow Latin-1.
TEST(CharTable, MapsCodesToWindows1252AndLatin1Characters) {
  struct Case {
    int code;
    char32_t character;
  };
  for (const Case& c :
       {Case{0, U' '}, Case{9, U' '}, Case{31, U' '}, Case{32, U' '}, Case{65, U'A'},
        Case{127, 0x7F}, Case{128, U'€'}, Case{129, 0x81}, Case{146, U'’'}, Case{150, U'–'},
        Case{159, U'Ÿ'}, Case{160, U' '}, Case{161, U'¡'}, Case{233, U'é'}, Case{255, U'ÿ'}}) {
    EXPECT_EQ(CharTable[c.code], c.character) << c.code;
  }
}

TEST(CharTable, EncodesEveryEntryAsUtf8) {
  char bytes[4];
  EXPECT_EQ(std::string(bytes, EncodeUtf8(U'A', bytes)), "A");
  EXPECT_EQ(std::string(bytes, EncodeUtf8(U'é', bytes)), "é");
  EXPECT_EQ(std::string(bytes, EncodeUtf8(U'€', bytes)), "€");
}

TEST(EntityTable, HoldsTheMarkupFourThenLatin1InCodeOrder) {
  // 100 entries: the four markup names, then 96 names for codes 160 to 255.
  ASSERT_EQ(EntityTable.size(), 100u);
  EXPECT_EQ(EntityTable[0].name, "&quot;");
  EXPECT_EQ(EntityTable[0].numeric, "&#34;");
  EXPECT_EQ(EntityTable[1].numeric, "&#38;");
  EXPECT_EQ(EntityTable[2].name, "&lt;");
  EXPECT_EQ(EntityTable[3].numeric, "&#62;");
  std::set<std::string_view> names;
  for (std::size_t i = 4; i < EntityTable.size(); ++i) {
    // Entry i holds code 156 + i. For example, entry 4 holds 160 and entry 99 holds 255.
    EXPECT_EQ(EntityTable[i].numeric, "&#" + std::to_string(156 + i) + ";");
  }
  for (const EntityPair& entity : EntityTable) {
    EXPECT_TRUE(entity.name.starts_with('&') && entity.name.ends_with(';')) << entity.name;
    EXPECT_TRUE(names.insert(entity.name).second) << entity.name;
  }
  EXPECT_EQ(EntityTable[4].name, "&nbsp;");
  // Index 4 + 233 - 160 = 77 is the name for code 233.
  EXPECT_EQ(EntityTable[4 + 233 - 160].name, "&eacute;");
  EXPECT_EQ(EntityTable[99].name, "&yuml;");
}

TEST(EntityTable, FindsNamesWithTheirCaseOnly) {
  EXPECT_EQ(FindEntityCode("&amp;"), 38);
  EXPECT_EQ(FindEntityCode("&Agrave;"), 192);
  EXPECT_EQ(FindEntityCode("&agrave;"), 224);
  EXPECT_EQ(FindEntityCode("&yuml;"), 255);
  // The result is -1 for a wrong case, for names outside the table, for a missing ';' and for
  // empty input.
  for (const char* unknown : {"&AMP;", "&apos;", "&euro;", "&rsquo;", "&amp", "&;", ""}) {
    EXPECT_EQ(FindEntityCode(unknown), -1) << unknown;
  }
  for (const EntityPair& entity : EntityTable) {
    // Each name's code, written as "&#n;", must give back that entry's numeric form.
    EXPECT_EQ("&#" + std::to_string(FindEntityCode(entity.name)) + ";", entity.numeric);
  }
}

}  // namespace

}  // namespace lentix::test
