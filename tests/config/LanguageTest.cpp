// Language files, the Qt-free part: the message table, the selected language file, the lookup.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "config/IniFile.h"
#include "config/Language.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

// The message table lists eleven entries in this order. Each has a unique key, a built-in text,
// and a fallback that is used when a language file lacks the key.
TEST(MessageTable, KeysBuiltInTextsAndFallbacksOfPart22) {
  struct Row {
    Message id;
    const char* key;
    const char* builtIn;
  };
  // Rows must follow the table's own order, because entry i is compared with row i.
  const Row rows[] = {
      {Message::CL_riavvio, "CL_riavvio",
       "Riavviare l'applicazione per rendere effettivo il nuovo language"},
      {Message::CLnoXml, "CLnoXml", "Il file non \xC3\xA8 un xml"},
      {Message::CL_newserverurl, "CL_newserverurl", "nuovo url del server"},
      {Message::CL_feedpresente, "CL_feedpresente",
       "E' gi\xC3\xA0 presente un feed RSS scaricato il"},
      {Message::CL_rieseguiDownl, "CL_rieseguiDownl",
       ". Vuoi rieseguire il download ed aggiornare i dati? Scegliere NO per rileggerlo offline"},
      {Message::CL_exists, "CL_exists", "\xC3\xA8 gi\xC3\xA0 esistente nel file Lentix.ini"},
      {Message::CL_changename, "CL_changename", "Cambiare il nome"},
      {Message::CL_vuoti, "CL_vuoti", "Il nome del feed o l'Url risultano vuoti"},
      {Message::CL_inserito, "CL_inserito", "inserito nella sezione urls nel file Lentix.ini"},
      {Message::CLnoSection, "CLnoSection", "Non esiste la sezione urls nel file Lentix.ini"},
      {Message::CL_confirmdel, "CL_confirmdel", "Vuoi realmente cancellare il record?"},
  };
  // Equal sizes rule out table entries that no row checks.
  ASSERT_EQ(MessageTable().size(), std::size(rows));
  std::set<std::string_view> keys;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const MessageDefinition& definition = MessageInfo(rows[i].id);
    EXPECT_EQ(MessageTable()[i].id, rows[i].id);
    EXPECT_EQ(definition.key, rows[i].key);
    EXPECT_EQ(definition.builtIn, rows[i].builtIn);
    keys.insert(definition.key);
    // Two fallbacks differ: a trailing space after "language", a leading space before "nuovo".
    std::string fallback = rows[i].builtIn;
    if (rows[i].id == Message::CL_riavvio) {
      fallback += " ";
    } else if (rows[i].id == Message::CL_newserverurl) {
      fallback.insert(0, " ");
    }
    EXPECT_EQ(definition.fallback, fallback) << rows[i].key;
  }
  // The set drops duplicates, so an equal size proves the keys are unique.
  EXPECT_EQ(keys.size(), std::size(rows));
}

// A path comes back only when it names an existing regular file. "ITA", an empty text, a missing
// file, a directory and a text with an embedded NUL all give nullopt.
TEST(LanguageFilePath, ItaEmptyOrAMissingFileMeanTheBuiltInLanguage) {
  TempDir dir;
  WriteFileBytes(dir / "English.lng", "[generico]\n");
  // A real file named ITA, so that changing into this folder later makes "ITA" also a relative
  // path to an existing file.
  WriteFileBytes(dir / "ITA", "a file named ITA");
  std::filesystem::create_directory(dir / "folder.lng");
  const std::string english = (dir / "English.lng").string();
  EXPECT_EQ(LanguageFilePath(english), english);
  EXPECT_EQ(LanguageFilePath("ITA"), std::nullopt);
  EXPECT_EQ(LanguageFilePath(""), std::nullopt);
  EXPECT_EQ(LanguageFilePath("ita"), std::nullopt);  // not the marker, and no such file
  EXPECT_EQ(LanguageFilePath((dir / "missing.lng").string()), std::nullopt);
  EXPECT_EQ(LanguageFilePath((dir / "folder.lng").string()), std::nullopt);
  // Three bytes with a NUL in the middle.
  EXPECT_EQ(LanguageFilePath(std::string("x\0y", 3)), std::nullopt);
  // "ITA" is compared exactly: only the exact bytes mean built-in.
  const std::string cwd = std::filesystem::current_path().string();
  // The working directory now holds the ITA file, yet the exact marker still means built-in. The
  // directory is restored below.
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(LanguageFilePath("ITA"), std::nullopt);
  EXPECT_EQ(LanguageFilePath("ITA "), std::nullopt);  // no such file either
  std::filesystem::current_path(cwd);
  // UTF-8 names
  const std::string accented = (dir /
                                "Fran\xC3\xA7"
                                "ais \xE2\x82\xAC.lng")
                                   .string();
  WriteFileBytes(accented, "[generico]\n");
  EXPECT_EQ(LanguageFilePath(accented), accented);
}

