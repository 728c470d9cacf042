#pragma once
// The end of a match: the victory or defeat screen over art of the match's kind, and a banner elsewhere that
// switches sets of objects by the winner. The own team is always Blue on screen, so a Blue win is a victory.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "engine/scene/callbacks.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "framework/basic_payloads.h"
#include "framework/described_widget.h"
#include "framework/loca.h"
#include "framework/request_sender.h"
#include "framework/stylesheet.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

/// Dissolves its object by a factor: 0 shows it whole, 1 hides it (through the object's canvas group).
class UIDissolveEffect : public Component {
 public:
  void Describe(Fields& f) override { f("effectFactor", effectFactor)("_canvasGroup", canvasGroup); }
  void OnEnable() override { Apply(); }
  void SetEffectFactor(float factor);
  float EffectFactor() const { return effectFactor; }

  float effectFactor = 0;
  Handle<CanvasGroup> canvasGroup;

 private:
  void Apply();
};

/// The kills and towers of each side at the end of a match, as its output states them.
struct MatchFinalScore {
  int killsBlue = 0, killsRed = 0, towersBlue = 0, towersRed = 0;
  bool operator==(const MatchFinalScore&) const = default;
  /// From the players and teams at the end; none while the output has no end state.
  static std::optional<MatchFinalScore> Of(const proto::matchcalc::MatchOutput& output);
};

/// What a match with a winner gives the own team and takes from it: its rewards, and the condition each fielded
/// player spends on it. The match's description carries both once its output has the winner; until then its
/// rewards are none (an empty list is a match that pays nothing).
struct MatchSettlement {
  model::RefArray<model::EffectResult> rewards{};
  int32_t conditionCost = 0;
  void Describe(Fields& f) { f("rewards", rewards)("conditionCost", conditionCost); }
};

/// The rewards and condition of one match, read from its description.
class MatchSettlementGetRequest
    : public backend::BodyRequest<backend::Single<int64_t, "matchId">, "MatchSettlementGetRequest",
                                  "/matchv3/getMetadata", false, false> {
 public:
  explicit MatchSettlementGetRequest(int64_t matchId) : BodyRequest(matchId) {}
  void ProcessResponse(const backend::ApiResponse& r) override;
  /// None when the answer has no description, or the match is not decided yet.
  std::optional<MatchSettlement> settlement;
};

/// The victory or defeat screen: title, art by match kind and result, the final kills and towers of both sides,
/// what the match paid and the condition it cost, and the way home. The result's sound is the replay's: its timeline
/// plays it as the screen comes up.
class MatchEndScreenWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void MatchOutputChanged();
  void OnDissolve();
  /// `matchType` is "Scrim" or "Tournament", `result` "Victory" or "Defeat".
  void SetImages(const std::string& matchType, const std::string& result);
  /// Runs the way home the match scene wires into `_onHome`.
  void GoHome();
  Stylesheet* CurrentStyle() const { return _currentStyle.get(); }

  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  FloatReference _dissolveFactor;
  Handle<Localize> _matchResultLocalize;
  Handle<TextWithStylesheet> _matchResultText;
  Handle<ImageFromAddressableWI> _backgroundImage, _bannerBottomImage, _bannerTopImage, _bannerBackgroundImage;
  Handle<UIDissolveEffect> _dissolveEffect;
  Handle<Stylesheet> _defeatTextStyle, _victoryTextStyle;
  /// The final score; each is optional.
  Handle<Label> _killsOwnText, _killsOpponentText, _towersOwnText, _towersOpponentText;
  /// What the home button does; the match scene leaves the match here.
  Callbacks _onHome;
  /// The rewards and the condition cost, shown together once the backend has stated them (`_settlement`). A
  /// replay pays nothing again, and the tutorial match, played on this device, pays nothing: neither shows them.
  Handle<backend::TolvaAPI> _api;
  Handle<Object> _settlement;
  Handle<RewardListSceneVariable> _rewards;
  Handle<Label> _conditionCostText;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<MatchSettlementGetRequest> send;

 private:
  void FetchSettlement(int64_t matchId);
  Task<void> LoadSettlement(int64_t matchId);
  void ShowSettlement(const MatchSettlement& settlement);
  Handle<Stylesheet> _currentStyle;
  /// The match whose settlement shows, and the one last asked for.
  int64_t _settledMatchId = 0, _askedMatchId = 0;
  Task<void> _loading;
};

/// Shows exactly the objects of the winner (or of an undecided result).
class MatchResultBannerWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override;
  void OnMatchOutputChanged();
  static void ActivateUIs(const std::vector<Handle<Object>>& objects, bool isActive);

  MatchOutputReference _matchOutput;
  std::vector<Handle<Object>> _resultUnspecifiedUIs, _blueWinnerUIs, _redWinnerUIs;
};

}  // namespace tolva
