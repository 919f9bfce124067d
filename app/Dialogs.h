#pragma once
#include <QString>

class QWidget;

namespace lentix {

// Every box the reader shows goes through this seam: production shows Qt dialogs, tests install
// a scripted fake that records each box and answers it.
class Dialogs {
 public:
  enum class Buttons { Ok, YesNo };
  enum class Answer { Ok, Yes, No };

  virtual ~Dialogs() = default;
  // A plain message box with the text alone and one OK button ("errore", notices...).
  virtual void ShowMessage(const QString& text) = 0;
  // The application's standard error box: an exception's message, or the HTTP client's error.
  virtual void ShowError(const QString& text) = 0;
  // A system message box owned by a screen, with a caption and no icon.
  virtual Answer Ask(QWidget* owner, const QString& caption, const QString& text,
                     Buttons buttons) = 0;
  // An input box; cancelling gives the default text.
  virtual QString InputBox(const QString& caption, const QString& prompt,
                           const QString& defaultText) = 0;
};

// The dialogs in force: the Qt ones unless a test installed others.
Dialogs& CurrentDialogs();
// Installs dialogs (not owned); nullptr restores the Qt ones.
void SetDialogs(Dialogs* dialogs);

}  // namespace lentix
