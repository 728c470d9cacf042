#pragma once
// What the screen shows of the plays of the running phase: a row of play entries, the champion slots in step
// with the running play, the running play's marker on the map, and the running play itself derived from the
// phase and play numbers the replay animates. A play record shares ownership of the match output it lies in, so
// it stays valid when the next answer replaces the output; plays are compared by identity.
#include <optional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/world/world_objects.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "match/prep/selection/play_selection_widgets.h"
#include "match/replay/map/map_locations.h"
#include "match/viewer/intro/intro_common.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"

namespace tolva {

/// The play at a phase and play number of an output, sharing the output's ownership; null outside its lists.
model::Ptr<intro::pm::PlayLog> PlayAt(const model::Ptr<intro::pm::MatchOutput>& output, std::optional<int> phaseNr,
                                      std::optional<int> playNr);

/// The running play: the play of the current phase and play numbers, recomputed on every read. The output is
/// read, not followed: the numbers change whenever the shown play does.
class CurrentPlayFromPlayNumber : public GlobalPlayLogViewBase {
 public:
  void Describe(Fields& f) override;
  IntReference _currentPhaseNr, _currentPlayNr;
  MatchOutputReference _matchOutput;

 protected:
  Sources EventSources() override { return {_currentPhaseNr, _currentPlayNr}; }
  Val Compute() override { return PlayAt(_matchOutput.Value(), _currentPhaseNr.Value(), _currentPlayNr.Value()); }
};

/// One entry of the play row: the play's icon, side colour and border; dimmed while another play runs, flashing
/// with the running play's overlays, stamped when cancelled.
class PlayListEntryWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Shows a play, or empties the entry for null.
  void Set(model::Ptr<intro::pm::PlayLog> playLog);
  Color GetColorFromSide(proto::Side side) const;
  float GetBlackOverlayAlpha();
  /// Whether the entry holds the very record that runs (identity, not equality).
  bool IsCurrentPlay();
  const model::Ptr<intro::pm::PlayLog>& Play() const { return _playLog; }

  PlayLogReference _currentPlay;
  BoolReference _visibility;
  FloatReference _whiteOverlayAlpha, _blackOverlayAlpha, _canceledAnimation;
  Handle<ImageFromAddressableWI> _playImage, _border, _canceledImage;
  Handle<Image> _backgroundImage, _blackOverlay, _whiteOverlay;
  Handle<CanvasGroup> _canceledImageCanvasGroup, _canvasGroup;
  Color _blueSideColor{0.2f, 0.5f, 1, 1}, _redSideColor{1, 0.3f, 0.3f, 1};

 protected:
  void Setup() override;

 private:
  void VisibilityChanged();
  void BlackOverlayAlphaChanged();
  void WhiteOverlayAlphaChanged();
  void CanceledAnimationChanged();
  model::Ptr<intro::pm::PlayLog> _playLog;
};

/// The row of play entries of the current phase: entry i shows play i, entries beyond the plays are emptied.
class PlayListWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void PlaysChanged();

  MatchOutputReference _matchOutput;
  IntReference _currentPhaseNumber;
  std::vector<Handle<PlayListEntryWI>> _playListEntriesWI;
};

/// Keeps the ten champion slots in step with the running play; hidden in the tutorial match.
class PlayListTimelineWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void InitializePlayerWidget(intro::pm::EntityId entityId, PlaySelectionAspectsTimelinePlayerWI& playerWidget);
  void OnPlayChanged();

  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  IntReference _currentPhaseNr, _currentPlayNr;
  /// Ten slots of the play selection's timeline, Blue Top first.
  std::vector<Handle<PlaySelectionAspectsTimelinePlayerWI>> _championWidgets;

 protected:
  void Setup() override;

 private:
  /// Sets every slot from the output and the phase the slots read, and remembers both.
  void InitializeSlots();
  /// The phase the slots read their plays from (their own phase number), none without a slot or value.
  std::optional<int32_t> SlotsPhase() const;
  MatchOutputPtr slotsOutput_;
  std::optional<int32_t> slotsPhase_;
};

/// The running play's marker on the map: a side-coloured circle and the play's name, animated by a fraction and
/// faded with the map world.
class PlayLocationOnMapWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void PlayChanged();
  void AnimPercentChanged();

  PlayLogReference _currentPlay;
  FloatReference _playLocationOnMapAnimPercent, _mapWorldAlpha;
  Handle<WorldSprite> _circleSprite;
  Handle<match::MapLocationConfig> _mapLocationConfig;
  Handle<WorldText> _playNameText;
  Curve _alphaCurve, _scaleCurve, _textAlphaCurve;
  Color _circleBlueColour{0.25f, 0.55f, 1, 1}, _circleRedColour{1, 0.3f, 0.3f, 1};
};

}  // namespace tolva
