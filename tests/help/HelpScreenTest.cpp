#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>

#include "app/Forms.h"
#include "app/WorkArea.h"
#include "config/ProgramFolder.h"
#include "help/HelpBody.h"
#include "help/Unit3.h"
#include "support/CauseCapture.h"
#include "support/ScreenSetup.h"

namespace lentix::test {
namespace {

// The help screen created as start-up creates it, over `settings` (none when null).
class HelpScreen : public ScreenSetup {
 public:
  explicit HelpScreen(const std::string* settings = nullptr) {
    if (settings != nullptr) {
      WriteSettings(*settings);
    }
  }
  ~HelpScreen() {
    delete Form3;
    Form3 = nullptr;
  }
  QString Create() { return CreateForm(Form3)->Memo1->toPlainText(); }
};

const QString kBody = QString::fromUtf8(kHelpBody);

TEST(HelpScreenTest, TheAddressLineComesBeforeTheBody) {
  const struct {
    const char* settings;
    QString address;
  } cases[] = {
      {"[sito]\r\nurl=http://server.example/lentix\r\n", "http://server.example/lentix/index.php"},
      {"[sito]\r\nurl=http://server.example/lentix/\r\n", "http://server.example/lentix/index.php"},
      {"[urls]\r\nA=http://a/\r\n", "/index.php"},
      {nullptr, "/index.php"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    const std::string settings = c.settings ? c.settings : "";
    HelpScreen screen(c.settings ? &settings : nullptr);
    EXPECT_EQ(screen.Create(), c.address + "\n" + kBody);
    EXPECT_EQ(Form3->Memo1->size(), QSize(WorkAreaWidth(), WorkAreaHeight()));
    EXPECT_TRUE(screen.dialogs.Shown().empty());
  }
}

TEST(HelpScreenTest, TheBodyHasEveryHeadingOnALineOfItsOwn) {
  const QStringList lines = kBody.split(QLatin1Char('\n'));
  for (const char* heading :
       {"LEGGI RSS", "GESTISCI URLS (Settaggi)", "IMPORT URLS DA XML", "CHANGE LANGUAGE",
        "RESET LANGUAGE", "Lentix SUL WEB", "INPUT COSTO KB", "CAMBIA URL SERVER"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(heading))) << heading;
  }
  EXPECT_TRUE(lines.front().contains("RSS"));
  EXPECT_TRUE(lines.back().startsWith("-----"));
}

TEST(HelpScreenTest, ALanguageFileReplacesBodyAndAddressLine) {
  TempDir languages;
  const std::string path = (languages / "english.lng").string();
  WriteFileBytes(path, "[Form3]\r\nMemo1=Lentix reads feeds in compressed form.\r\n");
  const std::string settings = "[sito]\r\nurl=http://server.example/\r\nlanguage=" + path + "\r\n";
  HelpScreen screen(&settings);
  EXPECT_EQ(screen.Create(), "Lentix reads feeds in compressed form.");
}

TEST(HelpScreenTest, AMissingLanguageFileLeavesTheItalianText) {
  const std::string settings = "[sito]\r\nlanguage=/nowhere/english.lng\r\n";
  HelpScreen screen(&settings);
  EXPECT_EQ(screen.Create(), "/index.php\n" + kBody);
}

TEST(HelpScreenTest, AnUnreadableSettingsFileIsReportedAndTheBodyStays) {
  HelpScreen screen;
  const std::string path = (screen.folder / "Lentix.ini").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // not a file to read
  const CauseCapture causes;
  EXPECT_EQ(screen.Create(), kBody);
  ASSERT_EQ(screen.dialogs.Shown().size(), 1u);
  EXPECT_EQ(screen.dialogs.Shown()[0].kind, ShownBox::Kind::Message);
  EXPECT_EQ(screen.dialogs.Shown()[0].text, "error opening file Lentix.ini");
  // The box has the design's words; the cause, with the file's path, is not lost.
  ASSERT_EQ(causes.lines.size(), 1u);
  EXPECT_NE(causes.lines[0].find(path), std::string::npos) << causes.lines[0];
}

TEST(HelpScreenTest, TheMemoIsReadOnlyOnPaleYellow) {
  HelpScreen screen;
  screen.Create();
  EXPECT_TRUE(Form3->Memo1->isReadOnly());
  EXPECT_EQ(Form3->windowTitle(), "Guida");
  const QImage memo = Form3->Memo1->viewport()->grab().toImage();
  EXPECT_EQ(memo.pixelColor(memo.width() - 3, memo.height() - 3), QColor(255, 255, 213));
}

TEST(HelpScreenTest, ClosesWithOkWhenAnotherWindowBecomesActive) {
  HelpScreen screen;
  screen.Create();
  Form3->show();
  Form3->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form3));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(Form3->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace lentix::test
