#pragma once
#include <QStringList>
#include <optional>
#include <string>

#include "support/ScreenSetup.h"

namespace lentix::test {

// The screens created as start-up creates them over a settings file (none when null).
class FeedListScreens : public ScreenSetup {
 public:
  explicit FeedListScreens(const char* settings = nullptr);

  std::string SettingsPath() const { return SettingsFile().string(); }
  // The names the feed choice screen and the feed list screen show, each checked against `names`.
  void ExpectBothLists(const QStringList& names) const;

 private:
  std::optional<CreatedScreens> screens_;
};

}  // namespace lentix::test
