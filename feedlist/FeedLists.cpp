/*
 * Collects the key names of section urls through TIniFile::ListKeys and converts them to QStrings.
 * It then clears and refills each feed list whose screen pointer, Form4 or Form2, is not null.
 */
#include "feedlist/FeedLists.h"

#include <QListWidget>
#include <string>
#include <vector>

#include "app/Forms.h"
#include "config/IniFile.h"
#include "feedlist/Unit4.h"
#include "feeds/Unit2.h"

namespace lentix {

namespace {

void ShowNames(QListWidget* list, const QStringList& names) {
  // Clearing before adding means a key gone from the file also leaves the list.
  list->clear();
  list->addItems(names);
}

}  // namespace

void ReloadFeedLists(const TIniFile& settings) {
  std::vector<std::string> keys;
  settings.ListKeys("urls", keys);
  QStringList names;
  for (const std::string& key : keys) {
    names.append(QString::fromStdString(key));
  }
  if (Form4 != nullptr) {
    ShowNames(Form4->ListBox1, names);
  }
  if (Form2 != nullptr) {
    ShowNames(Form2->editurl, names);
  }
}

}  // namespace lentix
