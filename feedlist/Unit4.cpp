/*
 * Builds and drives the feed list screen: a fixed layout of labels, two edits, two buttons, a
 * wrapping result line and an owner-drawn list of section urls. The screen's message texts sit in
 * a file-level map that RefreshFeedLists refills from the language file, or from the built-in
 * texts, each time the lists are reloaded. Adding and deleting write the settings file at once and
 * then call RefreshFeedLists, which reloads both feed lists. ShowResult resizes the result line
 * and then PlaceList moves the list below it, so the two never overlap.
 */
#include "feedlist/Unit4.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/OwnerDrawList.h"
#include "app/ProgramFolder.h"
#include "app/ScreenHelpers.h"
#include "app/SharedBitmaps.h"
#include "app/Unit1.h"
#include "app/WorkArea.h"
#include "app/WrappedLabel.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageQt.h"
#include "feedlist/FeedLists.h"

namespace lentix {

namespace {

// The palette is changed on a copy for one role and set again whole, so the widget's other roles
// keep their colours.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// Creates the control as a child of parent, which owns it through Qt's parent tree, names it and
// sets its design geometry in pixels.
template <typename Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// The screen's message texts: built in, or from the language file at every refresh.
std::map<Message, QString> messages = {
    {Message::CL_exists, {}},   {Message::CL_changename, {}}, {Message::CL_vuoti, {}},
    {Message::CL_inserito, {}}, {Message::CLnoSection, {}},   {Message::CL_confirmdel, {}},
};

// at() throws std::out_of_range for an id that is not one of the map's six keys; the texts stay
// empty until the first RefreshFeedLists.
QString Text(Message id) { return messages.at(id); }

// Addresses longer than 44 characters keep their first 14 and last 29, joined by "..".
QString ShortenedAddress(const QString& address) {
  // Example: a 60-character address becomes its first 14 characters, "..", and its last 29, 45
  // characters in all. An address of exactly 44 is shown whole.
  constexpr qsizetype kLongest = 44;
  return address.size() > kLongest ? address.left(14) + QStringLiteral("..") + address.right(29)
                                   : address;
}

// Stops at the first CR or LF, so "abc", CR, LF, "def" gives "abc"; text with no line break comes
// back whole.
QString FirstLine(const QString& text) {
  qsizetype end = 0;
  while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) {
    ++end;
  }
  return text.left(end);
}

// Blanks and control characters (everything up to U+0020) off both ends.
QString TrimControls(const QString& text) {
  // Works on half-open bounds. Two blanks, "ab" and a tab give first 2 and last 4, hence "ab";
  // all-blank text ends with first equal to last and comes back empty.
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= 0x20) {
    ++first;
  }
  while (last > first && text[last - 1].unicode() <= 0x20) {
    --last;
  }
  return text.mid(first, last - first);
}

}  // namespace

