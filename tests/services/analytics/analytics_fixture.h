#pragma once
// A started analytics system on its local service in a fresh data folder, and the events the service stored.
#include <gtest/gtest.h>
#include <boost/json.hpp>

#include "../../engine/services/temp_dir.h"
#include "engine/core/clock.h"
#include "engine/services/files.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "tests/services/analytics/local_store.h"

namespace tolva::test {

class AnalyticsFixture : public ::testing::Test {
 protected:
  TempDir dir;
  Runtime runtime{std::make_unique<ManualClock>()};
  AnalyticsSystem system;
  files::Path file;  // the events file of the local service
  LocalAnalyticsService* service = nullptr;
  MatchMetadataGlobalVariable current, vis;

  void SetUp() override {
    const LocalAnalyticsService::Options o = ConsentedLocalStore(dir.path);
    file = o.file;
    auto s = std::make_unique<LocalAnalyticsService>(o);
    service = s.get();
    system.SetService(std::move(s));
    system._currentMatch.UseGlobal(&current);
    system._currentVisMatch.UseGlobal(&vis);
    Task<void> t = system.Initialize();
    for (int i = 0; i < 400 && !t.IsDone(); ++i) runtime.Frame(1.f / 60);
  }
  /// Every event the service has written out, in order, without asking for an upload.
  std::vector<boost::json::object> Uploaded() {
    std::vector<boost::json::object> out;
    std::string text = files::Exists(file) ? files::ReadBytes(file) : "";
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      out.push_back(boost::json::parse(text.substr(at, end - at)).as_object());
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
  /// The parameters of every stored event of that name, in order, after an upload.
  std::vector<boost::json::object> Events(std::string_view name) {
    system.Flush();
    std::vector<boost::json::object> out;
    for (auto& line : Uploaded())
      if (line["event"].as_string() == name) out.push_back(line["params"].as_object());
    return out;
  }
};

}  // namespace tolva::test
