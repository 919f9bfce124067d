// lentix-setup: prepares a reader folder's Lentix.ini for the launcher and the demo.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/ServerAddress.h"
#include "app/StartingSettings.h"

namespace {

// Printed for --help on stdout, and after usage errors on stderr.
constexpr const char* kUsage =
    "usage: lentix-setup SETTINGS_FILE [--starting FILE] [--server URL]\n"
    "  --starting FILE  the settings a new reader folder starts with (an existing\n"
    "                   SETTINGS_FILE is never replaced)\n"
    "  --server URL     the compression server's address (http://HOST[:PORT]/ or\n"
    "                   https://...; http:// is added when missing); nothing else\n"
    "                   is changed\n";

}  // namespace

int main(int argc, char** argv) {
  std::string settings;
  std::string starting;
  std::string server;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option needs a value after it; a final --server or --starting with no value falls through
    // to the error branch. When an option is repeated, the later value wins.
    if ((arg == "--starting" || arg == "--server") && i + 1 < argc) {
      (arg == "--starting" ? starting : server) = argv[++i];
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (settings.empty() && !arg.starts_with("--")) {
      // The first bare argument is the settings file; a second one is rejected.
      settings = arg;
    } else {
      // Usage errors exit with 2, failures while working exit with 1, and success or --help exits
      // with 0.
      std::fprintf(stderr, "lentix-setup: unexpected argument \"%s\"\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (settings.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    if (!server.empty()) {
      const lentix::ServerAddress checked = lentix::CheckServerAddress(server);
      if (!checked.note.empty()) {
        std::fprintf(stderr, "lentix-setup: %s\n", checked.note.c_str());
      }
      // The address is checked before any file is touched; a note goes to stderr, and the
      // completed address is the one written.
      server = checked.url;
    }
    lentix::PrepareSettings(settings, starting, server);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lentix-setup: %s\n", error.what());
    return 1;
  }
  return 0;
}
