#pragma once
#include <QMainWindow>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;

namespace lentix {

class ImageButton;
class TIniFile;

// The main screen: three image buttons (exit, read feeds, help), the banner, and the menu of all
// other commands. Its creation loads the shared bitmaps (app/SharedBitmaps.h), its destruction
// releases them.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

  QFrame* Panel1;
  ImageButton* Image1;  // exit
  ImageButton* Image2;  // read feeds
  ImageButton* Image3;  // help
  ImageButton* Image4;  // banner
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QMenuBar* MainMenu1;
  QMenu* MenuItem1;  // "Menu"
  QAction* MenuItem2;
  QAction* MenuItem4;
  QAction* MenuItem5;
  QMenu* MenuItem6;  // "Edit"
  QAction* MenuItem7;
  QAction* MenuItem8;
  QAction* MenuItem9;
  QAction* MenuItem3;
  QAction* MenuItem10;
  QAction* MenuItem11;
  QAction* MenuItem12;

  // Message texts, set at creation and replaced by the language file.
  QString CL_riavvio;       // restart notice
  QString CLnoXml;          // the file chosen for import is not an OPML file
  QString CL_newserverurl;  // caption of the server address input box
  // Feeds added by the last OPML import.
  int importedFeeds = 0;

  void FormCreate();
  void FormDestroy();
  void Image1MouseDown();
  void Image1MouseUp();
  void Image2MouseDown();
  void Image2MouseUp();
  void Image3MouseDown();
  void Image3MouseUp();
  void Image1Click();
  void Image2Click();
  void Image3Click();
  void Image4Click();
  void MenuItem2Click();
  void MenuItem3Click();
  void MenuItem4Click();
  void MenuItem5Click();
  void MenuItem7Click();
  void MenuItem8Click();
  void MenuItem9Click();
  void MenuItem10Click();
  void MenuItem11Click();
  void MenuItem12Click();

 protected:
  // Closing the main window ends the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  // The three message texts: built in (no language file) or from the language file.
  void SetMessageTexts(const TIniFile* languageFile);
};

}  // namespace lentix
