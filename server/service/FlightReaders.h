#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace lentix::server {

// True when `left` is set and says its reader has gone.
bool HasLeft(const std::function<bool()>& left);

// Who waits for one fetch: the reader that started it and those sharing it, each known by its
// `left`, which tells whether that reader has gone. Each `left` must stay valid until its reader
// quits (the starter's: as long as this object). Thread-safe.
class FlightReaders {
 public:
  explicit FlightReaders(const std::function<bool()>& starter) : readers_{&starter} {}

  // Adds a reader; false, and nothing added, once EveryReaderLeft has said true: the fetch is
  // being given up.
  bool Join(const std::function<bool()>& left);
  void Quit(const std::function<bool()>& left);
  // True when every reader still registered has gone; from then on for good.
  bool EveryReaderLeft();

 private:
  std::mutex mutex_;
  std::vector<const std::function<bool()>*> readers_;
  bool abandoned_ = false;
};

}  // namespace lentix::server
