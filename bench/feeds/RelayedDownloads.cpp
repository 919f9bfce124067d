// The reader's own download, driven by bench/server/repeat-download-relay: the feed choice screen
// downloads every feed of its settings when told, as a person tapping "scarica" (and "Yes" to the
// offline prompt) would. The settings come from the file LENTIX_RELAY_SETTINGS names; commands
// come on stdin, one a line: "download"; "plain" (each download as a reader that has not yet
// heard the server offer repeat downloads: the note of such servers is dropped before each);
// "forget" (drop the offline copies, keep the note); "quit". Each but the last is answered with
// one line on stdout.
#include <QLabel>
#include <QListWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/Forms.h"
#include "feeds/OfflineCopy.h"
#include "feeds/Unit2.h"
#include "support/TempDir.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {
namespace {

using RelayedDownloads = ScreensFixture;

TEST_F(RelayedDownloads, WhenTold) {
  const char* settings = std::getenv("LENTIX_RELAY_SETTINGS");
  ASSERT_NE(settings, nullptr) << "LENTIX_RELAY_SETTINGS names no settings file";
  WriteSettings(ReadFileBytes(settings));
  CreateScreens();
  std::cout << "folder " << folder_.Folder() << std::endl;
  // Each feed once; the line lists the savings texts and any box shown but the offline prompt.
  const auto downloadAll = [this](bool plain) {
    std::string line = "done";
    for (int row = 0; row < Form2->editurl->count(); ++row) {
      if (plain) {
        std::filesystem::remove(folder_ / "oldRSS" / ".lentix-servers");
      }
      const std::string name = Form2->editurl->item(row)->text().toStdString();
      if (std::filesystem::exists(OfflineCopyPath(name))) {
        dialogs_.AnswerAsk(Dialogs::Answer::Yes);
      }
      const std::size_t boxes = dialogs_.Shown().size();
      DownloadFeed(row);
      line += "\t" + name + "=" + Form2->Label1->text().toStdString();
      for (std::size_t i = boxes; i < dialogs_.Shown().size(); ++i) {
        if (dialogs_.Shown()[i].kind != ShownBox::Kind::Ask) {
          line += " box:" + dialogs_.Shown()[i].text.toStdString();
        }
      }
    }
    return line;
  };
  for (std::string command; std::getline(std::cin, command) && command != "quit";) {
    if (command == "download" || command == "plain") {
      std::cout << downloadAll(command == "plain") << std::endl;
    } else if (command == "forget") {
      for (const auto& entry : std::filesystem::directory_iterator(folder_ / "oldRSS")) {
        if (entry.path().extension() == ".xml") {
          std::filesystem::remove(entry.path());
        }
      }
      std::cout << "done" << std::endl;
    } else {
      std::cout << "unknown command " << command << std::endl;
    }
  }
}

}  // namespace
}  // namespace lentix::test
