#pragma once
// The heads-up display of a running match: the header with both teams' counters, the map camera that follows
// the replay's zoom, the debug line, and the loading overlay of the report modals.
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/world/camera.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "framework/transitions.h"
#include "model/model_vars.h"
#include "proto/match.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/emblem/emblem.h"
#include "widgets/images/image_widgets.h"

namespace tolva::match {

/// The match header: emblems and tags of both teams, their kills, towers, dragons and gold, the match type, the
/// phase on screen with the power-spike icon of its meta phase, and whether the opponent is online. The own team
/// is always Blue (the replay mirrors a match the own team played as Red).
class MatchHeaderWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;

  /// The phase of a played phase number: 0 `Early1` up to 5 `Late2`, -1 `PicksAndBans`; throws
  /// std::out_of_range for any other number.
  static proto::PhaseName PhaseNameFromPhaseNr(int phaseNr);
  /// -1 `Unspecified`, 0 and 1 `Early`, 2 and 3 `Mid`, 4 and 5 `Late`; throws std::out_of_range otherwise.
  static proto::MetaPhase MetaPhaseFromPhaseNr(int phaseNr);
  /// The match's one format of gold, in the counters and the lead alike: below a thousand as it is, then in
  /// thousands with one decimal ("9.4k", "14.1k"), and from a hundred thousand in whole thousands, millions
  /// and billions; none is "0".
  static std::string GoldText(std::optional<int64_t> gold);
  /// The sum of a team's per-role kill counters; empty while any counter has no value.
  static std::string KillsText(const std::vector<IntReference>& counters);

  IntReference _numTowersOwn, _numTowersOpponent, _goldOwn, _goldOpponent, _numDragonsOwn, _numDragonsOpponent;
  IntReference _currentDisplayedPhaseNumber;
  MatchMetadataReference _match;
  MatchOutputReference _matchOutput;
  std::vector<IntReference> _numKillsOwn, _numKillsOpponent;
  Handle<EmblemFromBrandingWI> _blueTeamEmblem, _redTeamEmblem;
  Handle<Label> _blueTeamTagText, _redTeamTagText;
  Handle<Label> _goldOwnText, _goldOpponentText, _towersOwnText, _towersOpponentText, _dragonsOwnText,
      _dragonsOpponentText, _numKillsOwnText, _numKillsOpponentText;
  Handle<Localize> _matchTypeLocalize, _phaseNameLocalize, _onlineStatusRedText;
  Handle<Image> _onlineStatusBlue, _onlineStatusRed;
  Handle<ImageFromAddressableWI> _phaseIcon;
  Handle<NamingScheme> _matchTypeOriginalNaming, _matchTypeTargetNaming;
  Color _onlineColor{0.3f, 0.85f, 0.45f, 1}, _offlineColor{0.45f, 0.5f, 0.6f, 1};

 protected:
  void Setup() override;

 private:
  void GoldOwnChanged() { UpdateGold(_goldOwnText, _goldOwn); }
  void GoldOpponentChanged() { UpdateGold(_goldOpponentText, _goldOpponent); }
  void NumTowersOwnChanged() { UpdateCount(_towersOwnText, _numTowersOwn); }
  void NumTowersOpponentChanged() { UpdateCount(_towersOpponentText, _numTowersOpponent); }
  void NumDragonsOwnChanged() { UpdateCount(_dragonsOwnText, _numDragonsOwn); }
  void NumDragonsOpponentChanged() { UpdateCount(_dragonsOpponentText, _numDragonsOpponent); }
  void NumKillsOwnChanged() { UpdateNumKills(_numKillsOwnText, _numKillsOwn); }
  void NumKillsOpponentChanged() { UpdateNumKills(_numKillsOpponentText, _numKillsOpponent); }
  void MatchChanged();
  void PhaseChanged();
  void OnMatchOutputChanged();
  static void UpdateGold(const Handle<Label>& text, const IntReference& value);
  static void UpdateCount(const Handle<Label>& text, const IntReference& value);
  static void UpdateNumKills(const Handle<Label>& text, const std::vector<IntReference>& counters);
  static void SetTeam(const model::Ptr<model::Team>& team, const Handle<EmblemFromBrandingWI>& emblem,
                      const Handle<Label>& tag);
};

/// Who is ahead in gold, at a glance: a bar split at the own team's share of both teams' gold, and the lead in
/// the leader's colour ("Match/Header/GoldLead" with the amount, "Match/Header/GoldEven" when level).
class MatchLeadWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  /// The own team's share of the gold, 0.5 while neither has any (or a value is missing).
  static float OwnShare(std::optional<int32_t> own, std::optional<int32_t> opponent);

  IntReference _goldOwn, _goldOpponent;
  /// The teams whose tag names the leader (parameter TEAM).
  MatchMetadataReference _match;
  Handle<Image> _ownShare;
  Handle<Localize> _leadText;
  Handle<LocalizationParams> _leadParams;
  Handle<Label> _leadLabel;
  Color _ownColor{0.22f, 0.64f, 1, 1}, _opponentColor{1, 0.33f, 0.41f, 1}, _evenColor{0.58f, 0.63f, 0.78f, 1};

 private:
  void Refresh();
};

/// Gives the map's camera the orthographic size the replay asks for; sizes of 5 or less are ignored.
class MatchCameraWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    Follow(f, "_orthoSize", _orthoSize, &MatchCameraWI::OnOrthoSizeChanged);
    f("Worldcam", Worldcam);
  }
  FloatReference _orthoSize;
  Handle<Camera> Worldcam;

 private:
  void OnOrthoSizeChanged();
};

/// "Match ID: " and the id of the match on screen.
class MatchDebugInfoWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    Follow(f, "_matchMetadata", _matchMetadata, &MatchDebugInfoWI::OnMetadataChanged);
    f("_matchId", _matchId);
  }
  MatchMetadataReference _matchMetadata;
  Handle<Label> _matchId;

 private:
  void OnMetadataChanged();
};

/// The loading overlay of a report modal: shown while the progress lies strictly between 0 and 1, with a fill
/// and a loading text that moves on at most once a second; at completion it shows the modal once.
class ModalLoadingScreenWI : public WidgetInterface {
 public:
  ModalLoadingScreenWI();
  void Describe(Fields& f) override;
  /// Called by the modal while it builds, with progress from 0 to 1.
  void Set(float progress);
  void SetRandomText();

  Handle<Image> _progress;
  Handle<ModalTransition> _modalTransition;
  Handle<Canvas> _modalCanvas;
  Handle<BlurBackdrop> _blur;
  Handle<Localize> _loadingText;

  bool LoadingDone() const { return _loadingDone; }
  int CurrentLoadingText() const { return currentLoadingText; }

 protected:
  void Setup() override;

 private:
  /// Real-time milliseconds since the last restart, while running.
  struct Stopwatch {
    bool running = false;
    double startedAt = 0;
    void Restart();
    void Stop() { running = false; }
    double ElapsedMilliseconds() const;
  };
  bool _loadingDone = false;
  int currentLoadingText = 0;
  Stopwatch stopWatch;
};

}  // namespace tolva::match
