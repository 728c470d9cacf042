// Fuzzes the rule table readers: the first byte picks the table, the rest is its text. A table may be refused
// with TableLoadError; anything else escaping, and any memory or undefined-behaviour fault, is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/records.h"

namespace {

class CountingLogger : public tolva::rules::ILogger {
 public:
  void Error(const tolva::rules::TablePlace& place, std::string_view message) override {
    bytes += place.Text().size() + message.size();
  }
  size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolva::rules;
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CountingLogger logger;
  try {
    switch (data[0] % 6) {
      case 0: {
        auto champions = ReadChampions(text, &logger);
        for (const Champion& c : champions.Values()) logger.bytes += c.powerPlay.size();
        break;
      }
      case 1: ReadTactics(text, &logger); break;
      case 2: ReadXpFromKills(text, &logger); break;
      case 3: {
        auto plays = ReadPlays(text, &logger);
        for (const PlayData& p : plays.Values()) logger.bytes += p.Key().Text().size();
        break;
      }
      case 4: {
        auto powerPlays = ReadPowerPlays(text, &logger);
        for (const PowerPlay& p : powerPlays.Values())
          for (int index : p.laneVariantMapping.Values())
            if (const std::string* variant = p.Variant(index)) logger.bytes += variant->size();
        break;
      }
      default: StandardPlayVariant::ParseFromCsv(text, &logger);
    }
  } catch (const TableLoadError&) {
  }
  return 0;
}
