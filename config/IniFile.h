#pragma once
// The INI component: the settings file Lentix.ini and the language files.
#include <string>
#include <string_view>
#include <vector>

namespace lentix {

// ---- The model and its byte rules, usable without a file ----
struct TIniFileKey {
  std::string name;  // a comment entry: the whole comment line (begins with ";"), value empty
  std::string value;
  bool operator==(const TIniFileKey&) const = default;
};
struct TIniFileSection {
  std::string name;  // the leading comment section: its first comment line (begins with ";")
  std::vector<TIniFileKey> keys;
  bool operator==(const TIniFileSection&) const = default;
};
using TIniFileModel = std::vector<TIniFileSection>;

// Reading a file's bytes: line splitting, trimming, comments, headers, entries.
TIniFileModel ParseIniText(std::string_view bytes);
// Rewriting step 1-2: the exact bytes of the file for a model (CR LF after every line, one empty
// line between sections, none after the leading comment section or at the end, no BOM).
std::string IniText(const TIniFileModel& model);
// Name matching: ASCII letters without regard to case, every other byte equal; an empty wanted
// name or one beginning with ";" never matches.
bool IniNameMatches(std::string_view stored, std::string_view wanted);
// Whether an entry is a comment entry (its name begins with ";").
bool IsIniComment(const TIniFileKey& key);

// ---- The component ----
class TIniFile {
 public:
  // Reads the whole file; an absent file (or a folder at the path) gives an empty model; a file
  // that cannot be read throws std::runtime_error("Unable to open file \"<path>\"").
  explicit TIniFile(std::string path);
  bool SectionHasKeys(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view defaultValue) const;
  // Changes the model and rewrites the file at once (atomically). A file that cannot be written
  // throws std::runtime_error("Unable to create file \"<path>\""); the model keeps the change.
  // WriteNumber, and RemoveKey when it removes something, rewrite and throw the same way.
  void WriteText(std::string_view section, std::string_view key, std::string_view value);
  // Numbers with the regional separators (ParseNumber / FormatNumber, config/Regional.h).
  double ReadNumber(std::string_view section, std::string_view key, double defaultValue) const;
  void WriteNumber(std::string_view section, std::string_view key, double value);
  void ListKeys(std::string_view section, std::vector<std::string>& target) const;
  void RemoveKey(std::string_view section, std::string_view key);

  // The path given, and the model (always what a fresh open of the file gives after a write).
  const std::string& Path() const { return path_; }
  const TIniFileModel& Sections() const { return sections_; }

  // The temporary file a rewrite goes through: a hidden name beside the file,
  // "." + file name + ".lentix-tmp". At most one can be left over (by a writer killed between
  // creating and renaming it); readers never look at it and the next rewrite reuses and
  // renames it.
  static std::string TemporaryPath(std::string_view path);

 private:
  void Rewrite();

  std::string path_;
  TIniFileModel sections_;
};

// Writes `bytes` to `path` atomically, so a crash leaves the old file or the new one: a temporary
// file beside it (TIniFile::TemporaryPath), written, flushed to disk (fdatasync), given the old
// file's permissions, renamed over the old file. A path naming a symbolic link replaces the link's
// target. On failure the temporary file is removed and std::runtime_error("Unable to create
// file \"<path>\"") is thrown; the old file is untouched.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace lentix
