#pragma once
#include <QRect>
#include <QStyle>
#include <QWidget>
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
  // Sends the feed's request (with the repeat download line given, none when empty) afresh.
  void SendFeedRequest(const std::string& headerLine);
  // After a reply that cannot stand, asks once more at once with that line; false when this
  // download has asked again already.
  bool AskOnceMore(const std::exception& why, const std::string& headerLine);
  // Stores the document the reply stands for and shows the reading screen or the failure.
  void TakeDocument(const std::string& document, double costPerKb);
  void ShowReadingScreen();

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
};

}  // namespace lentix
