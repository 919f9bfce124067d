// After a modal screen or box closes, the keyboard is on the screen that opened it again, so
// Escape works without a click first. Without a window manager nobody else gives it back; ctest
// runs these on the X display (no window manager under xvfb-run) and on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/Unit1.h"
#include "feeds/Unit2.h"
#include "help/Unit3.h"
#include "reading/Unit5.h"
#include "reading/Unit6.h"
#include "support/ScreenSetup.h"

namespace lentix::test {
namespace {

constexpr int kGenerousMs = 20000;

// The keyboard as a person has it: a key goes to the focused control of the active window, or to
// the window itself when none of its controls takes the focus (the main screen's).
void PressKey(Qt::Key key) {
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                           : QApplication::activeWindow();
  ASSERT_NE(target, nullptr) << "no window has the keyboard";
  QTest::keyClick(target, key);
}

void ExpectKeyboardOn(QWidget* screen) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen, kGenerousMs))
      << "active: "
      << (QApplication::activeWindow() != nullptr
              ? QApplication::activeWindow()->objectName().toStdString()
              : std::string("none"));
  if (QApplication::focusWidget() != nullptr) {
    EXPECT_EQ(QApplication::focusWidget()->window(), screen);
  }
}

void ShowInFront(QWidget* screen) {
  screen->show();
  screen->raise();
  screen->activateWindow();
  ExpectKeyboardOn(screen);
}

// Answers each modal window as it appears, once it is active: `answer` gets the window.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    qApp->installEventFilter(this);
  }
  ~ModalAnswerer() override { qApp->removeEventFilter(this); }
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;
  int answered = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && window != nullptr && window->isWindow() &&
        window->isModal()) {
      const QPointer<QWidget> modal(window);
      QTimer::singleShot(0, this, [this, modal] {
        if (modal == nullptr || !QTest::qWaitForWindowActive(modal, kGenerousMs)) {
          ADD_FAILURE() << "a modal window never became active";
          if (modal != nullptr) {
            modal->close();
          }
          return;
        }
        ++answered;
        answer_(modal);
      });
    }
    return false;
  }

 private:
  std::function<void(QWidget*)> answer_;
};

// The OPML import's modal windows answered: `opml` chosen in the real file dialog, Ok pressed on
// the result box, whose text goes to `resultText`.
std::function<void(QWidget*)> OpmlImportAnswers(const std::string& opml, QString& resultText) {
  return [opml, &resultText](QWidget* modal) {
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(QString::fromStdString(opml));
      QMetaObject::invokeMethod(files, "accept");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      resultText = box->text();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    } else {
      ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
      modal->close();
    }
  };
}

class FocusAfterModal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet("LENTIX_TEST_ON_X11") &&
        QGuiApplication::platformName() != QStringLiteral("xcb")) {
      GTEST_SKIP() << "no X display";
    }
  }
  ScreenSetup setup;
};

TEST_F(FocusAfterModal, EscapeClosesTheHelpAndTheFullTextViewAndWorksAgainOnTheOpener) {
  CreatedScreens screens;
  struct Case {
    const char* modal;
    QWidget* opener;
    std::function<void()> open;
    QWidget* behindOpener;  // where Escape on the opener leads
  };
  const Case cases[] = {
      {"help", Form1, [] { Form1->MenuItem4->trigger(); }, nullptr},
      {"full text view", Form5, [] { Form5->Image1Click(); }, Form2},
  };
  Form1->show();
  Form2->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modal);
    ShowInFront(c.opener);
    ModalAnswerer escape([](QWidget* /*modal*/) { PressKey(Qt::Key_Escape); });
    c.open();
    EXPECT_EQ(escape.answered, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ExpectKeyboardOn(c.opener);
    if (c.behindOpener != nullptr) {
      PressKey(Qt::Key_Escape);
      ExpectKeyboardOn(c.behindOpener);
    }
  }
}

TEST_F(FocusAfterModal, TheOpmlImportsResultBoxGivesTheKeyboardBackToTheMainScreen) {
  // The real file dialog and the real result box, as on a first run.
  SetDialogs(nullptr);
  SetDevice(nullptr);
  const std::string opml = (setup.folder / "feeds.opml").string();
  WriteFileBytes(opml,
                 "<opml version=\"1.0\"><body>"
                 "<outline text=\"News\" xmlUrl=\"http://example.org/rss\" type=\"rss\"/>"
                 "</body></opml>");
  CreatedScreens screens;
  ShowInFront(Form1);
  QString resultText;
  ModalAnswerer answer(OpmlImportAnswers(opml, resultText));
  Form1->MenuItem3->trigger();
  EXPECT_EQ(answer.answered, 2);
  EXPECT_EQ(resultText, QStringLiteral("done 1 imported !"));
  ExpectKeyboardOn(Form1);
}

// The import's "errore" box (the chosen file is gone), opened over the main screen or when no
// window is active at all: either way the main screen has the keyboard once it closes.
TEST_F(FocusAfterModal, TheOpmlImportsErrorBoxGivesTheKeyboardBackToTheMainScreen) {
  // The real box; the file dialog's answer scripted.
  SetDialogs(nullptr);
  const std::string missing = (setup.folder / "gone.opml").string();
  CreatedScreens screens;
  struct Case {
    const char* name;
    bool noActiveWindow;
  };
  for (const Case c : {Case{"over the main screen", false}, Case{"no active window", true}}) {
    SCOPED_TRACE(c.name);
    ShowInFront(Form1);
    if (c.noActiveWindow) {
      // A window that takes the keyboard and goes: nobody has it afterwards.
      auto passing = std::make_unique<QWidget>();
      ShowInFront(passing.get());
      passing.reset();
      ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }
    setup.device.AnswerFileDialog(QString::fromStdString(missing));
    QString resultText;
    ModalAnswerer answer(OpmlImportAnswers(missing, resultText));
    Form1->MenuItem3->trigger();
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(resultText, QStringLiteral("errore"));
    ExpectKeyboardOn(Form1);
  }
}

}  // namespace
}  // namespace lentix::test
