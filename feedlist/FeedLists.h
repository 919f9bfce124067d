#pragma once

namespace lentix {

class TIniFile;

// Refills both feed lists of the program, the feed choice screen's editurl and the feed list
// screen's ListBox1, with the names of section urls of `settings`, in file order. A screen not
// created yet is left out.
void ReloadFeedLists(const TIniFile& settings);

}  // namespace lentix
