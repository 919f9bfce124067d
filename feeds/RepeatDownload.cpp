/*
 * Turns a server's reply into the document it stands for, and keeps the notes file of server
 * addresses that have said they speak repeat downloads, one address per line in the offline
 * folder. RepeatHeaderLine reads those notes to pick the line a request carries. RepeatDocument
 * then uses whether that line was sent, the status and the body's leading bytes to take the body,
 * the held copy or a decoded frame as the document. Remember and Forget edit the notes; Forget
 * rewrites the whole file through ReplaceFileAtomically.
 */
#include "feeds/RepeatDownload.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "codec/ReplyCodec.h"
#include "config/IniFile.h"
#include "feeds/Gunzip.h"
#include "feeds/OfflineCopy.h"

namespace lentix {

namespace {

// The only statuses RepeatDocument accepts once the line was sent, each with one kind of body.
constexpr int kStatusOk = 200;
constexpr int kStatusImUsed = 226;
constexpr int kStatusNotModified = 304;

std::string KnownServersPath() { return OfflineFolder() + ".lentix-servers"; }

// Read in binary so the copy's bytes come back unchanged; an open failure or a read error throws
// std::system_error, while reaching the end does not.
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

// The two gzip magic bytes; a body shorter than two bytes is not gzip.
bool IsGzip(std::string_view body) { return body.starts_with("\x1f\x8b"); }

// What a body holds, for the message of a reply that cannot be taken.
std::string BodyDescription(std::string_view body) {
  if (body.empty()) {
    return "no body";
  }
  if (IsGzip(body)) {
    return "a gzip body";
  }
  // Any frame kind other than NotZstd counts here, full reply and delta alike.
  if (ReplyFrameKind(body) != FrameKind::NotZstd) {
    return "a zstd body";
  }
  return "a body of " + std::to_string(body.size()) + " bytes that is neither gzip nor zstd";
}

// The error_code keeps is_regular_file from throwing, so a missing copy and an unreachable path
// both end in the same runtime_error.
std::string HeldCopy(std::string_view feedName) {
  const std::string path = OfflineCopyPath(feedName);
  std::error_code missing;
  if (!std::filesystem::is_regular_file(path, missing)) {
    throw std::runtime_error("the server's reply stands on a copy the reader does not hold");
  }
  return ReadWholeFile(path);
}

// A full frame decodes without the held copy, so a missing copy matters only for a delta; only a
// delta's decode errors are rewrapped as FailedDeltaError, and a full frame's errors pass up
// unchanged.
std::string DecodeFrame(std::string_view body, std::string_view feedName) {
  if (ReplyFrameKind(body) == FrameKind::Full) {
    return DecompressReply(body, {}, kGunzipOutputLimit);
  }
  const std::string held = HeldCopy(feedName);
  try {
    return DecompressReply(body, held, kGunzipOutputLimit);
  } catch (const std::runtime_error& error) {
    throw FailedDeltaError(std::string("the delta does not decode against the held copy: ") +
                           error.what());
  }
}

}  // namespace

// A missing notes file leaves the stream failed, so the loop never runs and the answer is false;
// lines match only exactly.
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

bool AnnouncesKnownDictionary(std::string_view announced) {
  return announced == kReplyDictionaryName;
}

// The lookup before appending keeps each address in the notes at most once.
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
  // Closing before the check lets a failed final flush show up as a failed stream.
  out.close();
  if (!out) {
    throw std::system_error(errno, std::generic_category(), "cannot write " + path);
  }
}

// An address not listed returns early, so a missing notes file is never created by forgetting.
void ForgetServerKnowsCopies(std::string_view serverUrl) {
  if (!ServerKnowsCopies(serverUrl)) {
    return;
  }
  std::ifstream in(KnownServersPath(), std::ios::binary);
  std::string kept;
  std::string line;
  // Every other line is kept in its order, each ending again in '\n'.
  while (std::getline(in, line)) {
    if (line != serverUrl) {
      kept += line + '\n';
    }
  }
  ReplaceFileAtomically(KnownServersPath(), kept);
}

// Three outcomes: an empty line for a server not in the notes, the copy's tag when the copy reads,
// the no-copy line otherwise.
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
  return NoCopyHeaderLine();
}

// The '-' in place of a tag names no copy.
std::string NoCopyHeaderLine() { return std::string(kRepeatHeader) + ":-"; }

std::string RepeatDocument(int status, std::string_view body, bool announced,
                           std::string_view feedName) {
  // Without the line, even a 304 with an empty body yields an empty document.
  if (!announced) {
    return std::string(body);
  }
  const bool zstd = ReplyFrameKind(body) != FrameKind::NotZstd;
  if (status == kStatusNotModified && body.empty()) {
    return HeldCopy(feedName);
  }
  if (status == kStatusImUsed && zstd) {
    return DecodeFrame(body, feedName);
  }
  if (status == kStatusOk && IsGzip(body)) {
    return std::string(body);
  }
  // For example 226 with a gzip body throws "the server answered status 226 with a gzip body"; a
  // 304 that carries a body throws too.
  throw std::runtime_error("the server answered status " + std::to_string(status) + " with " +
                           BodyDescription(body));
}

}  // namespace lentix
