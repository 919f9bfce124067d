#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace lentix {

// The reader's side of repeat downloads (docs/protocol.md): servers that said they speak it are
// told which copy the reader holds, and their replies are turned back into whole documents.

// True when the server at this address (the settings' value) has said it speaks it.
bool ServerKnowsCopies(std::string_view serverUrl);
// True when the value a server announced (its "L" header) names the dictionary this program holds:
// only such a server is remembered.
bool AnnouncesKnownDictionary(std::string_view announced);
// Notes that it has (in oldRSS/.lentix-servers). Throws std::system_error when the note cannot be
// written.
void RememberServerKnowsCopies(std::string_view serverUrl);
// Drops the note, so the next request to that server is the plain one. Throws std::runtime_error
// when the notes cannot be rewritten.
void ForgetServerKnowsCopies(std::string_view serverUrl);

// The header line to send: empty for a server that has not said it speaks it (the request stays
// the plain one), otherwise "L:" and the tag of the feed's copy, or "L:-" without a copy.
std::string RepeatHeaderLine(std::string_view serverUrl, std::string_view feedName);
// The line that names no copy: the way back after a delta that failed.
std::string NoCopyHeaderLine();

// A delta that did not decode or failed its checksum against the held copy: asking again without
// naming a copy brings the full reply.
class FailedDeltaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The document a reply stands for, by its status and body. Without the line (`announced` false)
// the body is the document whatever the status, as it always was. With it:
//   304, no body           the held copy (unchanged);
//   226, zstd frame        a full reply (decoded with the dictionary) or a delta (decoded against
//                          the held copy);
//   200, gzip body         a server that ignored the line: the body is the document;
// anything else throws std::runtime_error naming the status and what the body held. Also throws
// UnknownDictionaryError (codec/ReplyCodec.h) for a full reply naming another dictionary,
// FailedDeltaError for a delta that does not decode against the held copy, std::system_error when
// the copy cannot be read. The caller keeps the copy on every throw.
std::string RepeatDocument(int status, std::string_view body, bool announced,
                           std::string_view feedName);

}  // namespace lentix
