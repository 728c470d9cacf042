/*
 * Answers questions about loaded configuration records: translated texts, typed values made from
 * raw strings, pick strategy phases, and lookups by id or class. Nothing is cached, so each call
 * reads the record as it stands. Absent lists mostly give an empty or null result, while a few
 * methods throw where an answer would have no meaning. Texts come from keys built out of ids, in
 * some cases after a key carried by the record itself.
 */
#include "model/config.h"

#include <stdexcept>

#include "engine/core/sort.h"
#include "engine/services/format.h"

namespace tolva::model {

namespace {

// Walks the list in order, so the first of several matches wins. Null entries are skipped before
// `pred` runs, so `pred` can take a reference; an absent list and no match both give null.
template <class T, class Pred>
Ptr<T> FirstWhere(const RefArray<T>& list, Pred pred) {
  if (!list) return nullptr;
  for (auto& e : *list)
    if (e && pred(*e)) return e;
  return nullptr;
}

// Lowering comes first, since done last it would undo the raised first letter. An absent value is
// treated as an empty string.
std::string Capitalized(const Str& s) { return text::UpperFirst(text::AsciiLower(s.value_or(""))); }

/// The translation of `key` when it and its translation are not empty; otherwise the translation of `fallback`.
std::string KeyOrFallback(const Str& key, const std::string& fallback) {
  // The presence test must come before `empty()`, which needs a value. An empty translation counts
  // as none and leads on to the fallback.
  if (key && !key->empty())
    if (std::string t = TranslateOrEmpty(*key); !t.empty()) return t;
  return Translate(fallback);
}

}  // namespace

// An absent name is parsed as an empty one. The error text tells them apart: "(none)" for absent,
// nothing for empty.
PlayerAttributeType TacticConfig::GetTestStat() const {
  if (auto t = PlayerAttributeExtensions::Parse(testStat.value_or(""))) return *t;
  throw std::invalid_argument("tactic " + std::to_string(tacticId) + " tests no attribute named " +
                              testStat.value_or("(none)"));
}

// For tactic 7 without a usable `nameLoca` the key is "Object/Tactic/7/Name".
std::string TacticConfig::GetLocalizedName() const {
  return KeyOrFallback(nameLoca, "Object/Tactic/" + std::to_string(tacticId) + "/Name");
}

std::string TacticConfig::GetLocalizedDescription() const {
  return Translate("Object/Tactic/" + std::to_string(tacticId) + "/Desc");
}

std::vector<const MatchPhase*> TacticConfig::GetMatchPhases() const {
  std::vector<const MatchPhase*> out;
  if (phases)
    for (auto& p : *phases) out.push_back(MatchPhase::FromString(p));
  return out;
}

// Compares addresses, not names, so `phase` must be the very object that `MatchPhase::FromString`
// hands out.
bool TacticConfig::IsValidPhase(const MatchPhase* phase) const {
  auto all = GetMatchPhases();
  return std::find(all.begin(), all.end(), phase) != all.end();
}

// Looks in this tactic's list only, so the answer may differ when the two tactics are swapped. An
// empty list gives false; an absent one throws.
bool TacticConfig::IsStrongAgainst(const TacticConfig& opponentTactic) const {
  if (!strongAgainst) throw std::logic_error("tactic " + std::to_string(tacticId) + " has no strongAgainst list");
  return std::find(strongAgainst->begin(), strongAgainst->end(), opponentTactic.tacticId) != strongAgainst->end();
}

std::vector<const CharacterPerk*> PlayerConfig::GetCharacterPerkOptions() const {
  std::vector<const CharacterPerk*> out;
  if (characterPerkOptions)
    for (auto& p : *characterPerkOptions) out.push_back(CharacterPerk::FromString(p));
  return out;
}

// With session type "TEAM" and option 4 the key is "Object/TrainingPlan/Team/4/Name".
std::string TrainingConfig::GetLocalizedName() const {
  return Translate("Object/TrainingPlan/" + Capitalized(sessionType) + "/" + std::to_string(trainingOptionId) +
                   "/Name");
}

std::string TrainingConfig::GetLocalizedDescription() const {
  return KeyOrFallback(descriptionLoca, "Object/TrainingPlan/" + Capitalized(sessionType) + "/" +
                                            std::to_string(trainingOptionId) + "/Desc");
}

std::string PickPresetConfig::GetLocalizedName() const {
  return Translate("Object/PickPreset/" + std::to_string(presetId) + "/Name");
}
std::string PickPresetConfig::GetLocalizedDesc() const {
  return Translate("Object/PickPreset/" + std::to_string(presetId) + "/Desc");
}
std::string PickPresetConfig::GetLocalizedDescLong() const {
  return Translate("Object/PickPreset/" + std::to_string(presetId) + "/Desc/Long");
}

// Only the first pick counts, whatever focus the later ones have.
bool PickPresetConfig::IsFreePowerSpike() const {
  if (!picks || picks->empty() || !picks->front())
    throw std::logic_error("pick strategy " + std::to_string(presetId) + " has no first pick");
  return picks->front()->focus == proto::META_PHASE_UNSPECIFIED;
}

// A single pick agrees with itself and gives true; a null entry anywhere gives false.
bool PickPresetConfig::IsSamePowerSpike() const {
  if (!picks || picks->empty()) return false;
  for (auto& p : *picks)
    if (!p || !picks->front() || p->focus != picks->front()->focus) return false;
  return true;
}

std::vector<proto::MetaPhase> PickPresetConfig::GetPowerSpikePhases() const {
  // This test must come first: it throws when there is no first pick, and it catches presets whose
  // picks all lack a focus, which would otherwise pass as one shared focus.
  if (IsFreePowerSpike()) return {};
  if (IsSamePowerSpike()) return {picks->front()->focus};
  // Mixed picks give all three phases, even those no pick names: Early and Late alone still give
  // Mid.
  return {proto::META_PHASE_EARLY, proto::META_PHASE_MID, proto::META_PHASE_LATE};
}

Ptr<EmblemConfig> GameConfigData::GetBrandingConfigById(const BrandingType* brandingType, const Str& id) const {
  if (!emblems) return nullptr;
  // The kind is matched by address against the `BrandingType` constants. Taking the address of the
  // list avoids a copy, and null stands for an unknown kind.
  const RefArray<EmblemConfig>* list = brandingType == &BrandingType::EMBLEM           ? &emblems->emblems
                                       : brandingType == &BrandingType::COLOR_AB       ? &emblems->colors
                                       : brandingType == &BrandingType::JERSEY_COLOR   ? &emblems->jerseyBaseColors
                                       : brandingType == &BrandingType::JERSEY_PATTERN ? &emblems->jerseyPatterns
                                                                                       : nullptr;
  if (!list) return nullptr;
  // Two absent ids compare equal, so an absent `id` finds the first entry without one.
  return FirstWhere(*list, [&](const EmblemConfig& e) { return e.id == id; });
}

Ptr<TacticConfig> GameConfigData::GetTacticConfigById(int32_t tacticId) const {
  return FirstWhere(tactics, [&](const TacticConfig& t) { return t.tacticId == tacticId; });
}

Ptr<ChampionConfig> GameConfigData::GetChampionConfigById(int32_t championId) const {
  return FirstWhere(champions, [&](const ChampionConfig& c) { return c.championId == championId; });
}

std::vector<Ptr<ChampionConfig>> GameConfigData::GetAllChampionsByClass(proto::ChampionClass championClass) const {
  std::vector<Ptr<ChampionConfig>> out;
  if (champions)
    for (auto& c : *champions)
      if (c && c->championClass == championClass) out.push_back(c);
  // The filter above has dropped null entries, so both sides can be dereferenced. Early 9, Late 4
  // and Early 2 come out as 2, 9, 4.
  StableSort(out, [](const Ptr<ChampionConfig>& a, const Ptr<ChampionConfig>& b) {
    int32_t sa = GetSortOrderFromPowerSpike(a->powerSpike), sb = GetSortOrderFromPowerSpike(b->powerSpike);
    return sa != sb ? sa < sb : a->championId < b->championId;
  });
  return out;
}

int32_t GameConfigData::GetSortOrderFromPowerSpike(proto::MetaPhase powerSpike) {
  switch (powerSpike) {
    case proto::META_PHASE_EARLY: return 0;
    case proto::META_PHASE_MID: return 1;
    case proto::META_PHASE_LATE: return 2;
    default: return 3;
  }
}

// Returns the text it was given with ASCII letters in upper case; no name is looked up.
std::string GameConfigData::GetCountryName(std::string_view data) { return text::AsciiUpper(data); }

}  // namespace tolva::model
