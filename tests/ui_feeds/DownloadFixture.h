#pragma once
#include <filesystem>
#include <string>

#include "app/Dialogs.h"
#include "feeds/OfflineCopy.h"
#include "support/TestHttpServer.h"
#include "ui_reading/ScreensFixture.h"

namespace lentix::test {

// The feed choice screen with a server on loopback and the files of a download at hand.
class DownloadTest : public ScreensFixture {
 protected:
  // Settings naming the server and two feeds, with an optional cost per KB.
  void Configure(const TestHttpServer& server, const std::string& cost = "") {
    WriteSettings(
        "[sito]\r\nurl=" + server.Address() + "\r\n" +
        (cost.empty() ? "" : "costo=" + cost + "\r\n") +
        "\r\n[urls]\r\nNews=http://feeds.example/news\r\nSport=http://feeds.example/s\r\n");
    CreateScreens();
  }
  std::filesystem::path Copy(const std::string& name) const { return OfflineCopyPath(name); }
  std::filesystem::path TmpInFile() const { return folder_ / "tmpinfile"; }
  // A good previous copy of News; the question about it is answered "download again".
  std::string WritePreviousCopy() {
    dialogs_.AnswerAsk(Dialogs::Answer::Yes);
    const std::string previous = FeedDocument(10, {{"Yesterday", "old news"}});
    std::filesystem::create_directories(folder_ / "oldRSS");
    WriteFileBytes(Copy("News"), previous);
    return previous;
  }
  // A feed document of exactly `size` bytes: comment padding before the root.
  static std::string DocumentOfSize(std::size_t size, std::uint64_t originalSize) {
    const std::string document = FeedDocument(originalSize, {{"Title", "Text"}});
    const std::size_t declarationEnd = document.find('\n') + 1;
    const std::string shell = "<!---->\n";
    std::string padding(size - document.size() - shell.size(), 'p');
    return document.substr(0, declarationEnd) + "<!--" + padding + "-->\n" +
           document.substr(declarationEnd);
  }
};

}  // namespace lentix::test
