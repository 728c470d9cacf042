/*
 * Finds scene objects by naming rules and hands them to a timeline player. Families of names with
 * "{}" are expanded into flat lists of track name and path. Loading a content link walks such a
 * list below the linked root and keeps a handle for each path that finds an object. After loading,
 * the component merges these handles into the player's objects, so links must be resolved by then.
 */
#include "match/replay/core/track_targets.h"

#include <fmt/format.h>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/timeline/player.h"
#include "match/replay/core/entity_utils.h"
#include "proto/enum_text.h"

namespace tolva::match {

namespace {

// The search resumes behind the inserted subject, so a subject holding "{}" could not loop
// forever. "Composition/{}/Label/{}Loca" with "Blue" gives "Composition/Blue/Label/BlueLoca".
std::string Fill(std::string pattern, const std::string& subject) {
  for (size_t at = pattern.find("{}"); at != std::string::npos; at = pattern.find("{}", at + subject.size()))
    pattern.replace(at, 2, subject);
  return pattern;
}

/// The names of the entities of these kinds, in the order of their ids.
std::vector<std::string> Entities(std::initializer_list<pm::EntityType> kinds) {
  std::vector<std::string> names;
  for (pm::EntityId id : proto::Values<pm::EntityId>())
    if (std::find(kinds.begin(), kinds.end(), EntityUtils::GetEntityTypeFromEntityId(id)) != kinds.end())
      names.push_back(EntityUtils::Name(id));
  return names;
}

/// "Top" ... "Sup", the names of the rows of the five roles.
std::vector<std::string> Roles() {
  std::vector<std::string> names;
  // Counts through the enum by value, so the roles from ROLE_TOP to ROLE_SUP must stay
  // consecutive.
  for (int r = proto::ROLE_TOP; r <= proto::ROLE_SUP; ++r)
    names.push_back(proto::TextName(static_cast<proto::Role>(r)));
  return names;
}

constexpr const char* kMapCamera = "MatchMap/World/Camera";

// Returns while the library collects errors, so callers must be able to go on after it; otherwise
// it throws and ends the load.
void Fail(ContentLibrary& lib, const Node& at, const std::string& message) {
  if (!lib.Collecting()) throw ContentError(at, message);
  lib.AddError(ContentError(at, message).what());
}

void LoadRuleTargets(void* p, const Node& node, LoadContext& ctx) {
  auto& targets = *static_cast<RuleTargets*>(p);
  targets.root = {};
  targets.found.clear();
  ContentLibrary* lib = &ctx.lib();
  // The callback holds `targets` by reference but its own copy of the node, so the field must stay
  // at its address until the link is resolved.
  ctx.ResolveLink(node, [&targets, lib, node](Entity* e) {
    if (!e) return;
    auto* root = dynamic_cast<Object*>(e);
    if (!root) return Fail(*lib, node, "a naming rule starts from an object: \"@Path\"");
    targets.root = Handle<Object>(root);
    for (const RuleEntry& entry : *targets.rule) {
      if (Object* o = root->Find(entry.path))
        targets.found[entry.name] = Handle<Object>(o);
      else
        Fail(*lib, node, fmt::format("{} finds no object at {} below {}", entry.name, entry.path, root->name));
    }
  });
}

}  // namespace

NamingRule Expand(const std::vector<NameFamily>& families) {
  NamingRule rule;
  for (const NameFamily& f : families) {
    // Without this case a family with no subjects would give no entry, as the loop below runs once
    // a subject.
    if (f.subjects.empty()) rule.push_back({f.name, f.path});
    for (const std::string& s : f.subjects) rule.push_back({Fill(f.name, s), Fill(f.path, s)});
  }
  return rule;
}

const NamingRule& MatchMapRule() {
  using enum pm::EntityType;
  // Built on the first call and kept from then on, because RuleTargets stores only a pointer to
  // its rule.
  static const NamingRule rule = [] {
    auto fighters = Entities({ENTITY_TYPE_PLAYER, ENTITY_TYPE_TOWER, ENTITY_TYPE_MONSTER, ENTITY_TYPE_MINIONWAVE});
    return Expand({
        {"{}Position", "MatchMap/World/Entities/{}", Entities({ENTITY_TYPE_PLAYER, ENTITY_TYPE_MINIONWAVE})},
        {"{}CombatFXProjectile", "MatchMap/World/Entities/{}/Fx/Projectile", fighters},
        {"{}CombatFXTarget", "MatchMap/World/Entities/{}/Fx/Hit", fighters},
        {"MapCameraPosition", kMapCamera, {}},
    });
  }();
  return rule;
}

const NamingRule& MatchMapCameraRule() {
  static const NamingRule rule{{"UIcam", kMapCamera}, {"Worldcam", kMapCamera}};
  return rule;
}

const NamingRule& PicksAndBansRule() {
  static const NamingRule rule = Expand({
      {"Blue{}BansTransitionPosition", "RowsArea/Rows/{}/Blue{}", Roles()},
      {"Red{}BansTransitionPosition", "RowsArea/Rows/{}/Red{}", Roles()},
  });
  return rule;
}

const NamingRule& IntroSummaryRule() {
  static const NamingRule rule = Expand({
      {"BonusSplitter{}Position", "Stats/Splitter{}", {"Left", "Right"}},
      {"CompositionLabel{}Position", "Composition/{}/Label/{}Loca", {"Blue", "Red"}},
      {"CompositionChamps{}Position", "Composition/{}/Champions/Row", {"Blue", "Red"}},
      {"CompositionVersusTextScale", "Composition/Versus/Mark", {}},
  });
  return rule;
}

void ReplayTrackTargets::OnAfterLoad() {
  auto* player = object().Get<TimelinePlayer>();
  if (!player) return log::Error("ReplayTrackTargets needs a timeline on its object: " + object().Path());
  // emplace leaves a name that is already bound alone: the player's own entries win, then `map`,
  // then `picksAndBans`, then `introSummary`.
  for (const RuleTargets* t : {&map, &picksAndBans, &introSummary})
    for (auto& [name, o] : t->found) player->objects.emplace(name, o);
}

TOLVA_COMPONENT(ReplayTrackTargets);

}  // namespace tolva::match

namespace tolva {

const TypeInfo& TypeOfCustom<match::RuleTargets>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "naming rule"};
    t.assign = &detail::AssignAs<match::RuleTargets>;
    t.load = &match::LoadRuleTargets;
    return t;
  }();
  return info;
}

}  // namespace tolva
