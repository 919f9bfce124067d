#pragma once
#include <QString>
#include <deque>
#include <vector>

#include "app/Dialogs.h"
#include "device/Device.h"

namespace lentix::test {

// One box as the user saw it.
struct ShownBox {
  enum class Kind { Message, Error, Ask, Input };
  Kind kind;
  QString caption;
  QString text;
};

// Installed for its lifetime. Each box is recorded; Ask and InputBox take the next scripted
// answer. A box with no answer left, or answers left unused at the end, fail the test.
class ScriptedDialogs final : public Dialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  void AnswerAsk(Answer answer) { asks_.push_back(answer); }
  void AnswerInput(const QString& text) { inputs_.push_back(text); }
  // Every box shown so far, oldest first.
  const std::vector<ShownBox>& Shown() const { return shown_; }
  // Texts of the boxes shown so far, as one list (for concise expectations).
  std::vector<QString> Texts() const;

  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  Answer Ask(QWidget* owner, const QString& caption, const QString& text, Buttons buttons) override;
  QString InputBox(const QString& caption, const QString& prompt,
                   const QString& defaultText) override;

 private:
  std::deque<Answer> asks_;
  std::deque<QString> inputs_;
  std::vector<ShownBox> shown_;
};

// Installed for its lifetime: records every device call and answers the file dialog from a script.
class ScriptedDevice final : public DeviceServices {
 public:
  ScriptedDevice();
  ~ScriptedDevice() override;

  void AnswerFileDialog(const QString& path) { files_.push_back(path); }
  int connectCalls = 0;
  std::vector<int> connectArguments;
  std::vector<QString> openedAddresses;
  struct FileDialogCall {
    int mode;
    QString initial;
    QString filters;
    QString defaultExtension;
  };
  std::vector<FileDialogCall> fileDialogCalls;

  int ConnectToNetwork(int timeoutMs) override;
  void cmdWinexec(const QString& address) override;
  QString myOpenSaveDialog(int mode, const QString& initial, const QString& filters,
                           const QString& defaultExtension) override;

 private:
  std::deque<QString> files_;
};

}  // namespace lentix::test
