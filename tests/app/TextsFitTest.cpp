// Every caption, label, button and message of the main, feed choice and feed list screens fits its
// box at the designed sizes, measured with the font the control really uses (the faces the
// reader registers and fontconfig's choices for the others). Messages too long for their box
// wrap and end with a visible ellipsis; no line is ever cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/WrappedLabel.h"
#include "config/Language.h"
#include "feedlist/Unit4.h"
#include "feeds/Savings.h"
#include "feeds/Unit2.h"
#include "support/ScreenSetup.h"
#include "support/ScriptedDialogs.h"
#include "support/SourcePath.h"

namespace lentix::test {
namespace {

const QChar kEllipsis(0x2026);

// The ink of a caption: blanks at its end take no room.
QString Ink(const QString& text) {
  QString ink = text;
  while (ink.endsWith(QLatin1Char(' '))) {
    ink.chop(1);
  }
  return ink;
}

// The room a control gives its text: a button's contents rectangle as its style draws it.
QRect TextRoom(const QWidget& control) {
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  return control.contentsRect();
}

QString CaptionOf(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    return label->text();
  }
  return qobject_cast<const QAbstractButton*>(&control)->text();
}

void ExpectCaptionFits(const QWidget& control) {
  const QString caption = CaptionOf(control);
  const QFontMetrics metrics(control.font());
  const QRect room = TextRoom(control);
  SCOPED_TRACE(control.objectName().toStdString() + " \"" + caption.toStdString() + "\" in " +
               control.font().family().toStdString() + " " +
               std::to_string(control.font().pixelSize()) + " px");
  EXPECT_LE(metrics.horizontalAdvance(Ink(caption)), room.width());
  EXPECT_LE(metrics.height(), room.height());
}

// A wrapped label shows whole lines only, each within the box, and ends with an ellipsis when
// text is left over.
void ExpectWrappedFits(const WrappedLabel& label, const QString& text) {
  SCOPED_TRACE(label.objectName().toStdString() + " \"" + text.toStdString() + "\"");
  const QFontMetrics metrics(label.font());
  const QStringList lines = label.ShownLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_LE(lines.size() * metrics.height(), label.contentsRect().height());
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line), label.contentsRect().width()) << line.toStdString();
  }
  const bool whole = label.NeededLines() <= lines.size();
  EXPECT_EQ(whole, !lines.back().endsWith(kEllipsis)) << lines.back().toStdString();
}

class TextsFit : public ::testing::Test {
 protected:
  ScreenSetup setup;
};

// In the built-in language and in each shipped language file.
TEST_F(TextsFit, CaptionsOfTheMainScreenFeedChoiceAndFeedList) {
  std::vector<std::string> languages = {"ITA"};
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceDir() / "config" / "languages")) {
    languages.push_back(entry.path().string());
  }
  for (const std::string& language : languages) {
    SCOPED_TRACE(language);
    setup.WriteSettings("[sito]\r\nlanguage=" + language + "\r\n");
    CreatedScreens screens;
    const std::vector<const QWidget*> controls = {
        Form1->Label1, Form1->Label2, Form1->Label3,  Form2->Button1, Form2->Button3,
        Form4->Label1, Form4->Label2, Form4->Button1, Form4->Button2,
    };
    for (const QWidget* control : controls) {
      ExpectCaptionFits(*control);
    }
  }
}

// The longest built-in texts of the feed choice screen's status label: the download under way,
// the savings with a cost, the offline hint.
TEST_F(TextsFit, FeedChoiceMessagesWrapWithinTheirTwoLines) {
  CreatedScreens screens;
  const QString longName = QStringLiteral("Cronaca di quartiere, della città e dei dintorni");
  const std::vector<QString> messages = {
      QStringLiteral("downloading.... Bollettino"),
      QStringLiteral("downloading.... ") + longName,
      QString::fromStdString(SavingsText(123456, 9876543, 0.15)),
      QStringLiteral("Bollettino 13/12/2026 23:59:59 available offline"),
      longName + QStringLiteral(" 13/12/2026 23:59:59 available offline"),
  };
  auto* label = static_cast<WrappedLabel*>(Form2->Label1);
  for (const QString& message : messages) {
    label->setText(message);
    ExpectWrappedFits(*label, message);
  }
  // The figures of a download are never shortened.
  label->setText(messages[2]);
  EXPECT_EQ(label->NeededLines(), label->ShownLines().size());
}

TEST_F(TextsFit, FeedListMessagesAreShownWholeAndTheListGivesWay) {
  WriteFileBytes(setup.SettingsFile(), "[urls]\r\nNotizie=http://a/\r\n");
  CreatedScreens screens;
  const QString name = QStringLiteral("Notizie");
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"exists, two lines",
       [&] {
         Form4->nomefeed->setText(name);
         Form4->Button1->click();
       }},
      {"empty",
       [&] {
         Form4->nomefeed->setText(QStringLiteral("Nuovo"));
         Form4->edit1->clear();
         Form4->Button1->click();
       }},
      {"inserted",
       [&] {
         Form4->nomefeed->setText(QStringLiteral("Gazzetta del Mezzogiorno"));
         Form4->edit1->setText(QStringLiteral("http://b/"));
         Form4->Button1->click();
       }},
      {"an address",
       [&] {
         Form4->ListBox1->setCurrentRow(0);
         Form4->ListBox1Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const QString shown = Form4->risult->text();
    ASSERT_FALSE(shown.isEmpty());
    ExpectWrappedFits(*Form4->risult, shown);
    EXPECT_EQ(Form4->risult->NeededLines(), Form4->risult->ShownLines().size());
    EXPECT_GE(Form4->ListBox1->y(), Form4->risult->y() + Form4->risult->height());
  }
  // The section-missing message, the longest of the screen's own.
  Form4->nomefeed->setText(QStringLiteral("Altro"));
  WriteFileBytes(setup.SettingsFile(), "[sito]\r\nurl=http://s/\r\n");
  Form4->Button1->click();
  EXPECT_EQ(Form4->risult->text(),
            QString::fromStdString(MessageText(Message::CLnoSection, nullptr)));
  EXPECT_EQ(Form4->risult->NeededLines(), Form4->risult->ShownLines().size());
  // A name too long for three lines ends with an ellipsis; the list still shows rows.
  Form4->nomefeed->setText(QString(40, QLatin1Char('x')) + QStringLiteral(" ") +
                           QString(40, QLatin1Char('y')) + QStringLiteral(" ") +
                           QString(40, QLatin1Char('z')));
  WriteFileBytes(setup.SettingsFile(), "[urls]\r\nNotizie=http://a/\r\n");
  Form4->edit1->setText(QStringLiteral("http://c/"));
  Form4->Button1->click();
  ExpectWrappedFits(*Form4->risult, Form4->risult->text());
  EXPECT_TRUE(Form4->risult->ShownLines().back().endsWith(kEllipsis));
  EXPECT_GE(Form4->ListBox1->height(), TForm4::kRowHeight);
  // A one-line text: the designed box, and the list at its designed top again.
  Form4->ListBox1->setCurrentRow(0);
  Form4->ListBox1Click();
  EXPECT_EQ(Form4->risult->height(), TForm4::kResultLineHeight);
  EXPECT_EQ(Form4->ListBox1->y(), TForm4::kListTop);
}

}  // namespace
}  // namespace lentix::test
