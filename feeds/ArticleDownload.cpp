// The feed choice screen's download of an item's whole article: the same request, progress bar,
// offline copy and savings report as a feed's, an answer of one item shown in the full text view.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/ScreenHelpers.h"
#include "common/CauseLog.h"
#include "config/IniFile.h"
#include "config/ProgramFolder.h"
#include "feeds/ArticleRequest.h"
#include "feeds/FeedDocument.h"
#include "feeds/OfflineCopy.h"
#include "feeds/RepeatDownload.h"
#include "feeds/ReplyStore.h"
#include "feeds/Savings.h"
#include "feeds/Unit2.h"
#include "net/HttpClient.h"
#include "reading/Unit5.h"

namespace lentix {

namespace {

// An article's reply holds exactly one item: its headline and its text.
constexpr std::size_t kArticleItems = 1;

void ReturnToItem() { BringToFront(*Form5, Form5->titoli); }

// Shows the article over the reading screen once the handler that got it has returned.
void OpenArticle(const TMyRSSitem& article) {
  Form5->ShowFullTextSoon(TForm5::ItemHeading(article.Title()) +
                          QString::fromStdString(article.Description()));
}

void ShowArticleFailure(const std::string& what, const std::string& cause) {
  CurrentDialogs().ShowMessage(QStringLiteral("errore"));
  ReportCause(what, cause);
  ReturnToItem();
}

}  // namespace

void TForm2::StartArticleDownload(const std::string& feedName, std::size_t index) {
  const FeedItemList& items = Form5->Items();
  try {
    const std::string key = ArticleItemKey(items, index);
    const std::string copyName = ArticleCopyName(feedName, key);
    EnsureOfflineFolder();
    // The question feeds ask: an article read again costs nothing when opened from its copy, and
    // a page that changed since (a correction, a live report) is one "Yes" away.
    if (std::filesystem::exists(OfflineCopyPath(copyName)) &&
        CurrentDialogs().Ask(
            Form5, QString::fromLatin1(kOfflinePromptCaption),
            QString::fromStdString(OfflinePromptText(copyName, MsgFeedPresent, MsgRedownload)),
            Dialogs::Buttons::YesNo) == Dialogs::Answer::No) {
      OpenArticleCopy(copyName);
      return;
    }
    const TIniFile settings(SettingsFilePath());
    articleRequested_ = true;
    SendToServer(settings.ReadText("sito", "url", ""),
                 ArticleQuery(key, settings.ReadText("urls", feedName, "")), copyName,
                 items.TitleAt(index));
    // The progress bar and the savings report are this screen's.
    BringToFront(*this);
  } catch (const std::exception& failure) {
    ShowArticleFailure("article of " + feedName, failure.what());
  }
}

void TForm2::OpenArticleCopy(const std::string& copyName) {
  FeedItemList article;
  int ignoredSize = 0;
  const std::string copy = OfflineCopyPath(copyName);
  const FeedRead read = ReadFeedDocument(copy, ignoredSize, article);
  if (read.result != FeedReadResult::Ok || article.Count() != kArticleItems) {
    ShowArticleFailure("offline article", read.result == FeedReadResult::Ok
                                              ? copy + " holds no single article"
                                              : read.cause);
    return;
  }
  ReturnToItem();
  OpenArticle(article.ItemAt(0));
}

void TForm2::ArticleError(const std::string& message) {
  ShowArticleFailure("article " + requestedFeed_, message);
}

void TForm2::ArticleDoneInput() {
  // A refusal says why in its body; read as a document it would only be "not XML".
  if (const int status = HTTPClient->StatusCode(); !IsRepeatReplyStatus(status)) {
    throw std::runtime_error(ArticleRefusalCause(status, ReplyData));
  }
  std::uint64_t fullSize = 0;
  const std::string document = TakeReplyDocument(fullSize);
  FeedItemList article;
  int documentSize = 0;
  const FeedRead read =
      StoreFeedReply(document, requestedFeed_, documentSize, article, kArticleItems);
  ProgressBar1->setValue(ProgressBar1->maximum());
  if (read.result != FeedReadResult::Ok) {
    throw std::runtime_error(read.cause);
  }
  if (documentSize > 0) {
    fullSize = static_cast<std::uint64_t>(documentSize);
  }
  Label1->setText(QString::fromStdString(SavingsText(PaidBytes(), fullSize, CostPerKb())));
  ReturnToItem();
  OpenArticle(article.ItemAt(0));
}

}  // namespace lentix
