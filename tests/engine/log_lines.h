#pragma once
// Collects the engine log's lines while alive.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace tolva::testing {

struct LogLines {
  LogLines() {
    token = log::Subscribe([this](const LogEntry& e) { lines.push_back(e); });
  }
  ~LogLines() { log::Unsubscribe(token); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  /// The lines of that level that hold the text.
  int Count(LogLevel level, const std::string& text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogEntry& e) {
      return e.level == level && e.text.find(text) != std::string::npos;
    }));
  }
  /// The lines of any level that hold the text.
  int Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; }));
  }
  std::vector<LogEntry> lines;
  int token = 0;
};

}  // namespace tolva::testing
