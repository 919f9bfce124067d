#pragma once
#include <string>
#include <string_view>

namespace lentix {

// The reader's side of repeat downloads (docs/protocol.md): servers that said they speak it are
// told which copy the reader holds, and their replies are turned back into whole documents.

// True when the server at this address (the settings' value) has said it speaks it.
bool ServerKnowsCopies(std::string_view serverUrl);
// Notes that it has (in oldRSS/.lentix-servers). Throws std::system_error when the note cannot be
// written.
void RememberServerKnowsCopies(std::string_view serverUrl);

// The header line to send: empty for a server that has not said it speaks it (the request stays
// the plain one), otherwise "L:" and the tag of the feed's copy, or "L:-" without a copy.
std::string RepeatHeaderLine(std::string_view serverUrl, std::string_view feedName);

// The document a reply body stands for. A body sent without the line, and a gzip body (a server
// that ignored it), is the document itself; an empty body is the held copy; a zstd body is decoded
// against the dictionary or the held copy. Throws (std::runtime_error, std::system_error) naming
// the cause when the body cannot be decoded or the copy read: the caller then keeps the copy.
std::string RepeatDocument(std::string_view body, bool announced, std::string_view feedName);

}  // namespace lentix
