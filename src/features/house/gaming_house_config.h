#pragma once
// What each gaming-house room shows: its title and information keys, and its pictures as it grows. A room has two
// visual sets, one up to a switch level and one beyond; within a set each level adds decoration images at the
// places their placement texts give over the room's picture.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/asset.h"

namespace tolva {

class GamingHouseInfoConfig : public Asset {
 public:
  /// A decoration image and its placement: a JSON object of "xMin", "xMax", "yMin", "yMax" (absent ones 0).
  struct SubLevelDataAssets {
    std::string imageAddress;
    std::optional<std::string> data;
    void Describe(Fields& f) { f("imageAddress", imageAddress)("data", data); }
  };
  struct SubLevelData {
    std::vector<SubLevelDataAssets> assets;
    void Describe(Fields& f) { f("assets", assets); }
  };
  struct GamingHouseRoomVisualData {
    std::string headerAddress;
    /// One per level, counted from the first level of the set.
    std::vector<SubLevelData> subLevels;
    void Describe(Fields& f) { f("headerAddress", headerAddress)("subLevels", subLevels); }
  };
  struct RoomData {
    std::string locaKeyTitleScreen, locaKeyTitlePopup, locaKeyContentPopup, locaKeyInfoTitle, locaKeyInfoContent;
    int32_t switchAssetAfterLevel = 0;
    GamingHouseRoomVisualData beforeLevelSwitch, afterLevelSwitch;
    void Describe(Fields& f) {
      f("locaKeyTitleScreen", locaKeyTitleScreen)("locaKeyTitlePopup", locaKeyTitlePopup)(
          "locaKeyContentPopup", locaKeyContentPopup)("locaKeyInfoTitle", locaKeyInfoTitle)(
          "locaKeyInfoContent", locaKeyInfoContent)("switchAssetAfterLevel", switchAssetAfterLevel)(
          "beforeLevelSwitch", beforeLevelSwitch)("afterLevelSwitch", afterLevelSwitch);
    }
  };
  /// One decoration image ready for a widget: x = xMin, y = xMax, z = yMin, w = yMax over the room's picture.
  struct GamingHouseRoomAssetData {
    std::string imageAddress;
    Vec4 position{};
    void Describe(Fields& f) { f("imageAddress", imageAddress)("position", position); }
  };

  void Describe(Fields& f) override { f("_rooms", _rooms); }

  /// The visual set of a level, and in `newLevel` the level its sub-levels count from. Throws for a room the
  /// configuration lacks.
  const GamingHouseRoomVisualData& GetRoomData(const std::string& room, int32_t level, int32_t& newLevel) const;
  int32_t GetRoomHeaderSwitchLevel(const std::string& room, int32_t level) const;
  const std::string& GetLocaTitleFromScreenRoom(const std::string& room) const { return Room(room).locaKeyTitleScreen; }
  const std::string& GetLocaTitleFromPopupRoom(const std::string& room) const { return Room(room).locaKeyTitlePopup; }
  const std::string& GetLocaContentFromPopupRoom(const std::string& room) const {
    return Room(room).locaKeyContentPopup;
  }
  const std::string& GetInfoLocaTitleFromPopupRoom(const std::string& room) const {
    return Room(room).locaKeyInfoTitle;
  }
  const std::string& GetInfoLocaContentFromPopupRoom(const std::string& room) const {
    return Room(room).locaKeyInfoContent;
  }
  /// The decoration images of that one level, in order; none without a level or beyond the set's sub-levels.
  std::vector<GamingHouseRoomAssetData> GetRoomSubLevelData(const std::string& room,
                                                            std::optional<int32_t> level) const;
  static Vec4 ParseSpriteData(const std::optional<std::string>& data);

  std::map<std::string, RoomData> _rooms;

 private:
  const RoomData& Room(const std::string& room) const;
};

}  // namespace tolva
