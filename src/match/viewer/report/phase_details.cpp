#include "match/viewer/report/phase_details.h"

#include "engine/content/library.h"
#include "engine/core/scheduler.h"
#include "engine/scene/registry.h"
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
  // Nothing of an earlier build shows from this frame on: its entries go now, last first (switching them off
  // first would walk them twice), and its tactics go out of sight until the build paints them anew.
  for (size_t i = object().ChildCount(); i > kFixedChildren; --i) object().Child(i - 1).DestroyImmediate();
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
}

Object& PhaseDetailsModalWI::NewEntry(const std::string& templateName) {
  ContentLibrary& library = ContentLibrary::Current();
  Object* holder = _prototypes.get();
  if (!holder) return library.Instantiate(templateName, object());
  Handle<Object>& prototype = prototypes_[templateName];
  if (!prototype.get()) prototype = Handle<Object>(&library.Instantiate(templateName, *holder));
  Object& entry = ContentLibrary::Clone(*prototype, object());
  entry.SetActive(true);
  return entry;
}

Task<bool> PhaseDetailsModalWI::AddLoadingProgress(float value, int generation) {
  currentLoadingProgress += 0.95f * value;
  _loadingScreen->Set(currentLoadingProgress);
  co_await wait::EndOfFrame{};
  co_return generation == generation_;
}

TOLVA_COMPONENT(PhaseDetailsModalWI);

}  // namespace tolva
