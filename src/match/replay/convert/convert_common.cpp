#include "match/replay/convert/convert_common.h"

#include "engine/scene/object.h"
#include "engine/world/transform_math.h"
#include "framework/loca.h"

namespace tolva::match {

bool ConvertContext::HasText(std::string_view term) const {
  return hasText ? hasText(term) : Loca::Current().HasTerm(term);
}

proto::ChampionClass ConvertContext::ClassOf(pm::EntityId e) const {
  auto it = playerChampionClassMap.find(e);
  return it == playerChampionClassMap.end() ? proto::CHAMPION_CLASS_UNSPECIFIED : it->second;
}

std::string EntityName(pm::EntityId id) { return EntityUtils::Name(id); }

std::string SideName(proto::Side side) { return proto::TextName(side); }

Vec3 WorldPositionOf(const Object* o) { return o ? WorldPosition(*o) : Vec3{}; }

void PlaceTutorialSignal(TimelineBuilder& main, const TutorialSignalsConfig* config,
                         TutorialSignalsConfig::TutorialSignal signal, float time) {
  if (!config) return;
  main.SetSignalData("TutorialSignals", time, config->GetSignal(signal), false);
}

}  // namespace tolva::match
