#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace lentix {

// The cause of a failure a screen has already told the user about in the design's fixed words
// ("errore"): written as one line "lentix: <where>: <cause>" to the standard error, or to the
// sink a test installed, so that the words on the screen never cost the cause.
void ReportCause(std::string_view where, std::string_view cause);
// The same with the exception's message as the cause.
void ReportCause(std::string_view where, const std::exception& error);

// Sends the lines elsewhere (tests); an empty function restores the standard error.
void SetCauseSink(std::function<void(const std::string& line)> sink);

}  // namespace lentix
