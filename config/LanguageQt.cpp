/*
 * Applies a language file's captions to a screen's components and carries out the two language
 * commands. ApplyLanguage looks up each named component under the section given by the screen's
 * objectName, passing the current caption as the default, so a missing key leaves that caption as
 * it was. ChangeLanguage and ResetLanguage each open the settings file in a short scope and write
 * the language key, which rewrites the file at once. Only then do they show the notice, so a
 * failed write throws before any box appears.
 */
#include "config/LanguageQt.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <string>

#include "app/Dialogs.h"
#include "app/ProgramFolder.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "device/Device.h"

namespace lentix {

namespace {

// UTF-8 is the encoding the INI model's bytes are read and written in.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The caption the language file gives `name`, the current caption when it gives none.
QString Translated(const TIniFile& file, const std::string& section, const std::string& name,
                   const QString& current) {
  // The current caption goes in as the default, so when the key is absent the same text comes back
  // after a round trip through UTF-8.
  return QString::fromStdString(file.ReadText(section, name, Utf8(current)));
}

}  // namespace

void ApplyLanguage(QWidget* screen, bool includeMenuItems, const TIniFile& languageFile) {
  if (screen == nullptr) {
    return;
  }
  const std::string section = Utf8(screen->objectName());
  // findChildren searches recursively by default, so nested widgets, menus and actions are all
  // included; the loop below walks that list from its end.
  const QList<QObject*> components = screen->findChildren<QObject*>();
  for (qsizetype i = components.size() - 1; i >= 0; --i) {
    QObject* component = components[i];
    const std::string name = Utf8(component->objectName());
    // A component without an objectName has no key to look up, so it is skipped.
    if (name.empty()) {
      continue;
    }
    // A QMenu counts as a window because it is a popup, hence the extra test; other windows the
    // screen owns, such as child dialogs, keep their captions.
    if (auto* widget = qobject_cast<QWidget*>(component);
        widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(component) == nullptr) {
      continue;  // window captions never change (a menu is a popup window, and takes part)
    }
    // The control types are tested first and always take part; includeMenuItems only matters for
    // components that match none of them. An empty caption is never replaced, so a blank control
    // never gains text.
    if (auto* label = qobject_cast<QLabel*>(component)) {
      if (!label->text().isEmpty()) {
        label->setText(Translated(languageFile, section, name, label->text()));
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
      if (!button->text().isEmpty()) {
        button->setText(Translated(languageFile, section, name, button->text()));
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(component)) {
      if (!edit->text().isEmpty()) {
        edit->setText(Translated(languageFile, section, name, edit->text()));
      }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(component)) {
      const QString text = plain->toPlainText();
      if (!text.isEmpty()) {
        plain->setPlainText(Translated(languageFile, section, name, text));
      }
    } else if (auto* rich = qobject_cast<QTextEdit*>(component)) {
      const QString text = rich->toPlainText();
      if (!text.isEmpty()) {
        rich->setPlainText(Translated(languageFile, section, name, text));
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(component)) {
      if (!group->title().isEmpty()) {
        group->setTitle(Translated(languageFile, section, name, group->title()));
      }
    } else if (!includeMenuItems) {
      continue;
    } else if (auto* menu = qobject_cast<QMenu*>(component)) {
      if (!menu->title().isEmpty()) {
        menu->setTitle(Translated(languageFile, section, name, menu->title()));
      }
    } else if (auto* action = qobject_cast<QAction*>(component)) {
      if (!action->text().isEmpty()) {
        action->setText(Translated(languageFile, section, name, action->text()));
      }
    }
  }
}

QString ShippedLanguagesFolder() {
  // ProgramFolder ends with "/", so this joins to "<folder>/languages"; when that is not a
  // directory the dialog is given an empty start folder.
  const QString folder = QString::fromStdString(ProgramFolder()) + QStringLiteral("languages");
  return QFileInfo(folder).isDir() ? folder : QString();
}

void ChangeLanguage(const QString& restartNotice) {
  const QChar nul(u'\0');
  // The filter is a description and a pattern, each ended by a NUL, with one more NUL closing the
  // list; QString keeps the embedded NUL characters.
  const QString filters =
      QStringLiteral("language files (*.lng)") + nul + QStringLiteral("*.lng") + nul + nul;
  const QString chosen =
      CurrentDevice().myOpenSaveDialog(0, ShippedLanguagesFolder(), filters, QString());
  if (chosen.isEmpty() || chosen == QStringLiteral("CANCEL")) {
    return;
  }
  const std::string path = Utf8(chosen);
  {
    TIniFile settings(SettingsFilePath());
    settings.WriteText(kSettingsSection, kLanguageKey, path);
  }
  // A chosen "/a/lang/en.lng" shows the notice followed by " en.lng".
  CurrentDialogs().ShowMessage(restartNotice + QLatin1Char(' ') +
                               QString::fromStdString(PathFileName(path)));
}

void ResetLanguage(const QString& restartNotice) {
  {
    TIniFile settings(SettingsFilePath());
    // The exact marker makes NamedLanguageFile report no file at the next start, so the built-in
    // texts apply.
    settings.WriteText(kSettingsSection, kLanguageKey, kBuiltInLanguage);
  }
  CurrentDialogs().ShowMessage(restartNotice);
}

}  // namespace lentix
