/*
 * Holds an INI file as a list of sections and keys, read once when a TIniFile is built and written
 * back whole after each change. ParseIniText turns bytes into that model, and IniText turns it
 * back with CR LF line ends. Rewrite passes the text to ReplaceFileAtomically and parses it again,
 * so memory matches what reopening would give. Names compare case-insensitively for ASCII only,
 * and comment lines are kept as keys whose name starts with ';'. The first comment before any
 * header becomes a section named by that comment line.
 */
#include "config/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "config/Regional.h"

namespace lentix {

namespace {

// Read in blocks of this size; the whole file is kept anyway.
constexpr size_t kReadBlockBytes = 65536;
// Tries at taking the temporary name while other writers keep renaming it away.
constexpr int kTemporaryNameAttempts = 100;

// Every control character counts as blank along with the space, tabs and NUL included.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view text) {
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

// ASCII only; any other byte must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void ThrowOpen(const std::string& path) {
  throw std::runtime_error("Unable to open file \"" + path + "\"");
}

[[noreturn]] void ThrowCreate(const std::string& path) {
  throw std::runtime_error("Unable to create file \"" + path + "\"");
}

// Owns one descriptor; Close returns close()'s result and stores -1, so the destructor never
// closes it a second time.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  int Close() {
    int result = 0;
    if (fd_ >= 0) {
      result = ::close(fd_);
      fd_ = -1;
    }
    return result;
  }

 private:
  int fd_;
};

// The whole file, or false when there is no file at the path. A folder at the path is not a file,
// so it reads as absent; the first write then fails.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // The C API would cut the path at an embedded NUL, so such a path is refused as unopenable.
  if (path.find('\0') != std::string::npos) {
    ThrowOpen(path);
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return false;
    }
    if (errno == EISDIR) {
      return false;
    }
    ThrowOpen(path);
  }
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ThrowOpen(path);
  }
  if (S_ISDIR(info.st_mode)) {
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    ThrowOpen(path);  // devices, FIFOs, sockets: never read endlessly or wait
  }
  bytes.clear();
  // st_size only sizes the buffer; reading goes on until read returns 0, so a file that grows
  // meanwhile is read to its new end.
  if (info.st_size > 0) {
    bytes.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[kReadBlockBytes];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // EAGAIN, possible because of O_NONBLOCK, is retried like an interrupted call.
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      ThrowOpen(path);
    }
    if (n == 0) {
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// write may accept fewer bytes than asked, so this loops until all are written, retries
// interrupted calls, and reports any other error as false.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IniNameMatches(std::string_view stored, std::string_view wanted) {
  // A wanted name that starts with ';' never matches, so a comment line cannot be read or written
  // as a key; "Font" matches "FONT" but not "Font ".
  if (wanted.empty() || wanted[0] == ';' || stored.size() != wanted.size()) {
    return false;
  }
  for (size_t i = 0; i < stored.size(); ++i) {
    if (LowerAscii(stored[i]) != LowerAscii(wanted[i])) {
      return false;
    }
  }
  return true;
}

// A comment line is stored as a key whose name is the whole line and whose value is empty.
bool IsIniComment(const TIniFileKey& key) { return !key.name.empty() && key.name[0] == ';'; }

TIniFileModel ParseIniText(std::string_view bytes) {
  TIniFileModel model;
  TIniFileSection* current = nullptr;
  size_t at = 0;
  while (at < bytes.size()) {
    // One line: up to CR LF, CR or LF, or the end.
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') {
      ++end;
    }
    const std::string_view line = Trim(bytes.substr(at, end - at));
    if (end < bytes.size()) {
      // CR LF is consumed as one line end so it does not add an empty line; a lone CR or LF also
      // counts as one.
      end += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    }
    at = end;
    if (line.empty()) {
      continue;
    }
    const bool comment = line[0] == ';';
    // IniText writes this section's name back without brackets, so the leading comment round-trips
    // unchanged.
    if (comment && current == nullptr) {
      model.push_back(TIniFileSection{std::string(line), {}});
      current = &model.back();
    } else if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // The line is trimmed but the text inside the brackets is not: "[ a ]" gives the name " a ".
      model.push_back(TIniFileSection{std::string(line.substr(1, line.size() - 2)), {}});
      current = &model.back();
    } else if (current != nullptr) {
      if (comment) {
        current->keys.push_back(TIniFileKey{std::string(line), {}});
        continue;
      }
      const size_t equals = line.find('=');
      if (equals == std::string_view::npos) {
        // A line without '=' becomes a key with an empty name that no lookup can find; a rewrite
        // turns it into "=line", which parses back the same way.
        current->keys.push_back(TIniFileKey{{}, std::string(line)});
        continue;
      }
      std::string_view value = Trim(line.substr(equals + 1));
      // One pair of matching quotes is removed: "a" gives a, while 'x" is kept whole; the value is
      // written back without the quotes.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      current->keys.push_back(
          TIniFileKey{std::string(Trim(line.substr(0, equals))), std::string(value)});
    }
    // else: no section yet and not a comment: ignored (lost at the next rewrite)
  }
  return model;
}