TForm4::TForm4() {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Settaggi"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MenuItem1 = MainMenu1->addAction(QStringLiteral("back"));
  MenuItem1->setObjectName(QStringLiteral("MenuItem1"));

  // The controls are placed by absolute geometry inside client. The layout only stacks the menu
  // bar above it, and the client's minimum size keeps the 240 by 190 design area.
  auto* client = new QWidget(this);
  client->setMinimumSize(kDesignWidth, kDesignHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(client);

  const QFont labelFont = ScreenFont("Arial", -11);
  Label1 = Place<QLabel>(client, "Label1", 0, 4, 52, 15);
  Label1->setText(QStringLiteral("nome feed"));
  Label1->setFont(labelFont);
  Label1->setTextFormat(Qt::PlainText);
  nomefeed = Place<QLineEdit>(client, "nomefeed", 56, 0, 145, 20);
  Button1 = Place<QPushButton>(client, "Button1", 204, 0, 34, 20);
  Button1->setText(QStringLiteral("add"));
  SetColour(Button1, QPalette::Button, QColor(198, 255, 218));
  Label2 = Place<QLabel>(client, "Label2", 0, 23, 16, 15);
  Label2->setText(QStringLiteral("url "));
  Label2->setFont(labelFont);
  Label2->setTextFormat(Qt::PlainText);
  edit1 = Place<QLineEdit>(client, "edit1", 16, 22, 185, 20);
  SetColour(edit1, QPalette::Base, QColor(236, 255, 255));
  Button2 = Place<QPushButton>(client, "Button2", 204, 24, 34, 20);
  Button2->setText(QStringLiteral("del"));
  risult = Place<WrappedLabel>(client, "risult", 4, 48, 234, kResultLineHeight);
  risult->setFont(ScreenFont("Verdana", -11));
  SetColour(risult, QPalette::WindowText, QColor(128, 0, 128));
  ListBox1 = Place<QListWidget>(client, "ListBox1", 0, kListTop, kDesignWidth, 144);
  ListBox1->setFont(ScreenFont("MS Sans Serif", -13));
  ListBox1->setUniformItemSizes(true);
  // The delegate hands painting to ListBox1DrawItem and row height to ListBox1MeasureItem, so
  // every row is kRowHeight (40) pixels tall, as uniform item sizes assume.
  ListBox1->setItemDelegate(new OwnerDrawDelegate(
      [this](QPainter& canvas, int row, const QRect& rect, QStyle::State state) {
        ListBox1DrawItem(canvas, row, rect, state.testFlag(QStyle::State_HasFocus));
      },
      [this](int /*row*/) { return ListBox1MeasureItem(); }, ListBox1));
  SetColour(ListBox1, QPalette::Base, QColor(236, 255, 255));

  // Tab order runs Button1, list, Button2, nomefeed, edit1.
  setTabOrder(Button1, ListBox1);
  setTabOrder(ListBox1, Button2);
  setTabOrder(Button2, nomefeed);
  setTabOrder(nomefeed, edit1);
  Button1->setFocus();

  connect(MenuItem1, &QAction::triggered, this, &TForm4::MenuItem1Click);
  OnEscapeOrBack(*this, [this] { MenuItem1Click(); });
  connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
  connect(ListBox1, &QListWidget::itemClicked, this, &TForm4::ListBox1Click);
}

void TForm4::FormCreate() {
  // The lists are filled and the list is placed below the result line before its width is cut to
  // the work area.
  RefreshFeedLists();
  PlaceList();
  // A window manager's frame can leave less than the design width: the list gives way.
  const int width = std::min(kDesignWidth, WorkAreaWidth());
  // Example: with a work area 230 pixels wide the list and its client shrink to 230. The client's
  // height is kDesignHeight (190) or the work area's height, whichever is larger.
  ListBox1->resize(width, ListBox1->height());
  ListBox1->parentWidget()->setMinimumSize(width, std::max(kDesignHeight, WorkAreaHeight()));
}

void TForm4::ShowResult(const QString& text) {
  risult->setText(text);
  const int lineHeight = QFontMetrics(risult->font()).height();
  // Example: with 13-pixel lines and a text needing 5 lines, the count is held to kResultLinesMax
  // (3) and the label becomes 39 pixels high. It is never lower than kResultLineHeight (14).
  const int lines = std::clamp(risult->NeededLines(), 1, kResultLinesMax);
  risult->resize(risult->width(), std::max(kResultLineHeight, lines * lineHeight));
  PlaceList();
}

void TForm4::PlaceList() {
  // With the result line at y 48 and 14 pixels high, its bottom plus 2 is 64, equal to kListTop; a
  // 39-pixel result pushes the list down to 89. The list fills the rest of the work area from
  // there.
  const int top = std::max(kListTop, risult->y() + risult->height() + 2);
  ListBox1->setGeometry(ListBox1->x(), top, ListBox1->width(), WorkAreaHeight() - top);
}

void TForm4::RefreshFeedLists() {
  std::string language;
  // When the settings file cannot be read, language stays empty and LanguageFilePath is asked
  // about the empty name.
  try {
    TIniFile settings(SettingsFilePath());
    language = ReadLanguageSetting(settings);
    ReloadFeedLists(settings);
  } catch (const std::exception&) {
    // A refresh never reports: the lists and the language stay as they were.
  }
  const std::optional<std::string> languagePath = LanguageFilePath(language);
  const std::optional<TIniFile> languageFile =
      languagePath ? std::optional<TIniFile>(std::in_place, *languagePath) : std::nullopt;
  const TIniFile* file = languageFile ? &*languageFile : nullptr;
  // With no language file, MessageText gets nullptr and each message takes its built-in text. The
  // widgets' texts are re-applied only when a file was found.
  for (auto& [id, text] : messages) {
    text = QString::fromStdString(MessageText(id, file));
  }
  if (file != nullptr) {
    ApplyLanguage(this, false, *file);
  }
}

void TForm4::ListBox1Click() {
  // Nothing happens when no row is current; a feed missing from section urls shows an empty
  // address.
  const QListWidgetItem* item = ListBox1->currentItem();
  if (item == nullptr) {
    return;
  }
  try {
    const TIniFile settings(SettingsFilePath());
    ShowResult(ShortenedAddress(
        QString::fromStdString(settings.ReadText("urls", item->text().toStdString(), ""))));
  } catch (const std::exception&) {
    // The result line keeps its text when the address cannot be read.
  }
}

void TForm4::ListBox1DrawItem(QPainter& canvas, int index, const QRect& rect, bool focused) {
  // Saving and restoring keep the clip, font and pen set here from reaching the next row's
  // painting.
  canvas.save();
  // Rows alternate in colour by index. A 2-pixel white band tops each row, and everything from 38
  // pixels down is grey, a 2-pixel band on a 40-pixel row. The bitmap sits at the left and the
  // name starts 40 pixels in, in the font ScreenFont gives for the focus state.
  canvas.fillRect(rect, index % 2 == 0 ? QColor(254, 255, 211) : QColor(211, 241, 241));
  canvas.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), Qt::white);
  canvas.fillRect(QRect(rect.left(), rect.top() + 38, rect.width(), rect.height() - 38),
                  QColor(192, 192, 192));
  canvas.drawPixmap(rect.left() + 1, rect.top(), PacketBitmap());
  const QFont font = ScreenFont("MS Sans Serif", -13, focused);
  canvas.setFont(font);
  canvas.setPen(Qt::black);
  canvas.setClipRect(rect);
  // A name wider than the row ends with an ellipsis rather than in the middle of a letter.
  const QRect textBox(QPoint(rect.left() + 40, rect.top() + 1), rect.bottomRight());
  canvas.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                  QFontMetrics(font).elidedText(ListBox1->item(index)->text(), Qt::ElideRight,
                                                textBox.width()));
  canvas.restore();
}

