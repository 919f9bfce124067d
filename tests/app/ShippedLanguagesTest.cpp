// The language files shipped with the reader: each gives every caption and message the screens
// read, switching to it changes them all, and the language dialog opens on their folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"
#include "help/Unit3.h"
#include "support/ScreenSetup.h"
#include "support/SourcePath.h"

namespace lentix::test {
namespace {

namespace fs = std::filesystem;

// Collects only the .lng files directly inside folder and sorts them by path, so two folders
// holding the same names list them in the same order whatever order the directory iteration
// yields.
std::vector<fs::path> ShippedFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".lng") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps only the file names, so listings taken from different folders can be compared as equal.
std::vector<std::string> FileNames(const std::vector<fs::path>& files) {
  std::vector<std::string> names;
  for (const fs::path& file : files) {
    names.push_back(file.filename().string());
  }
  return names;
}

// Section "FormN" -> component name -> caption: what a language file can replace on a screen
// (named components with a caption; menus and menu items on the main screen only).
using Captions = std::map<std::string, std::map<std::string, QString>>;

// A top-level window gives no caption, so a screen's own title is never counted; a QMenu is
// excepted because a popup menu counts as a window. Labels, buttons and plain-text memos always
// give their text, while menus and actions count only when withMenuItems is set.
QString CaptionOf(QObject* component, bool withMenuItems) {
  if (auto* widget = qobject_cast<QWidget*>(component);
      widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(component) == nullptr) {
    return {};
  }
  if (auto* label = qobject_cast<QLabel*>(component)) {
    return label->text();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(component)) {
    return button->text();
  }
  if (auto* memo = qobject_cast<QPlainTextEdit*>(component)) {
    return memo->toPlainText();
  }
  if (!withMenuItems) {
    return {};
  }
  if (auto* menu = qobject_cast<QMenu*>(component)) {
    return menu->title();
  }
  if (auto* action = qobject_cast<QAction*>(component)) {
    return action->text();
  }
  return {};
}

// A language file's value is one line; the help screen puts the title line above its own.
QString LastLine(const QString& caption) {
  // Takes the text after the last line feed, then after the last carriage return: "Lentix
  // 2.1\n/index.php\nHelp" gives "Help", and a one-line caption comes back whole.
  return caption.section(QLatin1Char('\n'), -1).section(QLatin1Char('\r'), -1);
}

// Walks every descendant of the four screens and keys each caption by the screen's and the
// component's object names. Unnamed components and empty captions are skipped, so only what a
// language file could name is recorded.
Captions ScreenCaptions() {
  Captions captions;
  const std::vector<std::pair<QWidget*, bool>> screens = {
      {Form1, true}, {Form2, false}, {Form3, false}, {Form4, false}};
  for (const auto& [screen, withMenuItems] : screens) {
    for (QObject* component : screen->findChildren<QObject*>()) {
      const QString caption = CaptionOf(component, withMenuItems);
      if (!component->objectName().isEmpty() && !caption.isEmpty()) {
        captions[screen->objectName().toStdString()][component->objectName().toStdString()] =
            caption;
      }
    }
  }
  return captions;
}

// At least three files must ship and one of them must be English.lng; the build folder's languages
// folder must hold exactly the same names.
TEST(ShippedLanguages, EnglishAndTwoMoreShipBesideTheBuiltReader) {
  const std::vector<std::string> shipped =
      FileNames(ShippedFiles(SourceDir() / "config" / "languages"));
  EXPECT_GE(shipped.size(), 3u);
  EXPECT_NE(std::find(shipped.begin(), shipped.end(), "English.lng"), shipped.end());
  EXPECT_EQ(FileNames(ShippedFiles(fs::path(LENTIX_BINARY_DIR) / "languages")), shipped);
}

TEST(ShippedLanguages, EachFileGivesEveryCaptionAndMessageAndChangesThemAll) {
  const std::vector<fs::path> files = ShippedFiles(SourceDir() / "config" / "languages");
  ASSERT_FALSE(files.empty());
  Captions builtIn;
  {
    ScreenSetup setup;
    CreatedScreens screens;
    builtIn = ScreenCaptions();
  }
  // Each of the four screens must have given at least one caption.
  ASSERT_EQ(builtIn.size(), 4u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const TIniFile language(file.string());
    // Every message key of the table must be present in the file's message section.
    for (const MessageDefinition& message : MessageTable()) {
      EXPECT_TRUE(language.KeyExists(kMessageSection, message.key)) << message.key;
    }
    ScreenSetup setup;
    // The language file is chosen by its full path in [sito].
    setup.WriteSettings("[sito]\r\nlanguage=" + file.string() + "\r\n");
    CreatedScreens screens;
    const Captions shown = ScreenCaptions();
    // Each caption the built-in language shows must be present in the file, be non-empty and be
    // what the screen now shows.
    for (const auto& [section, components] : builtIn) {
      for (const auto& [key, italian] : components) {
        SCOPED_TRACE(section + " " + key);
        EXPECT_TRUE(language.KeyExists(section, key));
        // The help text writes its line breaks as "\n".
        const QString wanted = QString::fromStdString(language.ReadText(section, key, ""))
                                   .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        EXPECT_FALSE(wanted.isEmpty());
        // Only last lines are compared, because the help screen puts title lines above the file's
        // text.
        EXPECT_EQ(LastLine(shown.at(section).at(key)), LastLine(wanted));
      }
    }
    // The messages Form1 holds must also take the file's values.
    EXPECT_EQ(Form1->CL_riavvio,
              QString::fromStdString(language.ReadText(kMessageSection, "CL_riavvio", "")));
    EXPECT_EQ(Form1->CL_newserverurl,
              QString::fromStdString(language.ReadText(kMessageSection, "CL_newserverurl", "")));
  }
}

TEST(ShippedLanguages, TheLanguageDialogOpensOnTheShippedFolder) {
  ScreenSetup setup;
  // The shipped files are copied into a languages folder of the program folder, where the dialog
  // is expected to open.
  const fs::path folder = setup.folder / "languages";
  fs::create_directory(folder);
  for (const fs::path& file : ShippedFiles(SourceDir() / "config" / "languages")) {
    fs::copy_file(file, folder / file.filename());
  }
  CreatedScreens screens;
  const fs::path english = folder / "English.lng";
  // The answer is queued before the menu item runs, so the file dialog returns English.lng. The
  // path is then stored under [sito] language, and exactly one box is shown whose text ends with
  // the file name.
  setup.device.AnswerFileDialog(QString::fromStdString(english.string()));
  Form1->MenuItem11->trigger();
  ASSERT_EQ(setup.device.fileDialogCalls.size(), 1u);
  EXPECT_EQ(setup.device.fileDialogCalls[0].initial, QString::fromStdString(folder.string()));
  EXPECT_EQ(setup.Setting("sito", "language"), english.string());
  ASSERT_EQ(setup.dialogs.Shown().size(), 1u);
  EXPECT_TRUE(setup.dialogs.Shown()[0].text.endsWith(QStringLiteral(" English.lng")));
}

}  // namespace
}  // namespace lentix::test
