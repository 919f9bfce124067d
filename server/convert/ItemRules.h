#pragma once
#include "server/convert/Feed.h"

namespace lentix::server {

// The reader lists only items with both a title and a description. So that every publisher item
// reaches it: an item without description gets its link (else its title) as description; one
// without title gets the start of its description's text. An item with none of the three
// carries nothing to show and is dropped.
void CompleteItems(Feed& feed);

}  // namespace lentix::server
