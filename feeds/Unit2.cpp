/*
 * Builds the feed choice screen in code at a 240 by 210 design size; FormCreate, called apart from
 * the constructor, then stretches it to the work area and loads the feed names and language texts
 * from the settings. Pressing "scarica" on a chosen feed either starts a download or, when an
 * offline copy exists and the user declines to download again, parses that copy into the reading
 * screen's list and shows that screen. The list's rows are drawn by a delegate calling
 * editurlDrawItem and editurlMeasureItem, and an event filter keeps both buttons anchored below
 * the list. The item list belongs to the reading screen (Form5); this screen changes it only
 * through ChangeItems.
 */
#include "feeds/Unit2.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/OwnerDrawList.h"
#include "app/ScreenHelpers.h"
#include "app/SharedBitmaps.h"
#include "app/Unit1.h"
#include "app/WorkArea.h"
#include "app/WrappedLabel.h"
#include "common/CauseLog.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageQt.h"
#include "config/ProgramFolder.h"
#include "feeds/FeedDocument.h"
#include "feeds/OfflineCopy.h"
#include "net/HttpClient.h"
#include "reading/Unit5.h"

namespace lentix {

// Filled by ReadSettings: the built-in texts first, then those of the language file when one is
// found.
std::string MsgFeedPresent;
std::string MsgRedownload;

namespace {

// The size every position below is laid out for; FormCreate adds the difference to the work area.
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 210;

// The system's rectangle: a one-pixel outline in the pen colour from (x1, y1) up to, not
// including, (x2, y2), filled with the brush.
void WinRectangle(QPainter& canvas, int x1, int y1, int x2, int y2, const QColor& pen,
                  const QColor& brush) {
  // drawRect with a one-pixel pen covers one pixel past the rectangle, hence the shrink by one:
  // for (0, 0) to (10, 2) the outline covers columns 0 to 9 and rows 0 to 1.
  const QRect box(x1, y1, x2 - x1, y2 - y1);
  canvas.fillRect(box, brush);
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(box.adjusted(0, 0, -1, -1));
}

}  // namespace

// Places every widget at its design position and routes the HTTP client's signals to the download
// handlers.
TForm2::TForm2()
    : editurl(new QListWidget(this)),
      Button1(new QPushButton(QStringLiteral("scarica"), this)),
      Button3(new QPushButton(QStringLiteral("back"), this)),
      ProgressBar1(new QProgressBar(this)),
      Label1(new WrappedLabel(this)),
      HTTPClient(new TLHTTPClientComponent(this)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Scelta RSS"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(kDesignWidth, kDesignHeight);

  editurl->setObjectName(QStringLiteral("editurl"));
  editurl->setGeometry(0, 0, 234, 121);
  // The delegate calls back into this screen for each row; uniform item sizes fit because every
  // row measures 40.
  editurl->setItemDelegate(new OwnerDrawDelegate(
      [this](QPainter& canvas, int row, const QRect& rect, QStyle::State state) {
        editurlDrawItem(canvas, row, rect, state);
      },
      [this](int row) { return editurlMeasureItem(row); }, editurl));
  editurl->setUniformItemSizes(true);
  editurl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets eventFilter see the list's moves and resizes so the buttons follow it.
  editurl->installEventFilter(this);

  const QFont buttonFont = ScreenFont("MS Sans Serif", -11);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(6, 122, 100, 32);
  Button1->setFont(buttonFont);
  Button1->setFocusPolicy(Qt::NoFocus);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(132, 122, 100, 32);
  Button3->setFont(buttonFont);

  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(6, 155, 226, 22);
  ProgressBar1->setTextVisible(false);

  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 178, 224, 30);
  Label1->setFont(ScreenFont("Times New Roman", -13, true));
  SetColours(*Label1, QColor(128, 0, 0));

  // Tab order: download button, progress bar, list, back button.
  setTabOrder(Button1, ProgressBar1);
  setTabOrder(ProgressBar1, editurl);
  setTabOrder(editurl, Button3);

