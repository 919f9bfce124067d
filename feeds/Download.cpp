// The feed choice screen's download: the request to the compression server and the four events
// of its reply.
#include <QByteArray>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <algorithm>
#include <exception>
#include <string>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "codec/ReplyCodec.h"
#include "common/CauseLog.h"
#include "config/IniFile.h"
#include "config/ProgramFolder.h"
#include "device/Device.h"
#include "feeds/DownloadFigures.h"
#include "feeds/RepeatDownload.h"
#include "feeds/ReplyStore.h"
#include "feeds/Savings.h"
#include "feeds/Unit2.h"
#include "net/HttpClient.h"
#include "net/RequestUrl.h"
#include "reading/Unit5.h"

namespace lentix {

namespace {

// How long the device may take to bring the data connection up before the request goes out.
constexpr int kNetworkWaitMs = 5000;

double CostPerKb() {
  const TIniFile settings(SettingsFilePath());
  return settings.SectionHasKeys("sito") ? settings.ReadNumber("sito", "costo", 0) : 0;
}

}  // namespace

void TForm2::StartDownload(const std::string& feedName) {
  const TIniFile settings(SettingsFilePath());
  const std::string serverUrl = settings.ReadText("sito", "url", "");
  const RequestTarget target =
      SplitRequestUrl(BuildRequestUrl(serverUrl, settings.ReadText("urls", feedName, "")));
  requestedServer_ = serverUrl;
  HTTPClient->SetHost(QString::fromStdString(target.host));
  HTTPClient->SetURI(QString::fromStdString(target.path));
  HTTPClient->SetPort(target.port);
  HTTPClient->SetTls(target.tls);
  requestedFeed_ = feedName;
  earlierReplyBytes_ = 0;
  askedAgain_ = false;
  Label1->setText(QStringLiteral("downloading.... ") + QString::fromStdString(feedName));
  CurrentDevice().ConnectToNetwork(kNetworkWaitMs);
  SendFeedRequest(RepeatHeaderLine(serverUrl, feedName));
}

void TForm2::SendFeedRequest(const std::string& headerLine) {
  ReplyData.clear();
  ContentLength = 0;
  HTTPClient->SetHeaderLine(QString::fromStdString(headerLine));
  announcedCopy_ = !headerLine.empty();
  ProgressBar1->setValue(0);
  HTTPClient->SendRequest();
}

bool TForm2::AskOnceMore(const std::exception& why, const std::string& headerLine) {
  if (askedAgain_) {
    return false;
  }
  askedAgain_ = true;
  ReportCause("download of " + requestedFeed_, std::string(why.what()) + "; asking once more");
  earlierReplyBytes_ += ReplyData.size();
  SendFeedRequest(headerLine);
  return true;
}

void TForm2::HTTPClientProcessHeaders() {
  const std::optional<std::int64_t> length = ContentLengthValue(
      HTTPClient->ResponseHeader(QStringLiteral("Content-Length")).toStdString());
  ContentLength = length.value_or(0);
  ProgressBar1->setMaximum(ProgressMaximum(length));
  // Only a server compressing with the dictionary this program holds is told about copies.
  if (!announcedCopy_ && HTTPClient->StatusCode() == 200 &&
      AnnouncesKnownDictionary(
          HTTPClient->ResponseHeader(QString::fromLatin1(kRepeatHeader)).toStdString())) {
    try {
      RememberServerKnowsCopies(requestedServer_);
    } catch (const std::exception& error) {
      // Only the next download's savings depend on the note; this one goes on.
      ReportCause("repeat download note", error);
    }
  }
}

int TForm2::HTTPClientInput(const QByteArray& block) {
  ReplyData.append(block.constData(), static_cast<std::size_t>(block.size()));
  // Past the range the bar stays full.
  ProgressBar1->setValue(
      static_cast<int>(std::min<std::size_t>(ReplyData.size(), ProgressBar1->maximum())));
  return static_cast<int>(block.size());
}

void TForm2::HTTPClientDoneInput() {
  const double costPerKb = CostPerKb();
  try {
    try {
      TakeDocument(
          RepeatDocument(HTTPClient->StatusCode(), ReplyData, announcedCopy_, requestedFeed_),
          costPerKb);
    } catch (const FailedDeltaError& error) {
      // The way back: the full reply, asked for without naming the copy.
      if (AskOnceMore(error, NoCopyHeaderLine())) {
        return;
      }
      throw;
    } catch (const UnknownDictionaryError& error) {
      // The server compresses with a dictionary this program lacks: it is asked plainly, now and
      // from now on.
      ForgetServerKnowsCopies(requestedServer_);
      if (AskOnceMore(error, {})) {
        return;
      }
      throw;
    }
  } catch (const std::exception& error) {
    // The previous copy stays: only a readable reply ever replaces it.
    CurrentDialogs().ShowMessage(QStringLiteral("errore"));
    ReportCause("download of " + requestedFeed_, error);
  }
  HTTPClient->Disconnect();
}

void TForm2::TakeDocument(const std::string& document, double costPerKb) {
  // A decoded reply has no gzip trailer: the document's own size stands in for it.
  std::uint64_t fullSize = document != ReplyData ? document.size()
                           : ContentLength != 0  ? GzipTrailerSize(ReplyData, ContentLength)
                                                 : 0;
  if (ContentLength == 0) {
    ContentLength = static_cast<std::int64_t>(ReplyData.size());
  }
  int documentSize = 0;
  FeedRead read{FeedReadResult::Unreadable, {}};
  Form5->ChangeItems([&](FeedItemList& items) {
    read = StoreFeedReply(document, requestedFeed_, documentSize, items);
    return true;
  });
  ProgressBar1->setValue(ProgressBar1->maximum());
  if (read.result == FeedReadResult::Ok) {
    if (documentSize > 0) {
      fullSize = static_cast<std::uint64_t>(documentSize);
    }
    const auto paid = static_cast<std::int64_t>(earlierReplyBytes_) + ContentLength;
    Label1->setText(QString::fromStdString(SavingsText(paid, fullSize, costPerKb)));
    ShowReadingScreen();
  } else {
    CurrentDialogs().ShowMessage(QStringLiteral("error reading feeds RSS"));
    ReportCause("download of " + requestedFeed_, read.cause);
  }
}

void TForm2::HTTPClientError(const QString& message) { CurrentDialogs().ShowError(message); }

}  // namespace lentix
