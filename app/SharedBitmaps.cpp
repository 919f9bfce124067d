/*
 * Holds the two shared pixmaps in function-local statics, each made on first use; loading fills
 * both from embedded images, and releasing sets both back to null pixmaps.
 */
#include "app/SharedBitmaps.h"

#include "app/EmbeddedImages.h"

namespace lentix {

namespace {
QPixmap& Packet() {
  static QPixmap bitmap;
  return bitmap;
}
QPixmap& Item() {
  static QPixmap bitmap;
  return bitmap;
}
}  // namespace

const QPixmap& PacketBitmap() { return Packet(); }
const QPixmap& ItemBitmap() { return Item(); }

void LoadSharedBitmaps() {
  Packet() = EmbeddedImage(QStringLiteral("packet"));
  Item() = EmbeddedImage(QStringLiteral("RSSsingolo"));
}

void ReleaseSharedBitmaps() {
  Packet() = QPixmap();
  Item() = QPixmap();
}

}  // namespace lentix
