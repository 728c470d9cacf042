#pragma once
// A made-up opponent: a complete, fixed description of one team's side of a match, stored with the field names
// below (JSON through its description). Nothing in it is random.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"
#include "rules/catalogue.h"

namespace tolva::rules {

struct OpponentArchetype {
  struct AttributeArchetype {
    std::string type;  // an Attribute member name, any case
    int32_t currentValue = 0;
    void Describe(Fields& f) { f("type", type)("currentValue", currentValue); }
  };
  struct ProficiencyArchetype {
    std::string type;       // "CLASS" or "CHAMPION"; others are skipped
    std::string specifier;  // a game class text or a champion number
    void Describe(Fields& f) { f("type", type)("specifier", specifier); }
  };
  struct PlayerArchetype {
    std::string currentRole;  // the game's role text: "TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"
    std::vector<AttributeArchetype> attributes;
    std::vector<ProficiencyArchetype> proficiencies;
    int32_t condition = 0;
    void Describe(Fields& f) {
      f("currentRole", currentRole)("attributes", attributes)("proficiencies", proficiencies)("condition", condition);
    }
  };
  struct StatModArchetype {
    std::string id;  // a StatId member name; underscores and case do not matter
    float flat = 0;
    float factor = 0;
    float increased = 0;
    void Describe(Fields& f) { f("id", id)("flat", flat)("factor", factor)("increased", increased); }
  };
  struct TacticArchetype {
    int32_t tacticId = 0;  // a tactic id of the catalogue
    int32_t level = 0;
    void Describe(Fields& f) { f("tacticId", tacticId)("level", level); }
  };
  struct TacticSetupArchetype {
    TacticArchetype early, mid, late;
    void Describe(Fields& f) { f("early", early)("mid", mid)("late", late); }
  };
  struct PowerPlayArchetype {
    int32_t phase = 0;
    std::string side;  // kept, not used: the archetype's side is the one it is applied to
    std::string role;  // a Role member name, any case
    int32_t variant = 0;
    std::string priorityLane;  // a Lane member name, any case
    void Describe(Fields& f) {
      f("phase", phase)("side", side)("role", role)("variant", variant)("priorityLane", priorityLane);
    }
  };
  struct PickArchetype {
    std::string role;  // a Role member name, any case
    int32_t pick = 0;  // a champion number
    void Describe(Fields& f) { f("role", role)("pick", pick); }
  };

  std::vector<PlayerArchetype> lineup;
  int32_t teamPlayBonus = 0;
  std::vector<StatModArchetype> stats;
  TacticSetupArchetype tactics;
  std::vector<PowerPlayArchetype> activePlays;
  std::vector<PickArchetype> picks;
  std::vector<int32_t> bans;
  std::string defaultPriorityLane;

  void Describe(Fields& f) {
    f("lineup", lineup)("teamPlayBonus", teamPlayBonus)("stats", stats)("tactics", tactics)("activePlays", activePlays)(
        "picks", picks)("bans", bans)("defaultPriorityLane", defaultPriorityLane);
  }

  /// Replaces everything `side` has in `input` with the archetype's players, teamplay bonus, stat mods, tactics
  /// (named through `catalogue`), power plays, picks, bans and default priority lane, in this order; the other
  /// side's entries keep their order. A text that names no member throws std::invalid_argument, an unknown
  /// tactic CatalogueKeyError; the steps before the failing one stay applied.
  void ApplyTo(proto::matchcalc::MatchInput& input, Side side, const IAlgorithmSettings& catalogue) const;
};

/// The member of E whose text name equals `text` ignoring letter case; throws std::invalid_argument otherwise.
template <class E>
E ParseMemberName(std::string_view text);

/// The game's role and class texts; Unspecified for any other text.
Role RoleFromGameText(std::string_view text);
ChampionClass ClassFromGameText(std::string_view text);

/// A decimal champion number ("7", " 12"); throws std::invalid_argument for any other text.
ChampionId ChampionFromNumber(std::string_view text);

}  // namespace tolva::rules
