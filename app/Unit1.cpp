/*
 * Builds and runs the main screen. The constructor lays out the panel, the four image buttons,
 * their three captions and the menu at a 240×180 design size, and wires every signal to a handler.
 * FormCreate must be called after construction: it stretches the screen to the work area, loads
 * the shared bitmaps, sets the message texts and applies the language file, and gives the buttons
 * their first faces. The destructor undoes the bitmap loading. Each menu command that repeats a
 * button calls that button's handler, so both paths behave the same.
 */
#include "app/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <algorithm>

#include "app/Dialogs.h"
#include "app/EmbeddedImages.h"
#include "app/Forms.h"
#include "app/ImageButton.h"
#include "app/LanguageCommands.h"
#include "app/ScreenHelpers.h"
#include "app/ServerAddress.h"
#include "app/SharedBitmaps.h"
#include "app/WorkArea.h"
#include "common/CauseLog.h"
#include "common/TrailingSlash.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/LanguageQt.h"
#include "config/ProgramFolder.h"
#include "config/StrToFloat.h"
#include "device/Device.h"
#include "feedlist/OpmlImportCommand.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "help/Unit3.h"

namespace lentix {

namespace {

// Client size the layout is drawn for; the constructor sizes the window to it, and FormCreate
// grows it to the work area.
constexpr int kDesignClientWidth = 240;
constexpr int kDesignClientHeight = 180;

// Sets a control's object name and geometry and returns the same pointer, so a control can be
// made, named and placed inside the constructor's initializer list.
template <typename Control>
Control* Named(Control* control, const char* name, const QRect& bounds) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(bounds);
  return control;
}

// Captions are plain text, so any markup-like characters show as typed, centred across their box
// and aligned to its top.
QLabel* ButtonLabel(QWidget* parent, const char* name, const char* caption, const QRect& bounds,
                    const QFont& font, const QColor& colour) {
  auto* label = Named(new QLabel(QString::fromUtf8(caption), parent), name, bounds);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(font);
  SetColours(*label, colour);
  return label;
}

// Centres a label under its image, keeping the label's top and size.
void CentreUnder(QLabel* label, const ImageButton* image) {
  // Example: Image2 at x 86, width 58, and Label1 width 88 give 86 + 29 − 44 = 71.
  label->move(image->x() + image->width() / 2 - label->width() / 2, label->y());
}

void SetFace(ImageButton* image, const char* face) {
  image->SetPicture(EmbeddedImage(QString::fromLatin1(face)));
}

}  // namespace

// Members are built in the order they are declared in the class, and Panel1 comes first, so it
// exists before the images and labels made as its children.
TForm1::TForm1()
    : Panel1(new QFrame(this)),
      Image1(Named(new ImageButton(Panel1), "Image1", {6, 2, 58, 58})),
      Image2(Named(new ImageButton(Panel1), "Image2", {86, 2, 58, 58})),
      Image3(Named(new ImageButton(Panel1), "Image3", {166, 2, 58, 58})),
      Image4(Named(new ImageButton(Panel1), "Image4", {20, 78, 200, 96})),
      Label1(ButtonLabel(Panel1, "Label1", "Leggi RSS", {72, 62, 88, 14},
                         ScreenFont("Verdana", 14, true), QColor(255, 128, 0))),
      Label2(ButtonLabel(Panel1, "Label2", "Esci", {8, 62, 56, 15},
                         ScreenFont("MS Sans Serif", 14, true), Qt::red)),
      Label3(ButtonLabel(Panel1, "Label3", "Guida", {168, 62, 58, 14},
                         ScreenFont("MS Sans Serif", 14, true), QColor(0, 0, 64))),
      MainMenu1(menuBar()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Lentix"));
  // A fixed-size top-level window with only a title and a close button; there are no minimise or
  // maximise buttons.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);
  // The panel paints its own background only because auto-fill is on; the colour goes into the
  // palette's Window role.
  QPalette panelColours = Panel1->palette();
  panelColours.setColor(QPalette::Window, QColor(255, 240, 225));
  Panel1->setPalette(panelColours);
  setCentralWidget(Panel1);

  Image4->SetPicture(EmbeddedImage(QStringLiteral("BANNER")));
  Image4->SetStretch(true);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  BuildMenu();
  // Height adds the menu bar's own height, so the panel keeps the full 180 design pixels below it.
  resize(kDesignClientWidth, kDesignClientHeight + MainMenu1->sizeHint().height());

  // Pressing shows an image's pressed face and releasing shows its raised face; a click then runs
  // its command. The banner has only a click.
  connect(Image1, &ImageButton::mouseDown, this, [this] { Image1MouseDown(); });
  connect(Image1, &ImageButton::mouseUp, this, [this] { Image1MouseUp(); });
  connect(Image1, &ImageButton::clicked, this, [this] { Image1Click(); });
  connect(Image2, &ImageButton::mouseDown, this, [this] { Image2MouseDown(); });
  connect(Image2, &ImageButton::mouseUp, this, [this] { Image2MouseUp(); });
  connect(Image2, &ImageButton::clicked, this, [this] { Image2Click(); });
  connect(Image3, &ImageButton::mouseDown, this, [this] { Image3MouseDown(); });
  connect(Image3, &ImageButton::mouseUp, this, [this] { Image3MouseUp(); });
  connect(Image3, &ImageButton::clicked, this, [this] { Image3Click(); });
  connect(Image4, &ImageButton::clicked, this, [this] { Image4Click(); });
}

