// Bad input never crashes or hangs, and every failure carries the component's error texts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "config/IniFile.h"
#include "support/TempDir.h"

namespace lentix::test {

using lentix::test::ReadFileBytes;
using lentix::test::TempDir;
using lentix::test::WriteFileBytes;

namespace {

// The message of the std::runtime_error `action` throws ("" when it throws nothing).
template <typename Action>
std::string ErrorOf(Action action) {
  // Only std::runtime_error is caught. Any other exception escapes and fails the test, so matching
  // a text also checks the type.
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

// These are the exact texts the component must use, with the path quoted as it was given; an empty
// path gives empty quotes.
std::string OpenError(const std::string& path) { return "Unable to open file \"" + path + "\""; }
std::string CreateError(const std::string& path) {
  return "Unable to create file \"" + path + "\"";
}

// A string literal with its NUL bytes.
template <size_t N>
std::string B(const char (&literal)[N]) {
  // N counts the literal's final NUL, so N - 1 keeps every NUL inside the literal and drops only
  // that one. Building from a plain const char* would stop at the first NUL.
  return std::string(literal, N - 1);
}

// Effective user 0 is not stopped by permission bits, so permission-based checks are skipped for
// it.
bool Root() { return ::geteuid() == 0; }

}  // namespace

TEST(IniFileBadInput, TenMegabytesOfRandomBytes) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  std::mt19937 random(7);
  // Ten MiB from a fixed seed, so a failure reproduces with the same bytes.
  std::string bytes(size_t{10} * 1024 * 1024, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random());
  }
  // A section header early on, so that entries are kept and rewritten.
  bytes.replace(1000, 8, "\n[urls]\n");
  WriteFileBytes(dir / "Lentix.ini", bytes);
  TIniFile ini(path);
  EXPECT_FALSE(ini.Sections().empty());
  std::vector<std::string> names;
  // The names are not checked; listing only has to finish on this input.
  ini.ListKeys("urls", names);
  ini.WriteText("urls", "feed", "http://x");
  EXPECT_EQ(ini.ReadText("urls", "feed", ""), "http://x");
  // The model after the write must equal both a fresh open of the file and a direct parse of its
  // bytes.
  EXPECT_EQ(ini.Sections(), TIniFile(path).Sections());
  EXPECT_EQ(ParseIniText(ReadFileBytes(dir / "Lentix.ini")), ini.Sections());
}

TEST(IniFileBadInput, NulBytes) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  WriteFileBytes(dir / "Lentix.ini", std::string(size_t{1024} * 1024, '\0'));
  {
    TIniFile ini(path);
    EXPECT_TRUE(ini.Sections().empty());  // NUL is a blank: every line trims to nothing
  }
  // The NULs sit inside the header, around and inside the key name, and around and inside the
  // value.
  WriteFileBytes(dir / "Lentix.ini", B("[s\0s]\n\0k\0=\0v\0v\0\n"));
  TIniFile ini(path);
  ASSERT_EQ(ini.Sections().size(), 1u);
  EXPECT_EQ(ini.Sections()[0].name, B("s\0s"));  // headers are not trimmed inside
  // names and values lose the NULs at their ends, keep those inside
  EXPECT_EQ(ini.ReadText(B("S\0S"), "k", "?"), B("v\0v"));
  // The stored name is k once its NUL is trimmed, while the lookup name is compared as given, so
  // nothing matches and the default comes back.
  EXPECT_EQ(ini.ReadText(B("S\0S"), B("k\0"), "?"), "?");
  ini.WriteText(B("s\0s"), B("n\0"), B("\0x"));
  // The written line keeps the name and value bytes exactly as passed, NULs included. Reading that
  // line back trims them, which gives key n with value x.
  EXPECT_EQ(ReadFileBytes(dir / "Lentix.ini"), B("[s\0s]\r\nk=v\0v\r\nn\0=\0x\r\n"));
  EXPECT_EQ(ini.ReadText(B("s\0s"), "n", "?"), "x");
}