  connect(editurl, &QListWidget::itemClicked, this, [this] { editurlClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  // Escape and the back action do the same as the "back" button.
  OnEscapeOrBack(*this, [this] { Button3Click(); });

  HTTPClient->setObjectName(QStringLiteral("HTTPClient"));
  connect(HTTPClient, &TLHTTPClientComponent::processHeaders, this,
          [this] { HTTPClientProcessHeaders(); });
  connect(HTTPClient, &TLHTTPClientComponent::input, this,
          [this](const QByteArray& block) { HTTPClientInput(block); });
  connect(HTTPClient, &TLHTTPClientComponent::doneInput, this, [this] { HTTPClientDoneInput(); });
  connect(HTTPClient, &TLHTTPClientComponent::error, this,
          [this](const QString& message) { HTTPClientError(message); });
}

TForm2::~TForm2() { FormDestroy(); }

void TForm2::FormCreate() {
  // Example: a work area of 800 by 600 gives dh 390 and dw 560; the list grows 390 taller, the bar
  // and label move down 390 and grow 560 wider.
  const int dh = WorkAreaHeight() - kDesignHeight;
  const int dw = WorkAreaWidth() - kDesignWidth;
  resize(kDesignWidth + dw, kDesignHeight + dh);
  editurl->resize(editurl->width(), editurl->height() + dh);
  ProgressBar1->setGeometry(ProgressBar1->x(), ProgressBar1->y() + dh, ProgressBar1->width() + dw,
                            ProgressBar1->height());
  Label1->setGeometry(Label1->x(), Label1->y() + dh, Label1->width() + dw, Label1->height());
  // The settings may widen the list, so the buttons are anchored last, against the list's final
  // geometry.
  ReadSettings();
  AnchorButtons();
}

void TForm2::ReadSettings() {
  // Stays the built-in language when the settings cannot be read.
  std::string language(kBuiltInLanguage);
  try {
    const TIniFile settings(SettingsFilePath());
    language = ReadLanguageSetting(settings);
    // The list is replaced only when the urls section has keys; otherwise it keeps what it held.
    if (settings.SectionHasKeys("urls")) {
      std::vector<std::string> names;
      settings.ListKeys("urls", names);
      editurl->clear();
      for (const std::string& name : names) {
        editurl->addItem(QString::fromStdString(name));
      }
      // The list takes the form's whole width and keeps its height.
      editurl->resize(width(), editurl->height());
    }
  } catch (const std::exception& error) {
    CurrentDialogs().ShowMessage(QStringLiteral("error opening file Lentix.ini"));
    ReportCause("feed choice screen", error);
  }
  // The built-in texts come first so the globals hold something even without a language file.
  MsgFeedPresent = MessageText(Message::CL_feedpresente, nullptr);
  MsgRedownload = MessageText(Message::CL_rieseguiDownl, nullptr);
  if (const std::optional<std::string> path = LanguageFilePath(language)) {
    const TIniFile languageFile(*path);
    MsgFeedPresent = MessageText(Message::CL_feedpresente, &languageFile);
    MsgRedownload = MessageText(Message::CL_rieseguiDownl, &languageFile);
    ApplyLanguage(this, false, languageFile);
  }
}

// Both buttons hang 1 pixel below the list; "scarica" keeps 8 pixels from the list's left side,
// "back" 8 pixels from its right side, also when the list changes size later.
void TForm2::AnchorButtons() {
  const QRect list = editurl->geometry();
  // Example: the list at (0, 0), 234 by 121, puts both buttons at y 122, "scarica" at x 8 and
  // "back" at 234 - 8 - 100 = 126.
  const int top = list.y() + list.height() + 1;
  Button1->move(list.x() + 8, top);
  Button3->move(list.x() + list.width() - 8 - Button3->width(), top);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editurl && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    AnchorButtons();
  }
  // The event is only watched, never consumed.
  return QWidget::eventFilter(watched, event);
}

// The items are freed once, while the reading screen that shows them still exists.
void TForm2::FormDestroy() {
  // The items live in the reading screen, so nothing is cleared once it is gone.
  if (Form5 != nullptr) {
    ClearFeedItems();
  }
}

void TForm2::Button1Click() {
  // The hint is cleared even when no feed is selected.
  Label1->clear();
  const QListWidgetItem* selected = editurl->currentItem();
  if (selected == nullptr) {
    return;
  }
  const std::string feedName = selected->text().toStdString();
  // The reading screen's title is set before the question, whichever way it is answered.
  Form5->Label1->setText(selected->text());
  try {
    // Failures of the prompt or the download start reach the user as an error dialog.
    if (OfflinePrompt(feedName)) {
      StartDownload(feedName);
    }
  } catch (const std::exception& failure) {
    CurrentDialogs().ShowError(QString::fromStdString(failure.what()));
  }
}

bool TForm2::OfflinePrompt(const std::string& feedName) {
  EnsureOfflineFolder();
  const std::string copy = OfflineCopyPath(feedName);
  if (!std::filesystem::exists(copy)) {
    return true;
  }
  const Dialogs::Answer answer = CurrentDialogs().Ask(
      this, QString::fromLatin1(kOfflinePromptCaption),
      QString::fromStdString(OfflinePromptText(feedName, MsgFeedPresent, MsgRedownload)),
      Dialogs::Buttons::YesNo);
  // Yes downloads again; any other answer reads the copy and shows the reading screen, even when
  // the copy proves unreadable.
  if (answer == Dialogs::Answer::Yes) {
    return true;
  }
  int ignoredSize = 0;
  ParseFeedFile(copy, ignoredSize);
  ShowReadingScreen();
  return false;
}

void TForm2::ShowReadingScreen() { BringToFront(*Form5, Form5->titoli); }

void TForm2::Button3Click() { BringToFront(*Form1); }

void TForm2::editurlClick() {
  const QListWidgetItem* selected = editurl->currentItem();
  Label1->setText(selected == nullptr
                      ? QString()
                      : QString::fromStdString(EntryHintText(selected->text().toStdString())));
}

bool TForm2::ParseFeedFile(const std::string& fileName, int& fullSize) {
  FeedRead read{FeedReadResult::Missing, {}};
  // The callback's return tells ChangeItems whether the list changed: false only when the file is
  // missing.
  Form5->ChangeItems([&](FeedItemList& items) {
    read = ReadFeedDocument(fileName, fullSize, items);
    return read.result != FeedReadResult::Missing;
  });
  // A missing file is silent; only an unreadable one shows a message and logs its cause.
  if (read.result == FeedReadResult::Unreadable) {
    CurrentDialogs().ShowMessage(QStringLiteral("error reading feeds RSS"));
    ReportCause("offline copy", read.cause);
  }
  return read.result == FeedReadResult::Ok;
}

void TForm2::ClearFeedItems() {
  Form5->ChangeItems([](FeedItemList& items) {
    items.Clear();
    return true;
  });
}

void TForm2::ShowItemText(int index) {
  Form5->titoli->viewport()->update();
  const TMyRSSitem& item = Form5->Items().ItemAt(static_cast<std::size_t>(index));
  QPlainTextEdit* memo = Form5->memoHTML;
  // The item's text is appended after what the text area already holds.
  memo->setPlainText(memo->toPlainText() + QString::fromStdString(item.Description()));
  // The caret stands after the first character of the heading.
  QTextCursor caret = memo->textCursor();
  // characterCount counts the closing paragraph separator, so an empty text gives min(1, 0) and
  // the caret goes to 0.
  caret.setPosition(std::min(1, static_cast<int>(memo->document()->characterCount()) - 1));
  memo->setTextCursor(caret);
}

int TForm2::editurlMeasureItem(int /*index*/) const { return 40; }

void TForm2::editurlDrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state) {
  const int L = rect.left();
  const int T = rect.top();
  // Rt and B are exclusive edges, one past the row's last pixel.
  const int Rt = rect.left() + rect.width();
  const int B = rect.top() + rect.height();
  const QColor brush = RowBackground(*editurl, state);
  canvas.fillRect(rect, brush);
  // Two bands: the top two pixel rows outlined in white, and from T + 38 to the bottom in grey;
  // for a 40-pixel row that is its last two rows.
  WinRectangle(canvas, L, T, Rt, T + 2, Qt::white, brush);
  WinRectangle(canvas, L, T + 38, Rt, B, QColor(192, 192, 192), brush);
  // Even and odd rows get different frame colours around the middle of the row.
  const QColor frame = index % 2 == 0 ? QColor(254, 255, 211) : QColor(211, 241, 241);
  WinRectangle(canvas, L, T + 2, Rt, B - 2, frame, brush);
  canvas.drawPixmap(L + 1, T, PacketBitmap());
  canvas.setPen(Qt::black);
  // The text starts 40 pixels in, past the bitmap, between the two bands; the font's last argument
  // follows whether the row has focus.
  DrawWrappedText(canvas, QRect(L + 40, T + 2, Rt - L - 40, B - 2 - (T + 2)),
                  editurl->item(index)->text(),
                  ScreenFont("MS Sans Serif", -13, (state & QStyle::State_HasFocus) != 0));
}

}  // namespace lentix
