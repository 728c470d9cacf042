#include "match/viewer/report/phase_details.h"

#include <algorithm>

#include "engine/content/library.h"
#include "engine/core/scheduler.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "framework/log_utils.h"
#include "match/viewer/plays/initiated_play.h"
#include "model/string_enums.h"

namespace tolva {

namespace pm = proto::matchcalc;

void PhaseDetailsModalWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput).Required("_chosenTacticsWI", _chosenTacticsWI);
  f.Required("_loadingScreen", _loadingScreen).Required("_parent", _parent).Required("_titleParams", _titleParams);
  f.Required("_header", _header).Required("_tips", _tips);
  f("_canceledPlayTemplate", _canceledPlayTemplate)("_playInitiatedTemplate", _playInitiatedTemplate);
  f("_prototypes", _prototypes);
  f.Op("Set", &PhaseDetailsModalWI::SetFromEvent);
}

float PhaseDetailsModalWI::ReferenceWeight(const pm::PhaseLog& phase) {
  float weight = 0;
  for (const auto& play : phase.plays()) {
    if (play.has_canceled_data() && play.duration() > 0) weight += kLoadingWeightCanceledPlay;
    if (play.has_success_data()) {
      weight += kLoadingWeightNonCombatPlay;
      if (play.success_data().has_combat()) weight += kLoadingWeightCombatPlay;
    }
  }
  return weight;
}

void PhaseDetailsModalWI::Set(std::optional<int> phaseNumber) {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output || !phaseNumber) return;
  if (*phaseNumber < 0 || *phaseNumber >= output->match().phases_size()) {
    LogUtils::LogError("Phase does not exist: " + std::to_string(*phaseNumber));
    return;
  }
  // Nothing of an earlier build shows from this frame on: its entries are switched off until this build paints
  // them for its own plays, and its tactics go out of sight until the build paints them anew.
  for (auto& [name, pool] : pools_) {
    for (size_t i = 0; i < pool.inUse; ++i)
      if (Object* entry = pool.entries[i].get()) entry->SetActive(false);
    pool.inUse = 0;
  }
  built_ = 0;
  _parent->SetActive(false);
  _tips->SetAlpha(0);
  // A newer build takes over: the older one stops at its next wait, before it adds anything more.
  building_ = Build(std::move(output), *phaseNumber, ++generation_);
}

Task<void> PhaseDetailsModalWI::Build(MatchOutputPtr output, int phaseNumber, int generation) {
  // `output` keeps the phase alive across the waits, whatever the report is handed meanwhile.
  const pm::PhaseLog& phase = output->match().phases(phaseNumber);
  _titleParams->SetParameterValue(
      "PHASE", Loca::Current().Translate("Object/Phase/" + std::to_string(phase.phase_nr()) + "/Name").value_or(""));
  _titleParams->OnLocalize();

  // The tactics and the first entry come two frames after the request.
  co_await wait::EndOfFrame{};
  if (generation != generation_) co_return;
  co_await wait::EndOfFrame{};
  if (generation != generation_) co_return;
  _chosenTacticsWI->Set(phase);
  _parent->SetActive(true);
  _header->SetAlpha(1);
  _tips->SetAlpha(1);

  const float reference = ReferenceWeight(phase);
  const proto::MetaPhase meta = model::MatchPhase::ToMetaPhase(model::MatchPhase::FromOrderIndex(phaseNumber));
  currentLoadingProgress = 0;
  for (const auto& play : phase.plays()) {
    float weight = 0;
    if (play.has_canceled_data()) {
      if (play.duration() <= 0) continue;
      Object& entry = NewEntry(_canceledPlayTemplate);
      if (auto* failed = entry.Get<FailedPlayWI>()) failed->Set(play);
      weight = kLoadingWeightCanceledPlay;
    } else if (play.has_success_data()) {
      Object& entry = NewEntry(_playInitiatedTemplate);
      if (auto* initiated = entry.Get<InitiatedPlayWI>()) initiated->Set(play, phase, meta);
      weight = kLoadingWeightNonCombatPlay + (play.success_data().has_combat() ? kLoadingWeightCombatPlay : 0);
    } else {
      continue;
    }
    if (!co_await AddLoadingProgress(weight / reference, generation)) co_return;
  }
  _loadingScreen->Set(1);
  HideListWhileCovered();
}

