#pragma once
#include <string>
#include <vector>

#include "rules/table.h"

namespace tolva::rules::test {

/// Keeps every reported cell problem as "place: message".
class RecordingLogger : public ILogger {
 public:
  void Error(const TablePlace& place, std::string_view message) override {
    lines.push_back(place.Text() + ": " + std::string(message));
  }
  std::vector<std::string> lines;
};

}  // namespace tolva::rules::test
