/*
 * Formats a failure cause as one prefixed line and hands it to a replaceable sink, or writes it to
 * standard error when no sink is set.
 */
#include "common/CauseLog.h"

#include <cstdio>
#include <utility>

namespace lentix {

namespace {

std::function<void(const std::string&)>& Sink() {
  // A function-local static, so the sink exists on first use even when a report comes during
  // static initialization.
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

void ReportCause(std::string_view where, std::string_view cause) {
  std::string line = "lentix: ";
  line.append(where).append(": ").append(cause);
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

void ReportCause(std::string_view where, const std::exception& error) {
  ReportCause(where, std::string_view(error.what()));
}

void SetCauseSink(std::function<void(const std::string& line)> sink) { Sink() = std::move(sink); }

}  // namespace lentix