Object& PhaseDetailsModalWI::NewEntry(const std::string& templateName) {
  auto found = pools_.find(templateName);
  if (found == pools_.end()) found = pools_.emplace(templateName, Pool{}).first;
  Pool& pool = found->second;
  // Entries something else destroyed are forgotten.
  std::erase_if(pool.entries, [](const Handle<Object>& e) { return !e.get() || e->PendingDestroy(); });
  pool.inUse = std::min(pool.inUse, pool.entries.size());
  const int at = static_cast<int>(kFixedChildren + built_++);
  if (pool.inUse < pool.entries.size()) {
    Object& entry = *pool.entries[pool.inUse++];
    entry.SetSiblingIndex(at);
    entry.SetActive(true);
    return entry;
  }
  ContentLibrary& library = ContentLibrary::Current();
  Object* holder = _prototypes.get();
  Object* entry = nullptr;
  if (!holder) {
    entry = &library.Instantiate(templateName, object());
  } else {
    Handle<Object>& prototype = prototypes_[templateName];
    if (!prototype.get()) prototype = Handle<Object>(&library.Instantiate(templateName, *holder));
    entry = &ContentLibrary::Clone(*prototype, object());
    entry->SetActive(true);
  }
  entry->SetSiblingIndex(at);
  pool.entries.emplace_back(entry);
  pool.inUse = pool.entries.size();
  return *entry;
}

namespace {

/// Whether anything on the object fades what it draws.
bool Fades(const Object& o) {
  for (const auto& c : o.Components()) {
    if (!c->ActiveAndEnabled()) continue;
    if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->alpha < 1) return true;
    if (auto* source = dynamic_cast<const AlphaSource*>(c.get()); source && source->DrawAlpha() < 1) return true;
  }
  return false;
}

/// Whether the object draws at the size of its rectangle: neither scaled nor turned, nor fitted into its parent.
bool AtOwnSize(const Object& o) {
  const Transform& t = o.transform();
  if (t.scale.x != 1 || t.scale.y != 1 || t.rotation.x != 0 || t.rotation.y != 0 || t.rotation.z != 0) return false;
  auto* fit = o.Get<FitInParent>();
  return !fit || !fit->ActiveAndEnabled();
}

bool Inside(const Rect& r, const Rect& outer) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

}  // namespace

bool PhaseDetailsModalWI::LoadingCoversList() const {
  const Object& cover = _loadingScreen->object();
  const Object* clip = object().Parent();
  if (!cover.ActiveInHierarchy() || !clip || !cover.Parent()) return false;
  const Image* image = cover.Get<Image>();
  if (!image || !image->ActiveAndEnabled() || !image->sprite.empty() || image->color.a < 1 || image->radius > 0 ||
      image->border > 0 || image->gradient != GradientDir::None || image->fillAmount < 1)
    return false;
  // At full opacity up to the root: a fade anywhere above lets what lies below show through.
  for (const Object* o = &cover; o; o = o->Parent())
    if (Fades(*o)) return false;
  // Below the parent they share, the cover and the scroll view that clips the list draw at their own sizes, the
  // scroll view on the same canvas and before the cover, and inside its rectangle.
  const Object* shared = cover.Parent();
  if (!AtOwnSize(cover)) return false;
  const Object* branch = clip;
  for (; branch && branch->Parent() != shared; branch = branch->Parent())
    if (!AtOwnSize(*branch) || branch->Get<Canvas>()) return false;
  if (!branch || !AtOwnSize(*branch) || branch->Get<Canvas>()) return false;
  for (const auto& child : shared->Children()) {
    if (child.get() == &cover) return false;
    if (child.get() == branch) break;
  }
  return clip->Get<Mask>() && Inside(clip->WorldRect(), cover.WorldRect());
}

void PhaseDetailsModalWI::HideListWhileCovered() {
  if (auto* group = object().Get<CanvasGroup>()) group->SetAlpha(LoadingCoversList() ? 0.f : 1.f);
}

Task<bool> PhaseDetailsModalWI::AddLoadingProgress(float value, int generation) {
  currentLoadingProgress += 0.95f * value;
  _loadingScreen->Set(currentLoadingProgress);
  HideListWhileCovered();
  co_await wait::EndOfFrame{};
  co_return generation == generation_;
}

TOLVA_COMPONENT(PhaseDetailsModalWI);

}  // namespace tolva
