/*
 * Sets up the screens as start-up does over an optional settings text, and checks both feed name
 * lists in one call.
 */
#include "FeedListScreens.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include "app/Forms.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"

namespace lentix::test {

FeedListScreens::FeedListScreens(const char* settings) {
  if (settings != nullptr) {
    WriteSettings(settings);
  }
  // Emplaced only after the file is written, so the screens read the given text when created; with
  // null no file exists.
  screens_.emplace();
}

void FeedListScreens::ExpectBothLists(const QStringList& names) const {
  EXPECT_EQ(Names(Form4->ListBox1), names) << "feed list screen";
  EXPECT_EQ(Names(Form2->editurl), names) << "feed choice screen";
}

}  // namespace lentix::test
