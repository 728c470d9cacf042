/*
 * Computes a player's strength from attributes, stat modifiers and gear, and answers questions
 * about proficiencies. GetAttributeValue looks up the base attribute, uses the first role
 * proficiency to find the matching modifier and applies it; GetAspectPower adds two such values,
 * and power level, potential and strongest aspect are built on that. A null modifier map means
 * unmodified values. A missing attribute makes the aspect sums throw rather than count as 0,
 * except for timing and creativity. Gear power takes a separate path, matching words inside effect
 * ids.
 */
#include "model/player.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/services/format.h"

namespace tolva::model {

namespace {

// A null entry or one without a type fails all three of these tests; the comparison is exact,
// capitals included.
bool IsRole(const Ptr<PlayerProficiency>& p) { return p && p->type == "ROLE"; }
bool IsChampion(const Ptr<PlayerProficiency>& p) { return p && p->type == "CHAMPION"; }
bool IsClass(const Ptr<PlayerProficiency>& p) { return p && p->type == "CLASS"; }

/// A float truncated toward zero; values an int cannot hold give 0.
int32_t Truncate(float v) { return std::isfinite(v) && std::fabs(v) < 2.1e9f ? static_cast<int32_t>(v) : 0; }

struct AspectPair {
  proto::Aspect aspect;
  PlayerAttributeType first, second;
  const char *firstWord, *secondWord;
};

// The two words are searched for inside gear effect ids, so they must be spelt as those ids spell
// them. An aspect absent from this table makes GetAspectPower throw and GetGearAspectPower return
// 0.
constexpr AspectPair kPairs[] = {
    {proto::ASPECT_PER_KNW, PlayerAttributeType::PERCEPTION, PlayerAttributeType::KNOWLEDGE, "Perception", "Knowledge"},
    {proto::ASPECT_SRV_AGR, PlayerAttributeType::SURVIVAL, PlayerAttributeType::AGGRESSION, "Survival", "Aggression"},
    {proto::ASPECT_PRE_DIS, PlayerAttributeType::PRECISION, PlayerAttributeType::DISCIPLINE, "Precision", "Discipline"},
    {proto::ASPECT_POS_LDS, PlayerAttributeType::POSITIONING, PlayerAttributeType::LEADERSHIP, "Positioning",
     "Leadership"},
    {proto::ASPECT_TME_CRE, PlayerAttributeType::TIMING, PlayerAttributeType::CREATIVITY, "Timing", "Creativity"},
};

const AspectPair* PairOf(proto::Aspect aspect) {
  for (auto& p : kPairs)
    if (p.aspect == aspect) return &p;
  return nullptr;
}

/// The stat id of a role's attribute modifier ("PlayerTopAttributePer"), resolved once for every role and attribute
/// rather than by its name at each value; none for the roles without modifiers (Unspecified, All).
std::optional<proto::stats::StatId> AttributeStatId(proto::Role role, PlayerAttributeType attributeType) {
  // The table covers attribute values 0 to 9, with a row of ten for each role, so role 2 with
  // attribute 3 sits at 2 × 10 + 3 = 23.
  constexpr int kRoles = proto::Role_ARRAYSIZE, kAttributes = 10;
  static const auto ids = [] {
    std::array<std::optional<proto::stats::StatId>, kRoles * kAttributes> out{};
    for (int r = 0; r < kRoles; ++r)
      for (int t = 0; t < kAttributes; ++t)
        out[static_cast<size_t>(r * kAttributes + t)] =
            proto::ParseTextName<proto::stats::StatId>(StatModMapUtils::GetPlayerAttributeStatMod(
                static_cast<proto::Role>(r), static_cast<PlayerAttributeType>(t)));
    return out;
  }();
  const int r = static_cast<int>(role), t = static_cast<int>(attributeType);
  // Values outside the table would index past its end, so they are resolved by name on each call.
  if (r < 0 || r >= kRoles || t < 0 || t >= kAttributes)
    return proto::ParseTextName<proto::stats::StatId>(StatModMapUtils::GetPlayerAttributeStatMod(role, attributeType));
  return ids[static_cast<size_t>(r * kAttributes + t)];
}

bool Contains(const Str& text, std::string_view word) { return text && text->find(word) != std::string::npos; }

/// The sum of the "VALUE" parameters of the effects whose id names a position word and passes `also`.
template <class Also>
int32_t SumValues(const Gear& gear, proto::Role role, Also also) {
  if (!gear.effects) return 0;
  std::string roleWord = proto::TextName(role);
  int32_t sum = 0;
  for (auto& e : *gear.effects) {
    // An effect counts once, even when its id holds both "All" and the role's word; the search is
    // a case-sensitive substring match.
    if (!e || !(Contains(e->effectId, "All") || Contains(e->effectId, roleWord)) || !also(e->effectId)) continue;
    if (!e->effectParams) continue;
    for (auto& p : *e->effectParams)
      if (p && p->name == "VALUE") sum += p->value;
  }
  return sum;
}

}  // namespace

PlayerAttributeType PlayerAttribute::GetAttributeType() const {
  if (auto t = PlayerAttributeExtensions::Parse(type.value_or(""))) return *t;
  throw std::invalid_argument("no player attribute is named " + type.value_or("(none)"));
}

Ptr<PlayerProficiency> PlayerProficiency::Make(const PlayerProficiencyType& type, Str specifier) {
  auto p = std::make_shared<PlayerProficiency>();
  p->type = type.ToString();
  p->specifier = std::move(specifier);
  return p;
}

// Example: factor 1, increased 0.5 and flat 5 turn a base of 50 into 50 × 1.5 + 5 = 80; flat is
// added last and so is not scaled.
float StatMod::GetValue(float baseValue) const { return (factor * baseValue) * (increased + 1) + flat; }

StatModMap::StatModMap(const RefArray<StatMod>& statMods) {
  if (!statMods) return;
  for (auto& m : *statMods) {
    if (!m) continue;
    // emplace leaves an existing entry alone and reports false, which is how a repeated id is
    // noticed.
    if (!statModsById.emplace(m->id, m).second)
      throw std::invalid_argument("stat modifier " + proto::TextName(m->id) + " is given twice");
  }
}

Ptr<StatMod> StatModMap::GetStatMod(proto::stats::StatId id) const {
  if (id == proto::stats::STATID_UNSPECIFIED) return nullptr;
  auto it = statModsById.find(id);
  return it == statModsById.end() ? nullptr : it->second;
}

// The result must equal a StatId member name letter for letter, because AttributeStatId parses it
// back into the enum; a name that does not parse leaves the attribute unmodified without an error.
std::string StatModMapUtils::GetPlayerAttributeStatMod(proto::Role role, PlayerAttributeType attributeType) {
  return "Player" + proto::TextName(role) + "Attribute" +
         PlayerAttributeExtensions::ToCapitalizedShortString(attributeType);
}

// When a type occurs twice the first entry wins; null entries and unknown type names are passed
// over.
Ptr<PlayerAttribute> Player::GetBaseAttribute(PlayerAttributeType attributeType) const {
  if (!attributes) return nullptr;
  for (auto& a : *attributes)
    if (a && PlayerAttributeExtensions::Parse(a->type.value_or("")) == attributeType) return a;
  return nullptr;
}

std::optional<int32_t> Player::GetAttributeValue(PlayerAttributeType attributeType, const StatModMap* statMods) const {
  auto attribute = GetBaseAttribute(attributeType);
  if (!attribute) return std::nullopt;
  float base = static_cast<float>(attribute->currentValue);
  if (statMods) {
    // Only the five lineup roles have stat ids; Unspecified and All have no modifier.
    if (auto id = AttributeStatId(GetProficiencyRole(), attributeType))
      if (auto mod = statMods->GetStatMod(*id)) base = mod->GetValue(base);
  }
  // The cut comes after the modifier, so a base of 57 scaled by 1.25 gives 71.25 and then 71; each
  // attribute is cut before an aspect adds its two.
  return Truncate(base);
}

int32_t Player::GetAspectPower(proto::Aspect aspect, const StatModMap* statMods) const {
  const AspectPair* pair = PairOf(aspect);
  if (!pair) throw std::invalid_argument("Unknown Aspect " + proto::TextName(aspect));
  // Passing false keeps GetPowerLevel from asking for this aspect again, which would recurse
  // without end. Other aspects of 100, 110, 90 and 120 give 420 / 4 = 105.
  if (aspect == proto::ASPECT_TME_CRE &&
      !(GetBaseAttribute(PlayerAttributeType::TIMING) && GetBaseAttribute(PlayerAttributeType::CREATIVITY)))
    return GetPowerLevel(statMods, false) / 4;
  auto a = GetAttributeValue(pair->first, statMods), b = GetAttributeValue(pair->second, statMods);
  if (!a || !b) throw std::logic_error("player " + std::to_string(playerId) + " lacks an attribute value");
  return *a + *b;
}

int32_t Player::GetPowerLevel(const StatModMap* statMods, bool useTmeCre) const {
  int32_t sum = GetAspectPower(proto::ASPECT_PER_KNW, statMods) + GetAspectPower(proto::ASPECT_POS_LDS, statMods) +
                GetAspectPower(proto::ASPECT_PRE_DIS, statMods) + GetAspectPower(proto::ASPECT_SRV_AGR, statMods);
  return useTmeCre ? sum + GetAspectPower(proto::ASPECT_TME_CRE, statMods) : sum;
}

int32_t Player::GetPowerPotential(const StatModMap* statMods) const {
  if (!statMods) return powerPotential;
  // Adds what the modifiers contribute to the current level: a potential of 400 with a level of
  // 330 modified and 300 plain gives 430.
  return powerPotential + GetPowerLevel(statMods, true) - GetPowerLevel(nullptr, true);
}

proto::Aspect Player::GetStrongestAspect(const StatModMap* statMods) const {
  proto::Aspect best = proto::ASPECT_PER_KNW;
  int32_t bestPower = GetAspectPower(best, statMods);
  for (proto::Aspect a : {proto::ASPECT_POS_LDS, proto::ASPECT_PRE_DIS, proto::ASPECT_SRV_AGR, proto::ASPECT_TME_CRE}) {
    int32_t power = GetAspectPower(a, statMods);
    if (power >= bestPower) best = a, bestPower = power;  // a tie goes to the later aspect
  }
  return best;
}

std::vector<proto::Role> Player::GetAllProficiencyRoles() const {
  // No list at all yields one Unspecified entry, a list without roles yields nothing; so
  // IsProficientInRole for Unspecified is true in the first case and false in the second, while
  // GetProficiencyRole gives Unspecified for both.
  if (!proficiencies) return {proto::ROLE_UNSPECIFIED};
  std::vector<proto::Role> roles;
  for (auto& p : *proficiencies)
    if (IsRole(p)) roles.push_back(EnumStringConvertUtil::RoleFromString(p->specifier));
  return roles;
}

proto::Role Player::GetProficiencyRole() const {
  auto roles = GetAllProficiencyRoles();
  return roles.empty() ? proto::ROLE_UNSPECIFIED : roles.front();
}

bool Player::IsProficientInRole(proto::Role role) const {
  auto roles = GetAllProficiencyRoles();
  return std::find(roles.begin(), roles.end(), role) != roles.end();
}

std::optional<std::vector<std::string>> Player::GetAllProficiencyChampions() const {
  if (!proficiencies) return std::nullopt;
  std::vector<std::string> out;
  for (auto& p : *proficiencies)
    if (IsChampion(p)) out.push_back(p->specifier.value_or(""));
  return out;
}

bool Player::IsProficientWithChampion(int32_t championId) const {
  auto champions = GetAllProficiencyChampions();
  // Ids are compared as decimal text, so a specifier of "007" does not match champion 7; a missing
  // list counts as not proficient.
  return champions && std::find(champions->begin(), champions->end(), std::to_string(championId)) != champions->end();
}

std::optional<std::vector<proto::ChampionClass>> Player::GetAllProficiencyClasses() const {
  if (!proficiencies) return std::nullopt;
  std::vector<proto::ChampionClass> out;
  for (auto& p : *proficiencies)
    if (IsClass(p)) out.push_back(EnumStringConvertUtil::ChampionClassFromString(p->specifier));
  return out;
}

bool Player::IsProficientWithClass(proto::ChampionClass championClass) const {
  auto classes = GetAllProficiencyClasses();
  return classes && std::find(classes->begin(), classes->end(), championClass) != classes->end();
}

int32_t Player::GetTpbIncrease(float teamPlayBonusIncreaseFactor, const Reward& reward) const {
  // With playBonus 95 and a factor of 0.5 this is 2.5; against a reward amount of 1 it wins and is
  // rounded to 2, while playBonus 93 gives 3.5 and so 4.
  float byFactor = static_cast<float>(100 - playBonus) * teamPlayBonusIncreaseFactor;
  float larger = std::max(byFactor, static_cast<float>(reward.amount));
  return Truncate(std::nearbyint(larger));  // the default rounding mode sends halves to the even neighbour
}

int32_t Player::GetGearPower(const Gear& gearItem) const {
  return SumValues(gearItem, GetProficiencyRole(), [](const Str&) { return true; });
}

int32_t Player::GetGearAspectPower(const Gear& gearItem, proto::Aspect aspect) const {
  const AspectPair* pair = PairOf(aspect);
  if (!pair) return 0;
  return SumValues(gearItem, GetProficiencyRole(), [&](const Str& id) {
    // Mechanics and Personality effects count for whichever aspect is asked, so the five aspect
    // sums can add up to more than GetGearPower.
    return Contains(id, pair->firstWord) || Contains(id, pair->secondWord) || Contains(id, "Mechanics") ||
           Contains(id, "Personality");
  });
}

}  // namespace tolva::model
