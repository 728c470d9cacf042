#pragma once
// The developer panel: debug requests to the backend, a forced fresh login, replays of any match, the backend
// address override. It exists only in the developer build of the main scene.
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "engine/core/enum_members.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "framework/transitions.h"
#include "model/model_vars.h"
#include "model/vars/daily.h"
#include "proto/match.h"
#include "shell/debug/debug_requests.h"

TOLVA_RECORD_PAYLOAD(MatchOutput, ::tolva::proto::matchcalc::MatchOutput)
// A play of an output; its holder shares the output's ownership, so it outlives the output's replacement.
TOLVA_RECORD_PAYLOAD(PlayLog, ::tolva::proto::matchcalc::PlayLog)

namespace tolva {

/// A platform's file picker: one load dialog for one file of the given extension; none when cancelled.
class IFilePicker {
 public:
  virtual ~IFilePicker() = default;
  virtual Task<std::optional<std::string>> PickFile(std::string title, std::string button, std::string filterName,
                                                    std::string extension) = 0;
};

/// Reads a match id the way the developer typed it: optional spaces around an optional sign and decimal digits.
/// Throws std::invalid_argument for anything else (trailing junk included) and std::out_of_range past 64 bits.
int64_t ParseMatchId(std::string_view text);

class DebugOverlayMediator : public Component {
 public:
  /// The settings-store keys a forced fresh login empties, in order.
  static const std::vector<std::string>& FreshLoginKeys();

  void Describe(Fields& f) override;
  void OnCreate() override;

  /// Navigation's open request does nothing: the panel comes up only through `Show`.
  void Open() {}
  /// Shows the panel: time-zone field "2", the user-info line, fade in.
  void Show();
  void Close();

  void OnButtonStartMatchNow();
  void OnButtonStartMatchPast() { OnButtonStartPresetMatch(); }
  void OnButtonStartPresetMatch();
  void UpdateDebugMatchStartButtonStates();
  void OnButtonResetTeam();
  void OnButtonRelogin();
  void OnButtonReloadServerConfig();
  void ClearCache();
  void OnButtonCompleteTutorial();
  void OnButtonStaffCooldowns();
  void OnButtonTasksCooldowns();
  void OnButtonAddInboxMessages();
  void OnButtonCleanInbox();
  void GenerateDebugGearDropRequest();
  void GenerateDebugRandomGearDropRequest();
  void LoadAnyMatch();
  void BrowseMatchFile();
  /// Loads a scene by name: through `_loadSceneEvent` when something listens to it, else directly.
  void LoadScene(std::string name);
  /// "PROD, TEAM <id>, USER <id>, LEAGUE ID <id>,STATE <state>".
  std::string UserInfo() const;

  DailyLoginRewardGlobalVariable* dailyLoginReward() const { return _dailyLoginReward.get(); }

  Handle<DailyLoginRewardGlobalVariable> _dailyLoginReward;
  Handle<TeamGlobalVariable> _ownTeam;
  Handle<MatchOutputGlobalVariable> _matchOutput;
  Handle<MatchMetadataGlobalVariable> _CurrentMatch, _matchClone;
  Handle<TeamGlobalVariable> _CurrentOpponent;
  Handle<GlobalGameEvent> _tutorialCompleteEvent;
  Handle<StringEvent> _loadSceneEvent;
  Handle<CanvasGroup> debugView;
  Handle<Label> userInfoLabel;
  Handle<Button> buttonStartMatchNow, buttonStartMatchPast, buttonRelogin;
  TimeSpanReference _serverTimeOffset;
  Handle<TextField> dailyTaskDayInput, timeZoneOffset, matchId;
  std::vector<model::Ptr<model::MessageData>> debugMessages;
  Handle<backend::TolvaAPI> _api;
  Handle<UserGlobalVariable> _user;
  /// The login's auth-id variable, emptied with the stored id by the fresh login.
  Handle<StringGlobalVariable> _authId;
  float fadeTime = 0.3f;
  /// The panel exists only in developer runs: without this flag it switches itself off when made.
  BoolReference _developerMode;
  /// The device's file picker; without one, match files cannot be browsed.
  IFilePicker* filePicker = nullptr;

 private:
  backend::TolvaAPI& Api() const;
  void ClearPlayerVariables();
  void Fade(float to);
  Task<void> Relogin();
  Task<void> ReloadServerConfig();
  Task<void> SendGearDrops();
  Task<void> SendRandomGearDrop();
  Task<void> ReplayMatch(int64_t id);
  Task<void> ReplayFile();
  template <class R>
  Task<void> Send(std::shared_ptr<R> request);

  Task<void> running_;
  std::vector<Task<void>> sends_;
};

/// A field that overrides the backend's base address; blank text clears the override.
class DevUI_ChangeBackendWI : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("_backendUrlText", _backendUrlText).Required("_baseUrlOverride", _baseUrlOverride);
    f.Op("Change", &DevUI_ChangeBackendWI::Change);
  }
  void Change();
  Handle<TextField> _backendUrlText;
  Handle<StringGlobalVariable> _baseUrlOverride;
};

enum class Environment : int32_t { dev = 0, qa = 1, prod = 2 };

/// The backend addresses of the three environments.
class ConfigData : public Asset {
 public:
  void Describe(Fields& f) override {
    f("Env", Env)("ApiUrl_Dev", ApiUrl_Dev)("ApiUrl_QA", ApiUrl_QA)("ApiUrl_Prod", ApiUrl_Prod);
  }
  Environment Env = Environment::dev;
  std::string ApiUrl_Dev, ApiUrl_QA, ApiUrl_Prod;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::Environment, dev, qa, prod);
