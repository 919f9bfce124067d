// The main screen as a screen reader meets it, through Qt's accessibility interfaces (what the
// accessibility bus publishes): every label, image button and menu is there with its text, and
// a button can be pressed from there.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <functional>
#include <set>
#include <utility>

#include "app/Forms.h"
#include "app/Unit1.h"
#include "feeds/Unit2.h"
#include "support/ScreenSetup.h"
#include "support/ScriptedDialogs.h"

namespace lentix::test {
namespace {

using Element = std::pair<QAccessible::Role, QString>;

// Gathers every element below `node` with its role and name, and shows each one to `visit`.
void Walk(QAccessibleInterface* node, std::set<Element>& elements,
          const std::function<void(QAccessibleInterface*)>& visit) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) {
      continue;
    }
    elements.insert({child->role(), child->text(QAccessible::Name)});
    visit(child);
    Walk(child, elements, visit);
  }
}

TEST(Accessibility, AScreenReaderReadsTheMainScreenAndPressesItsButtons) {
  ScreenSetup setup;
  CreatedScreens screens;
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Lentix 2.1"));
  std::set<Element> elements;
  QAccessibleInterface* readButton = nullptr;
  Walk(window, elements, [&](QAccessibleInterface* element) {
    if (element->role() == QAccessible::Button &&
        element->text(QAccessible::Name) == QStringLiteral("Leggi RSS")) {
      readButton = element;
    }
  });
  for (const Element& expected : std::set<Element>{
           {QAccessible::StaticText, "Leggi RSS"},
           {QAccessible::StaticText, "Esci"},
           {QAccessible::StaticText, "Guida"},
           {QAccessible::Button, "Leggi RSS"},
           {QAccessible::Button, "Esci"},
           {QAccessible::Button, "Guida"},
           {QAccessible::MenuItem, "Menu"},
           {QAccessible::MenuItem, "Edit"},
       }) {
    EXPECT_TRUE(elements.contains(expected))
        << "role " << expected.first << " \"" << expected.second.toStdString() << "\"";
  }

  ASSERT_NE(readButton, nullptr);
  ASSERT_NE(readButton->actionInterface(), nullptr);
  readButton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(Form2->isVisible());
}

}  // namespace
}  // namespace lentix::test