void TForm4::Button1Click() {
  // Clearing first lets the refusal or success below replace any older message.
  ShowResult(QString());
  TIniFile settings(SettingsFilePath());
  const QString wholeName = nomefeed->text();
  // The check uses the name as typed, while the key written below is its first line trimmed of
  // blanks and control characters.
  if (settings.KeyExists("urls", wholeName.toStdString())) {
    ShowResult(wholeName + QLatin1Char(' ') + Text(Message::CL_exists) + QStringLiteral("\r\n") +
               Text(Message::CL_changename));
    return;
  }
  const QString name = TrimControls(FirstLine(wholeName));
  // A name or address whose first line is empty once trimmed is refused.
  if (name.isEmpty() || TrimControls(FirstLine(edit1->text())).isEmpty()) {
    ShowResult(Text(Message::CL_vuoti));
    return;
  }
  // Nothing is written when section urls has no keys at all; CLnoSection is shown instead.
  if (!settings.SectionHasKeys("urls")) {
    ShowResult(Text(Message::CLnoSection));
    return;
  }
  settings.WriteText("urls", name.toStdString(), TrimControls(edit1->text()).toStdString());
  ShowResult(wholeName + QLatin1Char(' ') + Text(Message::CL_inserito));
  RefreshFeedLists();
}

void TForm4::Button2Click() {
  // A delete needs a current row and a Yes in the confirmation box. Any other answer leaves the
  // file and the list untouched.
  const int row = ListBox1->currentRow();
  if (row < 0) {
    return;
  }
  if (CurrentDialogs().Ask(this, QStringLiteral("Confirm"), Text(Message::CL_confirmdel),
                           Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes) {
    return;
  }
  TIniFile settings(SettingsFilePath());
  // The key removed is the row's text as the list shows it. takeItem hands the item over, so it is
  // deleted here, and RefreshFeedLists then refills both lists from the file.
  settings.RemoveKey("urls", ListBox1->item(row)->text().toStdString());
  delete ListBox1->takeItem(row);
  RefreshFeedLists();
  BringToFront(*this);
}

// back brings Form1 to the front.
void TForm4::MenuItem1Click() { BringToFront(*Form1); }

}  // namespace lentix