TEST(IniFileBadInput, OneMegabyteLine) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  const std::string value(size_t{1024} * 1024, 'x');
  // The two lines after the entry have no equals sign, and the last one has no line end either.
  WriteFileBytes(dir / "Lentix.ini", "[urls]\nlong=" + value + "\n" + value + "\n" + value);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadText("urls", "long", ""), value);
  std::vector<std::string> names;
  ini.ListKeys("urls", names);
  // Each line without an equals sign is listed as an entry with an empty name.
  EXPECT_EQ(names, (std::vector<std::string>{"long", "", ""}));
  // A one-megabyte key name must also survive a write and a fresh open.
  ini.WriteText("urls", value, value);
  EXPECT_EQ(TIniFile(path).ReadText("urls", value, ""), value);
}

TEST(IniFileBadInput, AFolderWhereTheFileShouldBe) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Lentix.ini");
  const std::string path = (dir / "Lentix.ini").string();
  // A folder is not a file: it reads as absent ...
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadText("sito", "language", "ITA"), "ITA");
  ini.RemoveKey("sito", "language");  // nothing found: nothing written, no error
  // ... and it cannot be written.
  EXPECT_EQ(ErrorOf([&] { ini.WriteText("sito", "language", "x"); }), CreateError(path));
  EXPECT_EQ(ini.ReadText("sito", "language", "ITA"), "x");  // the model keeps the change
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Lentix.ini"));
  // Even a failed write leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(TIniFile::TemporaryPath(path)));
  // A path below a file.
  WriteFileBytes(dir / "plain", "x");
  // The parent of this path is a regular file, so nothing can be created there.
  const std::string below = (dir / "plain" / "Lentix.ini").string();
  TIniFile belowFile(below);
  EXPECT_EQ(ErrorOf([&] { belowFile.WriteText("a", "b", "c"); }), CreateError(below));
}

TEST(IniFileBadInput, AFileThatCannotBeWritten) {
  // Root writes through permissions, so the folder that refuses new files is /proc.
  const std::string proc = "/proc/lentix-settings.ini";
  TIniFile inProc(proc);
  EXPECT_EQ(ErrorOf([&] { inProc.WriteText("sito", "url", "u"); }), CreateError(proc));
  // WriteNumber fails the same way as WriteText when the folder does not exist.
  TIniFile missingFolder("/nonexistent-lentix-folder/Lentix.ini");
  EXPECT_EQ(ErrorOf([&] { missingFolder.WriteNumber("sito", "costo", 1); }),
            CreateError("/nonexistent-lentix-folder/Lentix.ini"));
  TIniFile empty("");
  EXPECT_EQ(ErrorOf([&] { empty.WriteText("a", "b", "c"); }), CreateError(""));
}

TEST(IniFileBadInput, AFileOrFolderWithoutWritePermission) {
  if (Root()) {
    GTEST_SKIP() << "running as root: file permissions do not stop root (see the test above)";
  }
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  WriteFileBytes(dir / "Lentix.ini", "[sito]\nurl=old\n");
  // The file becomes read-only while its folder stays writable; the write must still fail and
  // leave the bytes as they were.
  std::filesystem::permissions(dir / "Lentix.ini", std::filesystem::perms::owner_read);
  TIniFile readOnly(path);
  EXPECT_EQ(ErrorOf([&] { readOnly.WriteText("sito", "url", "new"); }), CreateError(path));
  EXPECT_EQ(ReadFileBytes(dir / "Lentix.ini"), "[sito]\nurl=old\n");
  std::filesystem::permissions(dir / "Lentix.ini", std::filesystem::perms::owner_all);
  // Now the file is writable but the folder refuses new entries.
  std::filesystem::permissions(
      dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  TIniFile lockedFolder(path);
  EXPECT_EQ(ErrorOf([&] { lockedFolder.WriteText("sito", "url", "new"); }), CreateError(path));
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadFileBytes(dir / "Lentix.ini"), "[sito]\nurl=old\n");
}

