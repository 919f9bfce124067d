#pragma once
#include <string_view>

#include "server/convert/ConversionGuard.h"
#include "server/convert/Converted.h"
#include "server/convert/Feed.h"

namespace lentix::server {

// The publisher's document as the items the reader will list, in plain text: decoded to UTF-8,
// repaired for the XML parser, read in whichever feed format it is, its HTML read as a browser
// shows it, and every item given a title. A refusal, with its cause, when it is no feed or has
// no item, or `guard` stopped it. The reply encodes the texts for the reader (EncodeForReader).
Converted<TextFeed> ConvertPublisherDocument(std::string_view body, std::string_view content_type,
                                             ConversionGuard guard = {});

}  // namespace lentix::server
