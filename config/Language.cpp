/*
 * Holds the eleven message definitions and gives, for an id, either the built-in text or a
 * language file's text. Whether the language setting names a usable file is decided in one place,
 * NamedLanguageFile, which stats the path once and records any refusal. LanguageFilePath and
 * LanguageFileRefusal both read that one result, so for the same setting they agree: a path is
 * returned only when the refusal is empty.
 */
#include "config/Language.h"

#include <sys/stat.h>

#include "config/IniFile.h"

namespace lentix {

namespace {

// Each macro lets a built-in text and its fallback share one literal; adjacent string literals
// join, which gives the fallback its trailing or leading space. Both are undefined right after the
// table so they reach no other code.
#define LENTIX_RIAVVIO "Riavviare l'applicazione per rendere effettivo il nuovo language"
#define LENTIX_NEWSERVER "nuovo url del server"

// MessageInfo searches this table linearly, so its order need not follow the enumerators, but an
// enumerator missing from it would never be found.
constexpr std::array<MessageDefinition, 11> kTable{{
    {Message::CL_riavvio, "CL_riavvio", LENTIX_RIAVVIO, LENTIX_RIAVVIO " "},
    {Message::CLnoXml, "CLnoXml", "Il file non è un xml", "Il file non è un xml"},
    {Message::CL_newserverurl, "CL_newserverurl", LENTIX_NEWSERVER, " " LENTIX_NEWSERVER},
    {Message::CL_feedpresente, "CL_feedpresente", "E' già presente un feed RSS scaricato il",
     "E' già presente un feed RSS scaricato il"},
    {Message::CL_rieseguiDownl, "CL_rieseguiDownl",
     ". Vuoi rieseguire il download ed aggiornare i dati? Scegliere NO per rileggerlo offline",
     ". Vuoi rieseguire il download ed aggiornare i dati? Scegliere NO per rileggerlo offline"},
    {Message::CL_exists, "CL_exists", "è già esistente nel file Lentix.ini",
     "è già esistente nel file Lentix.ini"},
    {Message::CL_changename, "CL_changename", "Cambiare il nome", "Cambiare il nome"},
    {Message::CL_vuoti, "CL_vuoti", "Il nome del feed o l'Url risultano vuoti",
     "Il nome del feed o l'Url risultano vuoti"},
    {Message::CL_inserito, "CL_inserito", "inserito nella sezione urls nel file Lentix.ini",
     "inserito nella sezione urls nel file Lentix.ini"},
    {Message::CLnoSection, "CLnoSection", "Non esiste la sezione urls nel file Lentix.ini",
     "Non esiste la sezione urls nel file Lentix.ini"},
    {Message::CL_confirmdel, "CL_confirmdel", "Vuoi realmente cancellare il record?",
     "Vuoi realmente cancellare il record?"},
}};

#undef LENTIX_RIAVVIO
#undef LENTIX_NEWSERVER

}  // namespace

const std::array<MessageDefinition, 11>& MessageTable() { return kTable; }

const MessageDefinition& MessageInfo(Message id) {
  for (const MessageDefinition& definition : kTable) {
    if (definition.id == id) {
      return definition;
    }
  }
  return kTable[0];  // not reached: every enumerator is in the table
}

// An absent section or key yields the built-in marker, so the built-in language applies by
// default.
std::string ReadLanguageSetting(const TIniFile& settings) {
  return settings.ReadText(kSettingsSection, kLanguageKey, kBuiltInLanguage);
}

namespace {

// The file a setting names, and whether it is kept: nullopt when the setting names no file.
struct NamedFile {
  std::string path;
  std::string refusal;
};

// A setting with an embedded NUL is turned away before stat, since c_str would cut the path short
// and stat a different file. A path stat cannot reach, or a folder, names no file; anything else
// is kept, with a refusal that stays empty when the file is usable.
std::optional<NamedFile> NamedLanguageFile(std::string_view languageSetting) {
  if (languageSetting.empty() || languageSetting == kBuiltInLanguage ||
      languageSetting.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  NamedFile named{std::string(languageSetting), {}};
  // stat follows symbolic links, so a link to a regular file passes the regular-file check.
  struct stat info {};
  if (::stat(named.path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    named.refusal = "the language file \"" + named.path +
                    "\" is not a regular file: Lentix shows its own texts";
  } else if (static_cast<std::uint64_t>(info.st_size) > kLanguageFileLimit) {
    named.refusal = "the language file \"" + named.path + "\" holds " +
                    std::to_string(info.st_size) + " bytes, more than the " +
                    std::to_string(kLanguageFileLimit) +
                    " a language file may hold: Lentix shows its own texts";
  }
  return named;
}

}  // namespace

std::optional<std::string> LanguageFilePath(std::string_view languageSetting) {
  std::optional<NamedFile> named = NamedLanguageFile(languageSetting);
  if (!named || !named->refusal.empty()) {
    return std::nullopt;
  }
  return std::move(named->path);
}

std::string LanguageFileRefusal(std::string_view languageSetting) {
  const std::optional<NamedFile> named = NamedLanguageFile(languageSetting);
  return named ? named->refusal : std::string();
}

// A language file that lacks the key gives the fallback, not the built-in text; for two messages
// these differ by one space.
std::string MessageText(Message id, const TIniFile* languageFile) {
  const MessageDefinition& definition = MessageInfo(id);
  if (languageFile == nullptr) {
    return std::string(definition.builtIn);
  }
  return languageFile->ReadText(kMessageSection, definition.key, definition.fallback);
}

// "/a/languages/en.lng" gives "en.lng"; a path ending in "/" gives an empty name.
std::string PathFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace lentix