TEST(IniFileBadInput, AFileThatCannotBeRead) {
  // Reading /proc/self/mem at offset 0 fails, for root too.
  EXPECT_EQ(ErrorOf([] { TIniFile ini("/proc/self/mem"); }), OpenError("/proc/self/mem"));
  // Devices and FIFOs are refused at once: no endless read, no wait for a writer.
  EXPECT_EQ(ErrorOf([] { TIniFile ini("/dev/zero"); }), OpenError("/dev/zero"));
  TempDir dir;
  const std::string fifo = (dir / "fifo.ini").string();
  // Mode 0600 lets the owner both read and write the FIFO.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { TIniFile ini(fifo); }), OpenError(fifo));
  // A symbolic link loop.
  std::filesystem::create_symlink(dir / "loop.ini", dir / "loop.ini");
  const std::string loop = (dir / "loop.ini").string();
  EXPECT_EQ(ErrorOf([&] { TIniFile ini(loop); }), OpenError(loop));
  // Root reads through permission bits, so this case runs only for other users.
  if (!Root()) {
    const std::string path = (dir / "Lentix.ini").string();
    WriteFileBytes(dir / "Lentix.ini", "[sito]\n");
    std::filesystem::permissions(dir / "Lentix.ini", std::filesystem::perms::none);
    EXPECT_EQ(ErrorOf([&] { TIniFile ini(path); }), OpenError(path));
  }
}

TEST(IniFileAtomicReplace, ALeftoverTemporaryFileIsIgnoredAndThenReused) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  const std::string temporary = TIniFile::TemporaryPath(path);
  // The temporary name is the file name with a leading dot and a fixed suffix, in the same folder.
  EXPECT_EQ(temporary, (dir / ".Lentix.ini.lentix-tmp").string());
  WriteFileBytes(dir / "Lentix.ini", "[sito]\nurl=u\n");
  WriteFileBytes(temporary, "[sito]\nurl=half writ");
  TIniFile ini(path);
  // Opening reads only the real file and never looks at the half-written leftover.
  EXPECT_EQ(ini.ReadText("sito", "url", ""), "u");
  ini.WriteText("sito", "costo", "1");
  // The rewrite ends every line with CR LF and removes the leftover.
  EXPECT_EQ(ReadFileBytes(dir / "Lentix.ini"), "[sito]\r\nurl=u\r\ncosto=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  // A leftover that is read-only or a symbolic link is replaced too.
  WriteFileBytes(temporary, "junk");
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_read);
  ini.WriteText("sito", "costo", "2");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  // The leftover is a link to a path that does not exist; the write must replace the link, not
  // create its target.
  std::filesystem::create_symlink(dir / "elsewhere", temporary);
  ini.WriteText("sito", "costo", "3");
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  EXPECT_FALSE(std::filesystem::is_symlink(temporary));
  EXPECT_EQ(ReadFileBytes(dir / "Lentix.ini"), "[sito]\r\nurl=u\r\ncosto=3\r\n");
  // Only the settings file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(IniFileAtomicReplace, KeepsPermissionsAndWritesThroughASymbolicLink) {
  TempDir dir;
  const std::string path = (dir / "Lentix.ini").string();
  WriteFileBytes(dir / "Lentix.ini", "[a]\n");
  // The file is set to owner read and write only; that mode must survive the rewrite.
  std::filesystem::permissions(
      dir / "Lentix.ini", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  TIniFile(path).WriteText("a", "b", "c");
  EXPECT_EQ(std::filesystem::status(dir / "Lentix.ini").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_directory(dir / "real");
  WriteFileBytes(dir / "real" / "target.ini", "[x]\ny=1\n");
  std::filesystem::create_symlink(dir / "real" / "target.ini", dir / "link.ini");
  // Writing through the link updates the target it points to and keeps the link itself.
  TIniFile((dir / "link.ini").string()).WriteText("x", "z", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "real" / "target.ini"), "[x]\r\ny=1\r\nz=2\r\n");
}

}  // namespace lentix::test
