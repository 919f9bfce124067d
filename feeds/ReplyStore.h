#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "feeds/FeedDocument.h"

namespace lentix {

// ProgramFolder() + "tmpinfile": the last reply body exactly as received.
std::string TmpInFilePath();

// The end of a download, from the received body to the item list, in one call:
//  1. writes replyData to tmpinfile;
//  2. creates oldRSS/ when missing and decompresses tmpinfile into a staging file beside the
//     feed's copy, oldRSS/.download-XXXXXX.part, fixing its quote references on the way
//     (GunzipFixedFile: the bytes of GunzipFile then FixQuoteEntities);
//  3. reads it into items (ReadFeedDocument);
//  4. Ok: the staging file replaces the copy, tmpinfile is deleted, fullSize is the document's
//     originalSize (0 when it is not in its place);
//     Unreadable: the reply is not a feed document (an error page, a cut reply); items are cleared,
//     the previous copy and tmpinfile stay, the cause says why, the gzip failure first when the
//     reply did not inflate whole.
// Throws (std::system_error, std::filesystem::filesystem_error, std::runtime_error, each naming
// its cause) when a file cannot be written, created, renamed or deleted, and when the reply
// inflates past kGunzipOutputLimit; std::invalid_argument, before anything is written, for a feed
// name no file can be named after (OfflineCopyPath). On every path the staging file is gone
// afterwards and the previous copy is either untouched or replaced by a readable document: the
// caller deletes nothing.
// With itemCount, a document holding another number of items counts as Unreadable (a reply that
// must hold exactly one article).
FeedRead StoreFeedReply(std::string_view replyData, std::string_view feedName, int& fullSize,
                        FeedItemList& items, std::optional<std::size_t> itemCount = std::nullopt);

}  // namespace lentix
