/*
 * Provides the lookups and track names that the converters build their keys from. EntityName and
 * SideName serve listed values from tables filled on first use and spell other numbers on demand,
 * while the context's lookups fall back to a default when an entry or function is not set.
 */
#include "match/replay/convert/convert_common.h"

#include "engine/scene/object.h"
#include "engine/world/transform_math.h"
#include "framework/loca.h"

#include <vector>

namespace tolva::match {

bool ConvertContext::HasText(std::string_view term) const {
  return hasText ? hasText(term) : Loca::Current().HasTerm(term);
}

proto::ChampionClass ConvertContext::ClassOf(pm::EntityId e) const {
  auto it = playerChampionClassMap.find(e);
  // A missing entity gives the unspecified class, and the const lookup adds nothing to the map.
  return it == playerChampionClassMap.end() ? proto::CHAMPION_CLASS_UNSPECIFIED : it->second;
}

std::string EntityName(pm::EntityId id) {
  // Every key of a conversion names its track through here: the listed ids are spelled once.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    // Every number up to the maximum gets an entry, gaps included, so that an id's number is also
    // its index.
    for (int i = 0; i <= pm::EntityId_MAX; ++i) out.push_back(EntityUtils::Name(static_cast<pm::EntityId>(i)));
    return out;
  }();
  const int i = static_cast<int>(id);
  return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : EntityUtils::Name(id);
}

std::string SideName(proto::Side side) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int i = 0; i <= proto::Side_MAX; ++i) out.push_back(proto::TextName(static_cast<proto::Side>(i)));
    return out;
  }();
  const int i = static_cast<int>(side);
  return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : proto::TextName(side);
}

Vec3 WorldPositionOf(const Object* o) { return o ? WorldPosition(*o) : Vec3{}; }

void PlaceTutorialSignal(TimelineBuilder& main, const TutorialSignalsConfig* config,
                         TutorialSignalsConfig::TutorialSignal signal, float time) {
  // Without a configuration the signal is skipped, so callers can pass a null pointer straight
  // through.
  if (!config) return;
  main.SetSignalData("TutorialSignals", time, config->GetSignal(signal), false);
}

}  // namespace tolva::match