// A language file is read whole at start: one past the stated size, or one that is no regular
// file (a pipe would never end), is refused with the reason, and the built-in texts stay.
TEST(LanguageFilePath, ALanguageFilePastItsSizeOrNotARegularFileIsRefused) {
  TempDir dir;
  const std::string atLimit = (dir / "big.lng").string();
  // "[generico]\n" is 11 bytes, so the file is exactly kLanguageFileLimit bytes long and is
  // accepted with an empty refusal.
  WriteFileBytes(atLimit, "[generico]\n" + std::string(kLanguageFileLimit - 11, ';'));
  EXPECT_EQ(LanguageFilePath(atLimit), atLimit);
  EXPECT_EQ(LanguageFileRefusal(atLimit), "");
  const std::string past = (dir / "huge.lng").string();
  // One byte past the limit. The message below names both counts, 262145 and 262144, so the limit
  // is 262144 bytes.
  WriteFileBytes(past, std::string(kLanguageFileLimit + 1, ';'));
  EXPECT_EQ(LanguageFilePath(past), std::nullopt);
  EXPECT_EQ(LanguageFileRefusal(past), "the language file \"" + past +
                                           "\" holds 262145 bytes, more than the 262144 a "
                                           "language file may hold: Lentix shows its own texts");
  const std::string pipe = (dir / "pipe.lng").string();
  // mkfifo makes a named pipe at that path; 0 means it was created.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(LanguageFilePath(pipe), std::nullopt);
  EXPECT_EQ(LanguageFileRefusal(pipe),
            "the language file \"" + pipe + "\" is not a regular file: Lentix shows its own texts");
  // Nothing named, nothing refused.
  EXPECT_EQ(LanguageFileRefusal("ITA"), "");
  EXPECT_EQ(LanguageFileRefusal((dir / "missing.lng").string()), "");
}

// With no settings file the setting is "ITA". Section and key match in any ASCII case. A key that
// is present but empty gives "", not the default.
TEST(LanguageSetting, IsReadFromSitoWithItaAsDefault) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  EXPECT_EQ(ReadLanguageSetting(TIniFile(path)), "ITA");
  WriteFileBytes(path, "[SITO]\nLANGUAGE=/x/English.lng\n");
  EXPECT_EQ(ReadLanguageSetting(TIniFile(path)), "/x/English.lng");
  WriteFileBytes(path, "[sito]\nlanguage=\n");
  EXPECT_EQ(ReadLanguageSetting(TIniFile(path)), "");
}

// With no file, the built-in text. With a file, its generico value, whose key matches in any ASCII
// case, even when that value is empty. A key missing from the file, or a missing generico section,
// gives the fallback.
TEST(MessageText, BuiltInWithoutAFileTheFilesTextOrTheFallback) {
  TempDir dir;
  const std::string path = (dir / "English.lng").string();
  WriteFileBytes(path,
                 "[generico]\nCL_riavvio=Restart to apply\nCL_vuoti=\nclnoxml=Not an XML file\n");
  const TIniFile file(path);
  EXPECT_EQ(MessageText(Message::CL_riavvio, nullptr),
            "Riavviare l'applicazione per rendere effettivo il nuovo language");
  EXPECT_EQ(MessageText(Message::CL_riavvio, &file), "Restart to apply");
  EXPECT_EQ(MessageText(Message::CLnoXml, &file), "Not an XML file");  // any ASCII case
  EXPECT_EQ(MessageText(Message::CL_vuoti, &file), "");                // present but empty: empty
  // The generico section exists but lacks this key: the fallback, with its leading space, not the
  // built-in text.
  EXPECT_EQ(MessageText(Message::CL_newserverurl, &file), " nuovo url del server");
  EXPECT_EQ(MessageText(Message::CL_confirmdel, &file), "Vuoi realmente cancellare il record?");
  // No section generico at all: the fallbacks.
  WriteFileBytes(path, "[Form1]\nLabel3=Help\n");
  const TIniFile noMessages(path);
  EXPECT_EQ(MessageText(Message::CL_riavvio, &noMessages),
            "Riavviare l'applicazione per rendere effettivo il nuovo language ");
  EXPECT_EQ(MessageText(Message::CL_newserverurl, &noMessages), " nuovo url del server");
  // Without a file, the built-in text has no leading space.
  EXPECT_EQ(MessageText(Message::CL_newserverurl, nullptr), "nuovo url del server");
}

TEST(PathFileName, TheTextAfterTheLastSlash) {
  EXPECT_EQ(PathFileName("/home/u/lang/English.lng"), "English.lng");
  EXPECT_EQ(PathFileName("English.lng"), "English.lng");
  EXPECT_EQ(PathFileName("/dir/"), "");
  // Only '/' splits: a backslash path comes back whole.
  EXPECT_EQ(PathFileName("C:\\lang\\English.lng"), "C:\\lang\\English.lng");
}

}  // namespace lentix::test