std::string IniText(const TIniFileModel& model) {
  size_t size = 0;
  for (const TIniFileSection& section : model) {
    // Pre-sizes the text: 6 bytes per section for the brackets, CR LF and a blank separator line,
    // and 3 per key for '=' and CR LF.
    size += section.name.size() + 6;
    for (const TIniFileKey& key : section.keys) {
      size += key.name.size() + key.value.size() + 3;
    }
  }
  std::string text;
  text.reserve(size);
  for (size_t s = 0; s < model.size(); ++s) {
    const TIniFileSection& section = model[s];
    const bool leadingComments = !section.name.empty() && section.name[0] == ';';
    if (leadingComments) {
      text += section.name;
    } else {
      text += '[';
      text += section.name;
      text += ']';
    }
    text += "\r\n";
    for (const TIniFileKey& key : section.keys) {
      text += key.name;
      if (!IsIniComment(key)) {
        text += '=';
        text += key.value;
      }
      text += "\r\n";
    }
    // A blank line goes between sections, but never after the leading comment block or after the
    // last section.
    if (!leadingComments && s + 1 < model.size()) {
      text += "\r\n";
    }
  }
  return text;
}

// The temporary file sits in the target's own folder, so the final rename stays within one
// filesystem: "/a/b.ini" gives "/a/.b.ini.lentix-tmp".
std::string TIniFile::TemporaryPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string temporary(folder);
  temporary += '.';
  temporary += name;
  temporary += ".lentix-tmp";
  return temporary;
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  // An empty path, an embedded NUL or a trailing slash cannot name a file.
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/') {
    ThrowCreate(path);
  }
  std::string target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Replace what the link points to, not the link (as writing through it would).
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  bool keepMode = false;
  mode_t mode = 0;
  // An existing target's permission bits are carried over to the new file; a new file keeps 0666
  // less the umask.
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0) {
      ThrowCreate(path);  // a folder, a device, a file this user may not write
    }
    keepMode = true;
    mode = info.st_mode & 07777;
  }
  const std::string temporary = TIniFile::TemporaryPath(target);
  // Take the temporary name: create or reuse it (a leftover of a killed writer is simply
  // reused), lock it against a concurrent writer of the same file, and make sure the name still
  // points at the locked file (a writer that finished meanwhile renamed it away).
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    const int candidate =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (candidate < 0) {
      // A leftover we cannot reuse (read-only, a symbolic link): remove it and try again.
      if ((errno == EACCES || errno == EPERM || errno == ELOOP) && attempt == 0 &&
          ::unlink(temporary.c_str()) == 0) {
        continue;
      }
      ThrowCreate(path);
    }
    // On filesystems without flock support the file is written unlocked instead of refused.
    if (::flock(candidate, LOCK_EX) != 0 && errno != EOPNOTSUPP && errno != ENOLCK &&
        errno != EINVAL) {
      ::close(candidate);
      ThrowCreate(path);
    }
    struct stat opened {};
    struct stat named {};
    // Matching device and inode show that the name still points at the file this call locked.
    if (::fstat(candidate, &opened) == 0 && ::stat(temporary.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && S_ISREG(opened.st_mode)) {
      fd = candidate;
    } else {
      ::close(candidate);
    }
  }
  if (fd < 0) {
    ThrowCreate(path);
  }
  FileDescriptor file(fd);
  // Truncates any reused leftover, writes, restores the mode, flushes to disk, and only then
  // renames, so the target holds either the old content or the whole new content; the chain stops
  // at the first failure.
  const bool written = ::ftruncate(fd, 0) == 0 && WriteAll(fd, bytes) &&
                       (!keepMode || ::fchmod(fd, mode) == 0) && ::fdatasync(fd) == 0 &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());  // still ours: the lock is held until the close below
    file.Close();
    ThrowCreate(path);
  }
  file.Close();  // releases the lock; the data already reached the disk
}

