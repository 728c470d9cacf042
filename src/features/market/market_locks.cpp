// The market's slot locks and their hints: the unlock id of a section, whether more offer slots can still be
// unlocked and the term that says how, the infobox of a section, and the offers an office level brings.
#include "features/market/market_vars.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/vars/house.h"
#include "shell/unlocks/unlocks.h"
#include "variables/state_rows.h"

namespace tolva {

namespace {

constexpr std::string_view kPlayersTitle = "TRANSFER_MARKET_SECTION_PLAYERS",
                           kStaffTitle = "TRANSFER_MARKET_SECTION_STAFF";
constexpr int32_t kPlayerSection = 1, kStaffSection = 2;

/// The level of the house's room of that type; none without that room.
std::optional<int32_t> RoomLevel(const model::GamingHouse& house, const char* type) {
  auto room = house.GetRoom(type);
  return room ? std::optional<int32_t>(room->level) : std::nullopt;
}

int32_t FameLevel(const model::Team& team) { return team.fame ? team.fame->level : 0; }

/// A value of the own team, the house and a section, with the unlock rules beside them; none while any of the
/// three is missing. A missing room has nothing to upgrade, so it neither hints nor names a way.
template <class Base>
class FromSectionLocks : public Base {
 public:
  void Describe(Fields& f) override {
    f("_ownTeam", _ownTeam)("_gaminghouse", _gaminghouse)("_section", _section);
    f("_unlockableStates", _unlockableStates);
  }
  typename Base::Val Compute() override {
    auto team = _ownTeam.Value();
    auto house = _gaminghouse.Value();
    auto section = _section.Value();
    if (!team || !house || !section) return std::nullopt;
    return Of(*team, *house, *section);
  }

 protected:
  virtual typename Base::Val Of(const model::Team& team, const model::GamingHouse& house,
                                const model::TransferMarketSection& section) = 0;
  int32_t StaffOffersLevel() const {
    const UnlockableStates* rules = _unlockableStates.get();
    return rules ? rules->GetRequiredLevel("STAFF_OFFERS") : 0;
  }

  TeamReference _ownTeam;
  GamingHouseReference _gaminghouse;
  TransferMarketSectionReference _section;
  Handle<UnlockableStates> _unlockableStates;  // not a source: the rules change with the unlocks' part
};

}  // namespace

/// Sets the section's unlock id on `_unlockRef`: "PLAYER_OFFERS" or "STAFF_OFFERS"; any other title leaves it.
class UnlockIDFromTransferMarketSection : public Binding {
 public:
  void Describe(Fields& f) override { f("_section", _section)("_unlockRef", _unlockRef); }
  void OnValueChanged() override {
    auto section = _section.Value();
    if (!section || !_unlockRef) return;
    if (section->title == kStaffTitle)
      _unlockRef->Set(std::string("STAFF_OFFERS"));
    else if (section->title == kPlayersTitle)
      _unlockRef->Set(std::string("PLAYER_OFFERS"));
  }
  TransferMarketSectionReference _section;
  Handle<StringSceneVariable> _unlockRef;
};
TOLVA_COMPONENT(UnlockIDFromTransferMarketSection);

/// Whether more offer slots can still be unlocked: the players' while the talent room is below level 5, the
/// staff's while the team management room is below level 4 or the fame level below the staff offers' rule.
class CanUnlockFurtherSlotsFromTransferMarketSection : public FromSectionLocks<SceneBoolViewBase> {
 protected:
  Val Of(const model::Team& team, const model::GamingHouse& house,
         const model::TransferMarketSection& section) override {
    if (section.id == kPlayerSection) {
      auto talent = RoomLevel(house, "TALENT_ACQUISITION");
      return talent && *talent < 5;
    }
    auto management = RoomLevel(house, "TEAM_MANAGEMENT");
    if (management && *management < 4) return true;
    return FameLevel(team) < StaffOffersLevel();
  }
};
TOLVA_COMPONENT(CanUnlockFurtherSlotsFromTransferMarketSection);

/// The term that tells what unlocks more of the section: the talent room for the players, the fame level before
/// the team management room for the staff; none once nothing is left to unlock.
class UnlockConditionLocaFromTransferMarketSection : public FromSectionLocks<SceneStringViewBase> {
 protected:
  Val Of(const model::Team& team, const model::GamingHouse& house,
         const model::TransferMarketSection& section) override {
    if (section.id == kPlayerSection) {
      auto talent = RoomLevel(house, "TALENT_ACQUISITION");
      if (talent && *talent <= 4) return "Screen/TransferMarket/Section/UnlockPlayers";
    }
    if (section.id != kStaffSection) return std::nullopt;
    if (FameLevel(team) < StaffOffersLevel()) return "Popup/Locked/Content/Short/FameLevel";
    auto management = RoomLevel(house, "TEAM_MANAGEMENT");
    if (management && *management < 6) return "Screen/TransferMarket/Section/UnlockStaff";
    return std::nullopt;
  }
};
TOLVA_COMPONENT(UnlockConditionLocaFromTransferMarketSection);

/// The infobox terms' prefix of the first mapping of the section's title; none without a match.
class InfoboxLocaPrefixFromTransferMarketSection : public SceneStringViewBase {
 public:
  struct TitlePrefix {
    std::string title, prefix;
    void Describe(Fields& f) { f("title", title)("prefix", prefix); }
  };
  void Describe(Fields& f) override { f("_section", _section)("mappings", mappings); }
  Val Compute() override {
    auto section = _section.Value();
    if (!section || !section->title) return std::nullopt;
    for (auto& m : mappings)
      if (m.title == *section->title) return m.prefix;
    return std::nullopt;
  }
  TransferMarketSectionReference _section;
  std::vector<TitlePrefix> mappings;
};
TOLVA_COMPONENT(InfoboxLocaPrefixFromTransferMarketSection);

/// The offers of each section an office level brings: three a level, once the game's configuration is there.
TOLVA_VIEW2(TfmPlayerOffersFromOfficeLevel, SceneIntViewBase, IntReference, "_officeLevel", level,
            GameConfigDataReference, "_gameConfig", config, (static_cast<void>(config), level * 3));
TOLVA_VIEW2(TfmStaffOffersFromOfficeLevel, SceneIntViewBase, IntReference, "_officeLevel", level,
            GameConfigDataReference, "_gameConfig", config, (static_cast<void>(config), level * 3));

}  // namespace tolva
