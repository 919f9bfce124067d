/*
 * Runs the OPML import from Form1's menu command, with the file dialog and the message boxes
 * answered by script. It checks what is asked, shown, written to the settings file and listed on
 * both screens. A chosen file is read only when its path ends in lower-case ".opml". Other choices
 * end before any reading, and a parse failure leaves as XmlError with nothing written.
 */
#include <gtest/gtest.h>

#include <QListWidget>

#include "FeedListScreens.h"
#include "app/Forms.h"
#include "app/Unit1.h"
#include "feeds/Unit2.h"
#include "support/CauseCapture.h"
#include "support/SourcePath.h"
#include "xml/XmlDocument.h"

namespace lentix::test {
namespace {

QString Fixture(const char* name) {
  return QString::fromStdString((SourceDir() / "tests/data/feedlist" / name).string());
}

constexpr const char* kOneFeed = "[urls]\r\nMeteo=http://meteo/\r\n";

TEST(OpmlImportCommandTest, ImportsAndRefillsBothListsInFileOrder) {
  FeedListScreens screens(kOneFeed);
  // Two answers for two runs; the second run imports the same file again and finds every name
  // present.
  screens.device.AnswerFileDialog(Fixture("feeds.opml"));
  screens.device.AnswerFileDialog(Fixture("feeds.opml"));
  Form1->MenuItem3->trigger();
  Form1->MenuItem3->trigger();

  ASSERT_EQ(screens.device.fileDialogCalls.size(), 2u);
  const ScriptedDevice::FileDialogCall& call = screens.device.fileDialogCalls[0];
  EXPECT_EQ(call.mode, 0);
  EXPECT_EQ(call.initial, "");
  // The filter holds embedded null characters, which QStringLiteral keeps: a description, its
  // pattern, and an empty pair at the end.
  EXPECT_EQ(call.filters, QStringLiteral("opml files (*.opml)\0*.opml\0\0"));
  EXPECT_EQ(call.defaultExtension, "opml");

  ASSERT_EQ(screens.dialogs.Shown().size(), 2u);
  EXPECT_EQ(screens.dialogs.Shown()[0].kind, ShownBox::Kind::Ask);
  EXPECT_EQ(screens.dialogs.Shown()[0].caption, "xml import");
  // 3, not 4: the fixture lists Cronaca twice and the second is skipped; Meteo stays ahead of the
  // new names.
  EXPECT_EQ(screens.dialogs.Texts(),
            (std::vector<QString>{"done 3 imported !", "done 0 imported !"}));
  // After the second run, which added nothing, importedFeeds is 0.
  EXPECT_EQ(Form1->importedFeeds, 0);
  screens.ExpectBothLists({"Meteo", "Cronaca", "Sport & Motori", "Città €"});
}

TEST(OpmlImportCommandTest, OtherChoicesEndBeforeTheImport) {
  // CANCEL and an empty path end with no box. A path not ending in lower-case ".opml" shows the
  // not-xml box. A missing .opml file shows only "errore", so its cause goes out as a separate
  // line.
  const struct {
    QString path;
    std::vector<QString> shown;
    std::vector<std::string> causes;  // what the "errore" box alone does not say
  } cases[] = {
      {"CANCEL", {}, {}},
      {"", {}, {}},
      {Fixture("feeds.opml").replace(".opml", ".OPML"), {"Il file non è un xml"}, {}},
      {"/tmp/feeds.opml.xml", {"Il file non è un xml"}, {}},
      {"/tmp/cartella.opml/feeds", {"Il file non è un xml"}, {}},
      {"/tmp/assente.opml",
       {"errore"},
       {"lentix: OPML import: file non trovato: /tmp/assente.opml"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    FeedListScreens screens(kOneFeed);
    screens.device.AnswerFileDialog(c.path);
    const CauseCapture causes;
    Form1->MenuItem3Click();
    EXPECT_EQ(screens.dialogs.Texts(), c.shown);
    EXPECT_EQ(causes.lines, c.causes);
    EXPECT_EQ(screens.Settings(), kOneFeed);
    screens.ExpectBothLists({"Meteo"});
  }
}

TEST(OpmlImportCommandTest, AMalformedFileReachesTheErrorReportAndChangesNothing) {
  FeedListScreens screens(kOneFeed);
  // A prior count of 7 must survive the failed parse.
  Form1->importedFeeds = 7;
  screens.device.AnswerFileDialog(Fixture("malformed.opml"));
  // No box is shown before XmlError leaves MenuItem3Click.
  EXPECT_THROW(Form1->MenuItem3Click(), XmlError);
  EXPECT_TRUE(screens.dialogs.Shown().empty());
  EXPECT_EQ(screens.Settings(), kOneFeed);
  EXPECT_EQ(Form1->importedFeeds, 7);
  screens.ExpectBothLists({"Meteo"});
}

}  // namespace
}  // namespace lentix::test
