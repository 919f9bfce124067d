#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>

#include "app/Forms.h"
#include "app/WorkArea.h"
#include "config/IniFile.h"
#include "config/ProgramFolder.h"
#include "help/HelpBody.h"
#include "help/Unit3.h"
#include "support/CauseCapture.h"
#include "support/ScreenSetup.h"
#include "support/SourcePath.h"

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

// The help text of a language file replaces the body; the server address line stays in front,
// and "\n" in the one-line value breaks its lines.
TEST(HelpScreenTest, ALanguageFileReplacesTheBodyAndTheAddressLineStays) {
  TempDir languages;
  const std::string path = (languages / "english.lng").string();
  WriteFileBytes(
      path, "[Form3]\r\nMemo1=Lentix reads feeds in compressed form.\\n\\nREAD RSS\\nChoose.\r\n");
  const std::string settings = "[sito]\r\nurl=http://server.example/\r\nlanguage=" + path + "\r\n";
  HelpScreen screen(&settings);
  EXPECT_EQ(screen.Create(),
            "http://server.example/index.php\nLentix reads feeds in compressed form.\n\nREAD RSS\n"
            "Choose.");
}

// Every shipped language's help shows whole, after the address line, in sections as the
// built-in one: each heading on a line of its own, a blank line before it.
TEST(HelpScreenTest, EveryShippedHelpIsWholeWithItsSectionsAndTheAddressLine) {
  const std::filesystem::path folder = SourceDir() / "config" / "languages";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::string value = TIniFile(entry.path().string()).ReadText("Form3", "Memo1", "");
    const std::string settings =
        "[sito]\r\nurl=http://server.example/\r\nlanguage=" + entry.path().string() + "\r\n";
    HelpScreen screen(&settings);
    const QString shown = screen.Create();
    QString expected = QString::fromStdString(value);
    expected.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    EXPECT_EQ(shown, "http://server.example/index.php\n" + expected);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // The built-in help's eight sections, each after a blank line and under its heading.
    EXPECT_EQ(lines.count(QString()), kBody.split(QLatin1Char('\n')).count(QString()));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].isEmpty()) {
        const QString heading = lines[i + 1];
        EXPECT_FALSE(heading.isEmpty());
        EXPECT_LT(heading.size(), 40) << heading.toStdString();
        EXPECT_EQ(heading.section(QLatin1Char(' '), 0, 0).toUpper(),
                  heading.section(QLatin1Char(' '), 0, 0))
            << heading.toStdString();
      }
    }
    EXPECT_TRUE(lines.back().startsWith("-----"));
  }
  EXPECT_GE(files, 3);
}

// The help's lines leave room for the accents on capitals ("GÉRER", "COÛT"): drawn on the memo,
// every line of accented capitals has more ink than the same capitals without accents.
TEST(HelpScreenTest, AccentsOnCapitalsShowOnEveryLine) {
  HelpScreen screen;
  screen.Create();
  const auto inkRows = [](const QString& line) {
    Form3->Memo1->setPlainText(line + "\n" + line + "\n" + line);
    const QImage image = Form3->Memo1->viewport()->grab().toImage();
    std::vector<int> rows(static_cast<std::size_t>(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        rows[static_cast<std::size_t>(y)] += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
      }
    }
    return rows;
  };
  const std::vector<int> plain = inkRows(QStringLiteral("GERER COUT"));
  const std::vector<int> accented = inkRows(QString::fromUtf8("G\u00c9RER CO\u00dbT"));
  // Rows with ink, grouped into the lines they belong to: each line's accents add rows of ink
  // above its capitals that the plain text does not have.
  int extraRows = 0;
  for (std::size_t y = 0; y < plain.size(); ++y) {
    extraRows += plain[y] == 0 && accented[y] > 0 ? 1 : 0;
  }
  EXPECT_GE(extraRows, 3) << "accents cut off";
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
