#include "FeedListScreens.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <filesystem>

#include "app/Forms.h"
#include "app/ProgramFolder.h"
#include "app/Unit1.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"

namespace lentix::test {

QStringList Names(const QListWidget* list) {
  QStringList names;
  for (int row = 0; row < list->count(); ++row) {
    names.append(list->item(row)->text());
  }
  return names;
}

FeedListScreens::FeedListScreens(const char* settings) {
  if (settings != nullptr) {
    WriteFileBytes(SettingsPath(), settings);
  }
  SetProgramFolder(folder.Folder());
  SetWorkAreaMetrics(&metrics_);
  CreateForm(Form1);
  CreateForm(Form2);
  CreateForm(Form4);
}

FeedListScreens::~FeedListScreens() {
  delete Form4;
  Form4 = nullptr;
  delete Form2;
  Form2 = nullptr;
  delete Form1;
  Form1 = nullptr;
  SetWorkAreaMetrics(nullptr);
}

std::string FeedListScreens::Settings() const {
  return std::filesystem::exists(SettingsPath()) ? ReadFileBytes(SettingsPath()) : std::string();
}

void FeedListScreens::ExpectBothLists(const QStringList& names) const {
  EXPECT_EQ(Names(Form4->ListBox1), names) << "feed list screen";
  EXPECT_EQ(Names(Form2->editurl), names) << "feed choice screen";
}

}  // namespace lentix::test
