/*
 * Checks the pictures compiled into the program's resources. Each name in kPictures must load at
 * its listed size, and the resource under ":/images/" must be a BMP stored at 8 bits per pixel.
 * Lookup ignores case, and an unknown name throws with the name in quotes. The shared packet and
 * item bitmaps must equal their embedded pictures until ReleaseSharedBitmaps, after which both are
 * null.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <stdexcept>

#include "app/EmbeddedImages.h"
#include "app/SharedBitmaps.h"

namespace lentix::test {

namespace {

// One embedded picture: its resource name and the pixel size EmbeddedImage must return for it.
struct Picture {
  const char* name;
  int width;
  int height;
};

constexpr Picture kPictures[] = {
    {"CLOSE", 57, 57},      {"CLOSEUP", 57, 57},     {"RSS", 57, 57},    {"RSS_UP", 57, 57},
    {"QUESTION", 57, 57},   {"QUESTION_UP", 57, 57}, {"packet", 32, 32}, {"RSSsingolo", 32, 14},
    {"BANNER", 200, 125},   {"EXPAND", 36, 36},      {"BACK", 36, 36},   {"ARROW_UP", 38, 38},
    {"ARROW_DOWN", 38, 38}, {"ARROW_LEFT", 38, 38},
};

TEST(EmbeddedImages, EveryPictureIsAnEightBitBmpOfItsSize) {
  for (const Picture& p : kPictures) {
    const QPixmap image = EmbeddedImage(QString::fromLatin1(p.name));
    EXPECT_EQ(image.size(), QSize(p.width, p.height)) << p.name;
    QFile file(QStringLiteral(":/images/%1.bmp").arg(QString::fromLatin1(p.name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << p.name;
    // Thirty bytes reach past offset 28 of a BMP header, where the bit count is stored. Its low
    // byte is compared with 8.
    const QByteArray header = file.read(30);
    EXPECT_EQ(header.left(2), "BM") << p.name;
    EXPECT_EQ(header.at(28), 8) << p.name << ": bits per pixel";
  }
}

TEST(EmbeddedImages, NamesAreFoundWithoutRegardToCase) {
  const QImage expected = EmbeddedImage(QStringLiteral("RSS_UP")).toImage();
  // All three spellings must give the same pixels as "RSS_UP".
  for (const char* name : {"rss_up", "Rss_Up", "RSS_UP"}) {
    EXPECT_EQ(EmbeddedImage(QString::fromLatin1(name)).toImage(), expected) << name;
  }
  EXPECT_EQ(EmbeddedImage(QStringLiteral("PACKET")).size(), QSize(32, 32));
  // "rss" and "RSS_UP" are distinct pictures, so matching may ignore case but must still compare
  // the whole name.
  EXPECT_NE(EmbeddedImage(QStringLiteral("rss")).toImage(), expected);
}

TEST(EmbeddedImages, AnUnknownNameThrowsNamingIt) {
  try {
    EmbeddedImage(QStringLiteral("RSS_DOWN"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"RSS_DOWN\""), std::string::npos) << error.what();
  }
}

TEST(SharedBitmaps, AreThePacketAndItemPicturesWhileLoaded) {
  LoadSharedBitmaps();
  EXPECT_EQ(PacketBitmap().toImage(), EmbeddedImage(QStringLiteral("packet")).toImage());
  EXPECT_EQ(ItemBitmap().toImage(), EmbeddedImage(QStringLiteral("RSSsingolo")).toImage());
  // After release, both accessors give null pixmaps rather than the old pictures.
  ReleaseSharedBitmaps();
  EXPECT_TRUE(PacketBitmap().isNull());
  EXPECT_TRUE(ItemBitmap().isNull());
}

}  // namespace

}  // namespace lentix::test
