#pragma once
#include <QRect>
#include <QStyle>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

class QByteArray;
class QLabel;
class QListWidget;
class QPainter;
class QProgressBar;
class QPushButton;

namespace lentix {

class TLHTTPClientComponent;

// The two parts of the question asked before downloading a feed that has an offline copy: the
// built-in texts once this screen is created, or those of the language file in use.
extern std::string MsgFeedPresent;
extern std::string MsgRedownload;

// The feed choice screen: the feeds of the settings file, the offline hint, and the download
// through the compression server with its progress and savings report.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  TForm2();
  ~TForm2() override;

  QListWidget* editurl;
  QPushButton* Button1;
  QPushButton* Button3;
  QProgressBar* ProgressBar1;
  QLabel* Label1;
  TLHTTPClientComponent* HTTPClient;

  void FormCreate();
  void FormDestroy();
  void Button1Click();
  void Button3Click();
  void editurlClick();
  void editurlDrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state);
  int editurlMeasureItem(int index) const;

  // The download's events (feeds/Download.cpp).
  void HTTPClientProcessHeaders();
  int HTTPClientInput(const QByteArray& block);
  void HTTPClientDoneInput();
  void HTTPClientError(const QString& message);

  // The whole article of the reading screen's item at index, from the named feed
  // (feeds/ArticleDownload.cpp): from its offline copy when the user chooses so, otherwise
  // downloaded with this screen's progress bar and savings report. It opens in the full text view
  // over the reading screen; failures show "errore" and return to the item.
  void StartArticleDownload(const std::string& feedName, std::size_t index);

  // The reading screen's item list: filled from a feed document ("error reading feeds RSS" when
  // it is unreadable; false and nothing changed when the file is missing), emptied, and the text
  // of one item appended to the reading screen's text area.
  bool ParseFeedFile(const std::string& fileName, int& fullSize);
  void ClearFeedItems();
  void ShowItemText(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AnchorButtons();
  void ReadSettings();
  // The question about the feed's offline copy; false when the user chose to read the copy.
  bool OfflinePrompt(const std::string& feedName);
  void StartDownload(const std::string& feedName);
  // Sends "core.php?" + query to the server; the reply is stored under copyName (OfflineCopyPath),
  // and the label says that shownName is downloading.
  void SendToServer(const std::string& serverUrl, const std::string& query,
                    const std::string& copyName, const std::string& shownName);
  // Sends the running request (with the repeat download line given, none when empty) afresh.
  void SendRequest(const std::string& headerLine);
  // After a reply that cannot stand, asks once more at once with that line; false when this
  // download has asked again already.
  bool AskOnceMore(const std::exception& why, const std::string& headerLine);
  // The reply taken for what its status says: a feed or an article.
  void TakeReply();
  // The document the complete reply stands for, and the full size its gzip trailer or its decoding
  // gives; ContentLength becomes the bytes received when the head gave none.
  std::string TakeReplyDocument(std::uint64_t& fullSize);
  // What this download cost: the replies it asked past, then this one.
  std::int64_t PaidBytes() const;
  // Stores the feed the reply stands for and shows the reading screen or the failure.
  void TakeFeedDocument();
  static double CostPerKb();
  void ShowReadingScreen();
  // The end of an article's reply, and its failure on the way (feeds/ArticleDownload.cpp).
  void ArticleDoneInput();
  void ArticleError(const std::string& message);
  // Reads the article's offline copy and opens it; "errore" when it cannot be read.
  void OpenArticleCopy(const std::string& copyName);

  // The reply body received so far, and the Content-Length of its head (0 when absent).
  std::string ReplyData;
  std::int64_t ContentLength = 0;
  // The feed the running request was sent for: its reply is stored under this name.
  std::string requestedFeed_;
  // The server it went to, and whether the request said which copy the reader holds.
  std::string requestedServer_;
  bool announcedCopy_ = false;
  // The body bytes of a reply this download asked past (it asks again at most once): the user
  // paid for them too.
  std::uint64_t earlierReplyBytes_ = 0;
  bool askedAgain_ = false;
  // Whether the running request asks for an article rather than a feed.
  bool articleRequested_ = false;
};

}  // namespace lentix