void TForm1::BuildMenu() {
  // Object names go on both the menu and its action, so either one can be found by name.
  const auto addMenu = [this](const char* name, const char* caption) {
    QMenu* menu = MainMenu1->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    // The menu is a popup window of its own; its caption is its action's text.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
  };
  // Each item stores a pointer to one TForm1 handler and calls it on this screen when triggered.
  const auto addItem = [this](QMenu* menu, const char* name, const char* caption,
                              void (TForm1::*handler)()) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
  };
  MenuItem1 = addMenu("MenuItem1", "Menu");
  MenuItem2 = addItem(MenuItem1, "MenuItem2", "Leggi RSS", &TForm1::MenuItem2Click);
  MenuItem4 = addItem(MenuItem1, "MenuItem4", "Guida", &TForm1::MenuItem4Click);
  MenuItem5 = addItem(MenuItem1, "MenuItem5", "Esci", &TForm1::MenuItem5Click);
  MenuItem6 = addMenu("MenuItem6", "Edit");
  MenuItem7 = addItem(MenuItem6, "MenuItem7", "Gestisci URLs", &TForm1::MenuItem7Click);
  MenuItem8 = addItem(MenuItem6, "MenuItem8", "Lentix sul Web", &TForm1::MenuItem8Click);
  MenuItem9 = addItem(MenuItem6, "MenuItem9", "Cambia url Server Lentix", &TForm1::MenuItem9Click);
  // Items appear in the order they are added, so MenuItem3 is the fourth entry of Edit, whatever
  // its name suggests.
  MenuItem3 = addItem(MenuItem6, "MenuItem3", "Import URLs da opml", &TForm1::MenuItem3Click);
  MenuItem10 = addItem(MenuItem6, "MenuItem10", "Input costo Kb", &TForm1::MenuItem10Click);
  MenuItem11 = addItem(MenuItem6, "MenuItem11", "Change  language", &TForm1::MenuItem11Click);
  MenuItem12 = addItem(MenuItem6, "MenuItem12", "Reset language", &TForm1::MenuItem12Click);
}

// Releasing the bitmaps here pairs with LoadSharedBitmaps in FormCreate.
TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
  // Only the left edges follow the work area; the screen itself stretches to it.
  const int w = WorkAreaWidth();
  // The height never drops below the design height. Example: a work area 120 pixels tall still
  // gives 180 plus the menu bar.
  resize(w, std::max(kDesignClientHeight, WorkAreaHeight()) + MainMenu1->sizeHint().height());
  // Example at w = 240: the banner goes to 120 − 100 = 20, the exit image to 8, the help image to
  // 240 − 8 − 58 = 174, and the read image to 120 − 29 = 91.
  Image4->move(w / 2 - Image4->width() / 2, Image4->y());
  Image1->move(8, Image1->y());
  Image3->move(w - 8 - Image3->width(), Image3->y());
  Image2->move(w / 2 - Image2->width() / 2, Image2->y());
  CentreUnder(Label2, Image1);
  CentreUnder(Label1, Image2);
  CentreUnder(Label3, Image3);

  // Other screens only draw these bitmaps, so they must be loaded before any of those screens
  // paints.
  LoadSharedBitmaps();

  const std::string language = ReadLanguageSetting(TIniFile(SettingsFilePath()));
  // The built-in texts are set first, so all three messages exist even when no language file is
  // found or it is refused.
  SetMessageTexts(nullptr);
  // Said once, by the first screen created; every screen then keeps its own texts.
  if (const std::string refusal = LanguageFileRefusal(language); !refusal.empty()) {
    // The refusal goes to the cause log and is also shown to the user.
    ReportCause("language", refusal);
    CurrentDialogs().ShowMessage(QString::fromStdString(refusal));
  }
  // The file is read only inside this block, and SetMessageTexts copies what it needs into
  // QStrings before it ends.
  if (const std::optional<std::string> path = LanguageFilePath(language)) {
    const TIniFile languageFile(*path);
    SetMessageTexts(&languageFile);
    ApplyLanguage(this, true, languageFile);
  }

  // Without these calls the three buttons would show no picture until they are first pressed.
  Image1MouseUp();
  Image2MouseUp();
  Image3MouseUp();
  // Screen readers name each image button by the caption under it.
  Image1->setAccessibleName(Label2->text());
  // These run after the language file is applied, so they take whatever captions the labels then
  // hold.
  Image2->setAccessibleName(Label1->text());
  Image3->setAccessibleName(Label3->text());
}

