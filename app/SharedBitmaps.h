#pragma once
#include <QPixmap>

namespace lentix {

// The two bitmaps every screen draws with: the packet bitmap beside each feed of the feed lists,
// the item bitmap beside each item title. The main screen loads them when it is created and
// releases them when it is destroyed; other screens only draw them. Before loading and after
// releasing they are null pixmaps, which draw nothing.
const QPixmap& PacketBitmap();
const QPixmap& ItemBitmap();

// Called by the main screen's creation and destruction handlers (and by tests of other screens
// that run without a main screen).
void LoadSharedBitmaps();
void ReleaseSharedBitmaps();

}  // namespace lentix
