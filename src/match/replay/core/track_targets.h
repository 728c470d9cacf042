#pragma once
// The objects the replay moves, found by naming rules: content links the part of the scene once, and each track
// named after an entity (or a part of a screen) finds its object there by the rule's path.
#include <map>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace tolva::match {

/// One name a rule gives and the path of its object below the rule's root.
struct RuleEntry {
  std::string name, path;
};
using NamingRule = std::vector<RuleEntry>;

/// A family of names: `name` and `path` with "{}" replaced by each subject ("BlueTop", "Left"), or taken as they
/// stand when there is no subject.
struct NameFamily {
  std::string name, path;
  std::vector<std::string> subjects;
};
NamingRule Expand(const std::vector<NameFamily>& families);

/// Objects found by a naming rule below one root. Content writes only the root's link, `map: "@Sections/Map"`;
/// every name of the rule takes the object at its path below the root, and a path that finds nothing is a content
/// error at that link. Left out (or `~`), the field finds nothing.
struct RuleTargets {
  explicit RuleTargets(const NamingRule& r) : rule(&r) {}
  const NamingRule* rule;
  Handle<Object> root;
  std::map<std::string, Handle<Object>> found;
};

/// The match map's tracks, below the scene's section that holds the `MatchMap` template: `<E>Position` moves
/// the champion or minion wave `E`, `<E>CombatFXProjectile` and `<E>CombatFXTarget` aim its attack at its
/// "Fx/Projectile" and "Fx/Hit", and `MapCameraPosition` moves the map's camera.
const NamingRule& MatchMapRule();
/// The map's camera for `MatchCameraConfig`: `UIcam` and `Worldcam`, below the same section.
const NamingRule& MatchMapCameraRule();
/// The picks and bans' fly-ins, below the `PicksAndBans` template: `<E>BansTransitionPosition` moves the card of
/// player `E` in its role's row.
const NamingRule& PicksAndBansRule();
/// The intro summary's moving parts, below the `MatchIntroSummary` template: the bonus rules, both compositions'
/// labels and champions, and the versus mark.
const NamingRule& IntroSummaryRule();

/// Binds the tracks of the timeline on its object by the replay's naming rules, each from one link to the part of
/// the scene its tracks move: `map`, `picksAndBans`, `introSummary`. A track the timeline's `objects` name
/// keeps that object.
class ReplayTrackTargets : public Component {
 public:
  void Describe(Fields& f) override { f("map", map)("picksAndBans", picksAndBans)("introSummary", introSummary); }
  void OnAfterLoad() override;

  RuleTargets map{MatchMapRule()}, picksAndBans{PicksAndBansRule()}, introSummary{IntroSummaryRule()};
};

}  // namespace tolva::match

namespace tolva {
template <>
struct TypeOfCustom<match::RuleTargets> {
  static const TypeInfo& Get();
};
}  // namespace tolva
