/*
 * Answers which text keys and pictures a room shows at a given level. Lookups go through one
 * private accessor that throws for an unknown room. GetRoomData picks the visual set and the level
 * it counts from, and GetRoomSubLevelData uses both to find one level's images and their
 * rectangles.
 */
#include "features/house/gaming_house_config.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/services/json.h"

namespace tolva {

namespace {
struct SpriteData {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  void Describe(Fields& f) { f("xMin", xMin)("xMax", xMax)("yMin", yMin)("yMax", yMax); }
};
}  // namespace

const GamingHouseInfoConfig::RoomData& GamingHouseInfoConfig::Room(const std::string& room) const {
  auto it = _rooms.find(room);
  if (it == _rooms.end()) throw std::out_of_range("the gaming house has no room " + room);
  return it->second;
}

const GamingHouseInfoConfig::GamingHouseRoomVisualData& GamingHouseInfoConfig::GetRoomData(const std::string& room,
                                                                                           int32_t level,
                                                                                           int32_t& newLevel) const {
  const RoomData& r = Room(room);
  // The switch level itself still belongs to the first set: with a switch at 5, level 5 gives that
  // set and 0, level 6 the second set and 5.
  if (r.switchAssetAfterLevel < level) {
    newLevel = r.switchAssetAfterLevel;
    return r.afterLevelSwitch;
  }
  newLevel = 0;
  return r.beforeLevelSwitch;
}

int32_t GamingHouseInfoConfig::GetRoomHeaderSwitchLevel(const std::string& room, int32_t level) const {
  const RoomData& r = Room(room);
  return r.switchAssetAfterLevel < level ? r.switchAssetAfterLevel : 0;
}

std::vector<GamingHouseInfoConfig::GamingHouseRoomAssetData> GamingHouseInfoConfig::GetRoomSubLevelData(
    const std::string& room, std::optional<int32_t> level) const {
  std::vector<GamingHouseRoomAssetData> out;
  if (!level) return out;
  int32_t from = 0;
  const GamingHouseRoomVisualData& set = GetRoomData(room, *level, from);
  // Levels count from one, the list from zero: with a switch at 5, level 7 becomes 7 - 5 - 1 = 1,
  // the second entry of the later set. Level 0 gives -1 and so no images.
  const int32_t index = *level - from - 1;
  if (index < 0 || index >= static_cast<int32_t>(set.subLevels.size())) return out;
  for (auto& a : set.subLevels[static_cast<size_t>(index)].assets)
    out.push_back({a.imageAddress, ParseSpriteData(a.data)});
  return out;
}

Vec4 GamingHouseInfoConfig::ParseSpriteData(const std::optional<std::string>& data) {
  SpriteData d;
  if (data && !data->empty()) {
    try {
      FromJson(*data, d);
    } catch (const std::exception& e) {
      // Logged and not rethrown, so one unreadable placement does not cost the level its other
      // images.
      log::Error(std::string("a decoration's placement cannot be read: ") + e.what());
    }
  }
  return Vec4{d.xMin, d.xMax, d.yMin, d.yMax};
}

TOLVA_ASSET(GamingHouseInfoConfig);

}  // namespace tolva
