#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "support/TempDir.h"

namespace lentix::test {
namespace {

// Generous bounds: they only stop a broken test from hanging.
constexpr int kStartBoundMs = 20000;

// Real copies of the reader under the offscreen platform, with a socket folder of the test's own
// so that a reader the user is running is never involved.
class ReaderCopies : public ::testing::Test {
 protected:
  ReaderCopies() {
    std::filesystem::copy_file(LENTIX_BINARY, program_ / "lentix");
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                        QString::fromStdString(runtime_.Path().string()));
    environment_.insert(QStringLiteral("QT_LOGGING_RULES"),
                        QStringLiteral("lentix.instance.info=true"));
  }
  ~ReaderCopies() override {
    for (QProcess* copy : started_) {
      copy->kill();
      copy->waitForFinished(kStartBoundMs);
      delete copy;
    }
  }

  QProcess* Start() {
    auto* copy = new QProcess;
    started_.push_back(copy);
    copy->setProcessEnvironment(environment_);
    copy->setProcessChannelMode(QProcess::SeparateChannels);
    copy->setReadChannel(QProcess::StandardError);
    copy->start(QString::fromStdString((program_ / "lentix").string()), {});
    EXPECT_TRUE(copy->waitForStarted(kStartBoundMs));
    return copy;
  }

  // Reads the copy's log until a line holds `text`; false when the copy ends first.
  static bool WaitForLog(QProcess* copy, const char* text) {
    QByteArray log;
    while (!log.contains(text)) {
      if (!copy->waitForReadyRead(kStartBoundMs)) {
        return false;
      }
      log += copy->readAllStandardError();
    }
    return true;
  }

  std::filesystem::path SocketPath() const {
    for (const auto& entry : std::filesystem::directory_iterator(runtime_.Path())) {
      if (entry.path().filename().string().rfind("Lentix 2.1.", 0) == 0) {
        return entry.path();
      }
    }
    return {};
  }

  TempDir program_;
  TempDir runtime_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  std::vector<QProcess*> started_;
};

TEST_F(ReaderCopies, ASecondStartRaisesTheRunningCopyAndEndsAtOnce) {
  QProcess* first = Start();
  ASSERT_TRUE(WaitForLog(first, "listening on"));

  // "At once": the second copy ends by itself, having asked the first, without ever listening
  // or creating a screen.
  QProcess* second = Start();
  ASSERT_TRUE(second->waitForFinished(kStartBoundMs));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_FALSE(second->readAllStandardError().contains("listening on"));

  EXPECT_TRUE(WaitForLog(first, "raise request"));
  EXPECT_EQ(first->state(), QProcess::Running);
  // Neither copy wrote anything beside the program.
  EXPECT_FALSE(std::filesystem::exists(program_ / "Lentix.ini"));
}

TEST_F(ReaderCopies, TheSocketOfAKilledCopyDoesNotStopTheNextStart) {
  QProcess* killed = Start();
  ASSERT_TRUE(WaitForLog(killed, "listening on"));
  killed->kill();
  ASSERT_TRUE(killed->waitForFinished(kStartBoundMs));
  ASSERT_FALSE(SocketPath().empty()) << "the killed copy left no socket behind";

  QProcess* next = Start();
  EXPECT_TRUE(WaitForLog(next, "listening on"));
  EXPECT_EQ(next->state(), QProcess::Running);
}

}  // namespace
}  // namespace lentix::test
