// The settings-file reader on arbitrary bytes:
//  1. parse, write the model back, read it again: the model read back is the model written,
//     except for the two changes the rules make at every read, predicted here entry by entry
//     (a value loses its surrounding blanks and one pair of enclosing quotes; an entry line that
//     begins with "[" and ends with "]" reads back as a section header; a section after the first
//     whose name begins with ";" is written as that bare name, a comment line, so it and its
//     entries join the section before) - and exactly the same model when none applies;
//  2. the bytes written have the settings file's layout;
//  3. with a leading byte 'O', the rest drives TIniFile operations on a real file, and after
//     every one the object's model equals what a fresh open of the file gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/IniFile.h"

namespace lentix {

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    __builtin_trap();  // libFuzzer reports the input
  }
  (void)what;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool StartsComment(const std::string& name) { return !name.empty() && name[0] == ';'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

std::string StripOnePairOfQuotes(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// What reading IniText(model) must give, for a model that was itself read from a file.
TIniFileModel Predicted(const TIniFileModel& model, bool& unchanged) {
  unchanged = true;
  TIniFileModel out;
  for (const TIniFileSection& section : model) {
    // A section named like a comment is written as its bare name, a line read back trimmed.
    const std::string name = StartsComment(section.name) ? Trim(section.name) : section.name;
    unchanged = unchanged && name == section.name;
    if (!out.empty() && StartsComment(name)) {
      out.back().keys.push_back({name, ""});
      unchanged = false;
    } else {
      out.push_back({name, {}});
    }
    for (const TIniFileKey& key : section.keys) {
      if (IsIniComment(key)) {
        out.back().keys.push_back(key);
        continue;
      }
      const std::string line = Trim(key.name + "=" + key.value);
      if (line.front() == '[' && line.back() == ']') {
        out.push_back({line.substr(1, line.size() - 2), {}});
        unchanged = false;
        continue;
      }
      const std::string value = StripOnePairOfQuotes(Trim(key.value));
      unchanged = unchanged && value == key.value;
      out.back().keys.push_back({key.name, value});
    }
  }
  return out;
}

void CheckLayout(const std::string& bytes, const TIniFileModel& model) {
  Check(bytes.empty() == model.empty(), "empty file for an empty model only");
  if (bytes.empty()) {
    return;
  }
  Check(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0, "ends with CR LF");
  Check(bytes.size() < 4 || bytes.compare(bytes.size() - 4, 4, "\r\n\r\n") != 0,
        "no empty line at the end");
  Check(bytes.find("\r\n\r\n\r\n") == std::string::npos, "at most one empty line");
  Check(bytes.compare(0, 3, "\xEF\xBB\xBF") != 0, "no byte-order mark");
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      Check(i + 1 < bytes.size() && bytes[i + 1] == '\n', "CR only before LF");
    } else if (bytes[i] == '\n') {
      Check(i > 0 && bytes[i - 1] == '\r', "LF only after CR");
    }
  }
  // Empty lines: exactly one after each section but the last and those named like a comment.
  size_t emptyLines = 0;
  for (size_t at = bytes.find("\r\n\r\n"); at != std::string::npos;
       at = bytes.find("\r\n\r\n", at + 2)) {
    ++emptyLines;
  }
  size_t expectedEmpty = 0;
  for (size_t i = 0; i + 1 < model.size(); ++i) {
    expectedEmpty += StartsComment(model[i].name) ? 0 : 1;
  }
  Check(emptyLines == expectedEmpty, "one empty line between sections");
}

std::string Piece(std::string_view& input) {
  if (input.empty()) {
    return {};
  }
  const size_t length = static_cast<unsigned char>(input[0]) % 12;
  input.remove_prefix(1);
  const size_t n = std::min(length, input.size());
  std::string piece(input.substr(0, n));
  input.remove_prefix(n);
  return piece;
}

// A folder of its own for one input's operations, removed when they are done.
class Folder {
 public:
  Folder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path_ = base / ("lentix-ini-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void Operations(std::string_view input) {
  const Folder folder;
  const std::string path = (folder.Path() / "Lentix.ini").string();
  {
    const std::string file = Piece(input) + Piece(input) + Piece(input) + Piece(input);
    ReplaceFileAtomically(path, file);
  }
  TIniFile ini(path);
  std::vector<std::string> names;
  for (int steps = 0; steps < 16 && !input.empty(); ++steps) {
    const unsigned char op = static_cast<unsigned char>(input[0]) % 5;
    input.remove_prefix(1);
    const std::string section = Piece(input);
    const std::string key = Piece(input);
    switch (op) {
      case 0:
        ini.WriteText(section, key, Piece(input));
        break;
      case 1:
        ini.RemoveKey(section, key);
        break;
      case 2:
        ini.WriteNumber(section, key, static_cast<double>(key.size()) / 7.0);
        break;
      default: {
        const bool has = ini.SectionHasKeys(section);
        ini.ListKeys(section, names);
        Check(has == !names.empty(), "SectionHasKeys agrees with ListKeys");
        const bool exists = ini.KeyExists(section, key);
        Check(exists || ini.ReadText(section, key, "\x01") == "\x01", "absent reads default");
        break;
      }
    }
    const TIniFile fresh(path);
    Check(fresh.Sections() == ini.Sections(), "the model equals a fresh open");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const TIniFileModel model = ParseIniText(input);
  const std::string bytes = IniText(model);
  CheckLayout(bytes, model);
  const TIniFileModel reread = ParseIniText(bytes);
  bool unchanged = true;
  Check(reread == Predicted(model, unchanged), "read back as predicted");
  if (unchanged) {
    Check(reread == model, "same model");
    Check(IniText(reread) == bytes, "same bytes");
  }
  if (!input.empty() && input[0] == 'O') {
    Operations(input.substr(1));
  }
  return 0;
}

}  // namespace lentix
