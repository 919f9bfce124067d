// Pictures of the main screen and of the feed list screen showing a message of two lines, on a
// pocket-sized work area. tests/app/screen-pictures writes them into docs/ (LENTIX_PICTURES_DIR);
// otherwise they go to the test's folder and are only checked.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "feedlist/Unit4.h"
#include "support/ScreenSetup.h"
#include "support/ScriptedDialogs.h"

namespace lentix::test {
namespace {

TEST(ScreenPictures, TheMainScreenAndTheFeedListWithAMessageOfTwoLines) {
  ScreenSetup setup;
  WriteFileBytes(setup.SettingsFile(),
                 "[sito]\r\nurl=http://127.0.0.1:8471/\r\n\r\n[urls]\r\n"
                 "Notizie Lentix=http://127.0.0.1:8471/feeds/notizie-lentix.xml\r\n"
                 "Pocket Tech Notes=http://127.0.0.1:8471/feeds/pocket-tech.xml\r\n"
                 "Diario di viaggio=http://127.0.0.1:8471/feeds/diario-atom.xml\r\n");
  CreatedScreens screens;
  const char* wanted = std::getenv("LENTIX_PICTURES_DIR");
  const std::filesystem::path folder = wanted != nullptr ? wanted : setup.folder.Path();

  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  const QImage main = Form1->grab().toImage();
  ASSERT_TRUE(main.save(QString::fromStdString((folder / "main-screen.png").string())));

  Form1->MenuItem7->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form4));
  Form4->nomefeed->setText(QStringLiteral("Notizie Lentix"));
  Form4->Button1->click();
  const QImage feedList = Form4->grab().toImage();
  ASSERT_TRUE(feedList.save(QString::fromStdString((folder / "feed-list-screen.png").string())));
  EXPECT_EQ(main.size(), Form1->size());
  EXPECT_EQ(feedList.size(), Form4->size());
}

}  // namespace
}  // namespace lentix::test
