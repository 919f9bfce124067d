#include "server/worker/CharsetModules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace lentix::server {
namespace {

std::string SystemError(const char* what, int code) {
  return std::string(what) + ": " + std::strerror(code);
}

// iconv's modules lie in "gconv" beside the C library that loads them.
std::filesystem::path ModuleFolder() {
  Dl_info library{};
  if (dladdr(reinterpret_cast<void*>(&iconv_open), &library) == 0 || library.dli_fname == nullptr) {
    return {};
  }
  std::error_code ignored;
  return std::filesystem::canonical(library.dli_fname, ignored).parent_path() / "gconv";
}

// Every access to files this kernel's Landlock can refuse.
uint64_t HandledAccess(long abi) {
  uint64_t access =
      LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
      LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
      LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
      LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
      LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2) {
    access |= LANDLOCK_ACCESS_FS_REFER;
  }
  return access;
}

}  // namespace

std::string ConfineFilesToCharsetModules() {
  const long abi =
      syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) {
    return SystemError("the kernel offers no Landlock", errno);
  }
  const landlock_ruleset_attr handled{HandledAccess(abi)};
  const int ruleset =
      static_cast<int>(syscall(SYS_landlock_create_ruleset, &handled, sizeof(handled), 0));
  if (ruleset < 0) {
    return SystemError("the kernel refused a Landlock rule set", errno);
  }
  std::string refused;
  // Without the folder no module loads, and no file is read at all.
  const int folder = open(ModuleFolder().c_str(), O_PATH | O_CLOEXEC);
  if (folder >= 0) {
    const landlock_path_beneath_attr modules{
        LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR, folder};
    if (syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &modules, 0) != 0) {
      refused = SystemError("the kernel refused the charset module rule", errno);
    }
    close(folder);
  }
  if (refused.empty() && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    refused = SystemError("no_new_privs was refused", errno);
  }
  if (refused.empty() && syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
    refused = SystemError("the kernel refused to confine the worker's files", errno);
  }
  close(ruleset);
  return refused;
}

void LoadCommonCharsetModules() {
  // The encodings the decoder reads their relatives as, and the other common ones of the web.
  static constexpr const char* kCharsets[] = {
      "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254",
      "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257", "WINDOWS-1258", "ISO-8859-2",
      "ISO-8859-5",   "ISO-8859-7",   "ISO-8859-9",   "ISO-8859-15",  "KOI8-R",
      "KOI8-U",       "GB18030",      "CP932",        "CP949",        "CP950",
      "CP874",        "EUC-JP-MS",    "ISO-2022-JP",  "BIG5-HKSCS",   "UTF-16",
  };
  // A module stays loaded while a descriptor uses it: these are never closed.
  static std::vector<iconv_t> kept;
  for (const char* charset : kCharsets) {
    const iconv_t descriptor = iconv_open("UTF-8", charset);
    if (descriptor != reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      kept.push_back(descriptor);
    }
  }
}

}  // namespace lentix::server