// A missing file or a folder leaves the model empty; any other read failure throws from the
// constructor.
TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  std::string bytes;
  if (ReadWholeFile(path_, bytes)) {
    sections_ = ParseIniText(bytes);
  }
}

namespace {

template <typename Sections>
auto FindSection(Sections& sections, std::string_view name) -> decltype(&sections.front()) {
  for (auto& section : sections) {
    if (IniNameMatches(section.name, name)) {
      return &section;
    }
  }
  return nullptr;
}

template <typename Keys>
auto FindKey(Keys& keys, std::string_view name) -> decltype(keys.begin()) {
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (IniNameMatches(it->name, name)) {
      return it;
    }
  }
  return keys.end();
}

// A section that holds only comments counts as empty.
bool HoldsEntries(const TIniFileSection& section) {
  for (const TIniFileKey& key : section.keys) {
    if (!IsIniComment(key)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool TIniFile::SectionHasKeys(std::string_view section) const {
  const TIniFileSection* found = FindSection(sections_, section);
  return found != nullptr && HoldsEntries(*found);
}

bool TIniFile::KeyExists(std::string_view section, std::string_view key) const {
  const TIniFileSection* found = FindSection(sections_, section);
  return found != nullptr && FindKey(found->keys, key) != found->keys.end();
}

std::string TIniFile::ReadText(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
  const TIniFileSection* found = FindSection(sections_, section);
  if (found != nullptr) {
    const auto entry = FindKey(found->keys, key);
    if (entry != found->keys.end()) {
      return entry->value;
    }
  }
  return std::string(defaultValue);
}

void TIniFile::WriteText(std::string_view section, std::string_view key, std::string_view value) {
  // An empty section or key name changes nothing, yet the file is still rewritten.
  if (!section.empty() && !key.empty()) {
    TIniFileSection* found = FindSection(sections_, section);
    // An empty value removes the key instead of storing "key=", and it leaves the section in place
    // even when that empties it, unlike RemoveKey.
    if (!value.empty()) {
      if (found == nullptr) {
        sections_.push_back(TIniFileSection{std::string(section), {}});
        found = &sections_.back();
      }
      const auto entry = FindKey(found->keys, key);
      if (entry != found->keys.end()) {
        entry->value = std::string(value);
      } else {
        found->keys.push_back(TIniFileKey{std::string(key), std::string(value)});
      }
    } else if (found != nullptr) {
      const auto entry = FindKey(found->keys, key);
      if (entry != found->keys.end()) {
        found->keys.erase(entry);
      }
    }
  }
  Rewrite();
}

double TIniFile::ReadNumber(std::string_view section, std::string_view key,
                            double defaultValue) const {
  const std::optional<double> number = ParseNumber(ReadText(section, key, ""));
  return number ? *number : defaultValue;
}

void TIniFile::WriteNumber(std::string_view section, std::string_view key, double value) {
  WriteText(section, key, FormatNumber(value));
}

void TIniFile::ListKeys(std::string_view section, std::vector<std::string>& target) const {
  target.clear();
  const TIniFileSection* found = FindSection(sections_, section);
  if (found == nullptr) {
    return;
  }
  for (const TIniFileKey& key : found->keys) {
    if (!IsIniComment(key)) {
      target.push_back(key.name);
    }
  }
}

void TIniFile::RemoveKey(std::string_view section, std::string_view key) {
  TIniFileSection* found = FindSection(sections_, section);
  if (found == nullptr) {
    return;
  }
  const auto entry = FindKey(found->keys, key);
  if (entry == found->keys.end()) {
    return;
  }
  found->keys.erase(entry);
  if (!HoldsEntries(*found)) {
    // The index comes from pointer arithmetic into the contiguous storage; the section's remaining
    // comment lines are removed with it.
    sections_.erase(sections_.begin() + (found - sections_.data()));
  }
  Rewrite();
}

void TIniFile::Rewrite() {
  // If ReplaceFileAtomically throws, the change stays in memory while the file keeps its old
  // content.
  std::string bytes = IniText(sections_);
  ReplaceFileAtomically(path_, bytes);
  sections_ = ParseIniText(bytes);  // the model always equals what a fresh open gives
}

}  // namespace lentix
