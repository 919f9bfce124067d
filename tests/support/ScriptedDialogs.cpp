#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace lentix::test {

ScriptedDialogs::ScriptedDialogs() { SetDialogs(this); }

ScriptedDialogs::~ScriptedDialogs() {
  // Uninstalling comes first, so nothing reaches this object while it is being torn down.
  SetDialogs(nullptr);
  EXPECT_TRUE(asks_.empty()) << asks_.size() << " scripted answer(s) to a question left unused";
  EXPECT_TRUE(inputs_.empty()) << inputs_.size() << " scripted input(s) left unused";
}

std::vector<QString> ScriptedDialogs::Texts() const {
  std::vector<QString> texts;
  for (const ShownBox& box : shown_) {
    texts.push_back(box.text);
  }
  return texts;
}

void ScriptedDialogs::ShowMessage(const QString& text) {
  shown_.push_back({ShownBox::Kind::Message, {}, text});
}

void ScriptedDialogs::ShowError(const QString& text) {
  shown_.push_back({ShownBox::Kind::Error, {}, text});
}

Dialogs::Answer ScriptedDialogs::Ask(QWidget* /*owner*/, const QString& caption,
                                     const QString& text, Buttons buttons) {
  shown_.push_back({ShownBox::Kind::Ask, caption, text});
  // Ok-only boxes take no scripted answer and are only recorded.
  if (buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  if (asks_.empty()) {
    ADD_FAILURE() << "unexpected question: " << caption.toStdString() << ": " << text.toStdString();
    // Without a script the question gets `No`, and the test goes on after the failure.
    return Answer::No;
  }
  const Answer answer = asks_.front();
  asks_.pop_front();
  return answer;
}

QString ScriptedDialogs::InputBox(const QString& caption, const QString& /*prompt*/,
                                  const QString& defaultText) {
  // The prompt and default are not recorded, and the box text stays empty.
  shown_.push_back({ShownBox::Kind::Input, caption, {}});
  if (inputs_.empty()) {
    ADD_FAILURE() << "unexpected input box: " << caption.toStdString();
    // Without a script the default text is returned, as if accepted unchanged.
    return defaultText;
  }
  QString text = inputs_.front();
  inputs_.pop_front();
  return text;
}

ScriptedDevice::ScriptedDevice() { SetDevice(this); }

ScriptedDevice::~ScriptedDevice() {
  SetDevice(nullptr);
  EXPECT_TRUE(files_.empty()) << files_.size() << " scripted file dialog answer(s) left unused";
}

int ScriptedDevice::ConnectToNetwork(int timeoutMs) {
  ++connectCalls;
  connectArguments.push_back(timeoutMs);
  // Each call is recorded and always returns 0.
  return 0;
}

void ScriptedDevice::cmdWinexec(const QString& address) { openedAddresses.push_back(address); }

QString ScriptedDevice::myOpenSaveDialog(int mode, const QString& initial, const QString& filters,
                                         const QString& defaultExtension) {
  fileDialogCalls.push_back({mode, initial, filters, defaultExtension});
  if (files_.empty()) {
    ADD_FAILURE() << "unexpected file dialog";
    // Without a script, the failure is recorded and the dialog returns "CANCEL".
    return QStringLiteral("CANCEL");
  }
  QString path = files_.front();
  files_.pop_front();
  return path;
}

}  // namespace lentix::test
