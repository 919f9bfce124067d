#pragma once
#include <QPixmap>
#include <QString>

namespace lentix {

// The pictures built into the program (8-bit BMPs drawn by resources/draw_images.py), looked up
// by name without regard to letter case. Each call gives a fresh copy.
//   main screen:    "CLOSE", "CLOSEUP", "RSS", "RSS_UP", "QUESTION", "QUESTION_UP" (57 x 57),
//                   "BANNER" (200 x 125)
//   shared:         "packet" (32 x 32), "RSSsingolo" (32 x 14)
//   reading screen: "EXPAND" (36 x 36, blue square, four arrows out), "BACK" (36 x 36, green
//                   arrow left)
//   full text view: "ARROW_UP", "ARROW_DOWN", "ARROW_LEFT" (38 x 38, green arrows)
// An unknown name throws std::runtime_error naming it.
QPixmap EmbeddedImage(const QString& name);

}  // namespace lentix
