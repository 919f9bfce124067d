#pragma once
#include <string>
#include <vector>

#include "common/CauseLog.h"

namespace lentix::test {

// Collects the causes ReportCause writes while it lives, instead of the standard error.
class CauseCapture {
 public:
  CauseCapture() {
    SetCauseSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~CauseCapture() { SetCauseSink({}); }
  CauseCapture(const CauseCapture&) = delete;
  CauseCapture& operator=(const CauseCapture&) = delete;

  std::vector<std::string> lines;
};

}  // namespace lentix::test
