#include "feeds/RepeatDownload.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "codec/ReplyCodec.h"
#include "feeds/Gunzip.h"
#include "feeds/OfflineCopy.h"

namespace lentix {

namespace {

std::string KnownServersPath() { return OfflineFolder() + ".lentix-servers"; }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  }
  return bytes;
}

bool IsGzip(std::string_view body) { return body.starts_with("\x1f\x8b"); }

}  // namespace

bool ServerKnowsCopies(std::string_view serverUrl) {
  std::ifstream in(KnownServersPath());
  std::string line;
  while (std::getline(in, line)) {
    if (line == serverUrl) {
      return true;
    }
  }
  return false;
}

void RememberServerKnowsCopies(std::string_view serverUrl) {
  // One line per address: an address holding a line break would read as two.
  if (serverUrl.empty() || serverUrl.find_first_of("\r\n") != std::string_view::npos ||
      ServerKnowsCopies(serverUrl)) {
    return;
  }
  EnsureOfflineFolder();
  const std::string path = KnownServersPath();
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << serverUrl << '\n';
  out.close();
  if (!out) {
    throw std::system_error(errno, std::generic_category(), "cannot write " + path);
  }
}

std::string RepeatHeaderLine(std::string_view serverUrl, std::string_view feedName) {
  if (!ServerKnowsCopies(serverUrl)) {
    return {};
  }
  const std::string copy = OfflineCopyPath(feedName);
  std::error_code missing;
  if (std::filesystem::is_regular_file(copy, missing)) {
    try {
      return std::string(kRepeatHeader) + ":" + CopyTag(ReadWholeFile(copy));
    } catch (const std::system_error&) {
      // A copy that cannot be read is one the reader does not hold: the download replaces it.
    }
  }
  return std::string(kRepeatHeader) + ":-";
}

std::string RepeatDocument(std::string_view body, bool announced, std::string_view feedName) {
  const FrameKind kind = ReplyFrameKind(body);
  // A server that ignored the line, or an error page: read as ever.
  if (!announced || IsGzip(body) || (kind == FrameKind::NotZstd && !body.empty())) {
    return std::string(body);
  }
  if (kind == FrameKind::Full) {
    return DecompressReply(body, {}, kGunzipOutputLimit);
  }
  std::string held = ReadWholeFile(OfflineCopyPath(feedName));
  if (body.empty()) {
    return held;
  }
  return DecompressReply(body, held, kGunzipOutputLimit);
}

}  // namespace lentix
