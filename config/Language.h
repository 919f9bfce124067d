#pragma once
// Language files, the Qt-free part: the message table, which language file the
// setting selects, and the message lookup. The caption pass and the two main-screen commands are
// in config/LanguageQt.h.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lentix {

class TIniFile;

// Where the setting lives and the built-in marker.
inline constexpr std::string_view kSettingsSection = "sito";  // section of Lentix.ini
inline constexpr std::string_view kLanguageKey = "language";  // key in it
inline constexpr std::string_view kBuiltInLanguage = "ITA";   // compared exactly
// Section of a language file holding the message texts.
inline constexpr std::string_view kMessageSection = "generico";

// The message texts a language file can replace (section "generico"), named by their keys.
enum class Message {
  CL_riavvio,        // main screen: restart notice
  CLnoXml,           // main screen: not an OPML file
  CL_newserverurl,   // main screen: server address input box caption
  CL_feedpresente,   // feed choice screen: offline copy question, first part
  CL_rieseguiDownl,  // feed choice screen: offline copy question, second part
  CL_exists,         // feed list screen
  CL_changename,     // feed list screen
  CL_vuoti,          // feed list screen
  CL_inserito,       // feed list screen
  CLnoSection,       // feed list screen
  CL_confirmdel,     // feed list screen
};

struct MessageDefinition {
  Message id;
  std::string_view key;       // key in section "generico"
  std::string_view builtIn;   // the screen's text with the built-in language (UTF-8)
  std::string_view fallback;  // the text when a language file applies but lacks the key
};

// The message table, in its order. Two fallbacks differ from the built-in texts:
// CL_riavvio (one trailing space) and CL_newserverurl (one leading space).
const std::array<MessageDefinition, 11>& MessageTable();
const MessageDefinition& MessageInfo(Message id);

// The language setting as read from an open settings file: ReadText("sito", "language", "ITA").
std::string ReadLanguageSetting(const TIniFile& settings);

// A language file is read whole at start by every screen: the shipped ones hold a few kilobytes,
// so a larger file is no language file (and reading one of many megabytes would stall the start).
inline constexpr std::uint64_t kLanguageFileLimit = std::uint64_t{256} * 1024;

// The language file a setting selects: the setting itself when it is not exactly "ITA", not
// empty, and names an existing file (a folder is not a file); otherwise none, meaning the
// built-in language. "ita" is not the marker: it is a file name like any other. Paths are UTF-8.
// A file that is not a regular file or holds more than kLanguageFileLimit bytes selects none.
std::optional<std::string> LanguageFilePath(std::string_view languageSetting);

// Why the file a setting names is refused as a language file (see LanguageFilePath); empty when
// it is used or when the setting names none.
std::string LanguageFileRefusal(std::string_view languageSetting);

// The message lookup of one screen's step: the built-in text when `languageFile` is null (no
// language file applies), else ReadText("generico", key, fallback) of that file.
std::string MessageText(Message id, const TIniFile* languageFile);

// The file name part of a path: the text after its last "/" (the whole text when it has none).
std::string PathFileName(std::string_view path);

}  // namespace lentix