// A null file gives the built-in texts; a file replaces all three at once.
void TForm1::SetMessageTexts(const TIniFile* languageFile) {
  CL_riavvio = QString::fromStdString(MessageText(Message::CL_riavvio, languageFile));
  CLnoXml = QString::fromStdString(MessageText(Message::CLnoXml, languageFile));
  CL_newserverurl = QString::fromStdString(MessageText(Message::CL_newserverurl, languageFile));
}

void TForm1::FormDestroy() { ReleaseSharedBitmaps(); }

void TForm1::Image1MouseDown() { SetFace(Image1, "CLOSE"); }
void TForm1::Image1MouseUp() { SetFace(Image1, "CLOSEUP"); }
void TForm1::Image2MouseDown() { SetFace(Image2, "RSS"); }
void TForm1::Image2MouseUp() { SetFace(Image2, "RSS_UP"); }
void TForm1::Image3MouseDown() { SetFace(Image3, "QUESTION"); }
void TForm1::Image3MouseUp() { SetFace(Image3, "QUESTION_UP"); }

void TForm1::Image1Click() { QCoreApplication::quit(); }
void TForm1::MenuItem5Click() { Image1Click(); }

void TForm1::Image2Click() {
  Form2->setGeometry(geometry());
  // A row is selected only when the list has one, so an empty list is left without a selection.
  if (Form2->editurl->count() > 0) {
    Form2->editurl->setCurrentRow(0);
  }
  // The list is made as wide as the feeds screen, which has just taken the main screen's geometry,
  // and keeps its own height.
  Form2->editurl->resize(Form2->width(), Form2->editurl->height());
  BringToFront(*Form2, Form2->editurl);
}
void TForm1::MenuItem2Click() { Image2Click(); }

// Opens the help screen over the main screen.
void TForm1::Image3Click() { ExecOver(*Form3, *this); }
void TForm1::MenuItem4Click() { Image3Click(); }

void TForm1::Image4Click() {}

// The URL manager takes the main screen's place and size.
void TForm1::MenuItem7Click() {
  Form4->setGeometry(geometry());
  BringToFront(*Form4);
}

void TForm1::MenuItem8Click() {
  const std::string url = TIniFile(SettingsFilePath()).ReadText("sito", "url", "");
  const QString address =
      QString::fromStdString(EnsureTrailingSlash(url)) + QStringLiteral("index.php?page=manager");
  CurrentDevice().cmdWinexec(address.left(kCmdWinexecMaxChars));
}

void TForm1::MenuItem9Click() {
  const QString url = CurrentDialogs().InputBox(CL_newserverurl, QString(), QString());
  // Empty input leaves the settings untouched.
  if (url.isEmpty()) {
    return;
  }
  // Checked as lentix-setup checks it: an address that cannot work throws before anything is
  // written (the error box names what is wrong), a completed one is written and said so.
  const ServerAddress checked = CheckServerAddress(url.toStdString());
  TIniFile(SettingsFilePath()).WriteText("sito", "url", checked.url);
  // The note is shown only after the completed address has been written.
  if (!checked.note.empty()) {
    CurrentDialogs().ShowMessage(QString::fromStdString(checked.note));
  }
}

void TForm1::MenuItem10Click() {
  const QString text = CurrentDialogs().InputBox(QStringLiteral("Kb cost"), QString(), QString());
  // Empty input writes nothing; otherwise the text goes through StrToFloat and is stored as costo
  // in section sito.
  if (!text.isEmpty()) {
    const double cost = StrToFloat(text.toStdString());
    TIniFile(SettingsFilePath()).WriteNumber("sito", "costo", cost);
  }
}

// The not-an-OPML text and the imported-feed counter are handed to the shared import command.
void TForm1::MenuItem3Click() { ImportOpmlCommand(this, CLnoXml, importedFeeds); }

void TForm1::MenuItem11Click() { ChangeLanguage(CL_riavvio); }

void TForm1::MenuItem12Click() { ResetLanguage(CL_riavvio); }

void TForm1::closeEvent(QCloseEvent* event) {
  // The close is accepted before quitting, so the window closes and the event loop ends with it.
  event->accept();
  QCoreApplication::quit();
}

}  // namespace lentix
