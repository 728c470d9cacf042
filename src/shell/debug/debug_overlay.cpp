/*
 * Drives a developer panel that fades in and out, sends debug requests, renews the login and
 * starts match replays. Button handlers run synchronously and hand longer work to coroutines, kept
 * in sends_ for independent requests and in running_ for fades, logins and replays. Results travel
 * through shared variables: a replay fills the match metadata and match output first and then
 * loads the scene that shows them. Logging in again clears the player's variables before the new
 * login fills in.
 */
#include "shell/debug/debug_overlay.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/services/files.h"
#include "framework/feature_flags.h"

namespace tolva {

TOLVA_COMPONENT(DebugOverlayMediator);
TOLVA_COMPONENT(DevUI_ChangeBackendWI);
TOLVA_ASSET(ConfigData);

// Accepts one whole decimal number with blanks around it: "  +42 " gives 42, while "42a" and an
// empty text throw invalid_argument.
int64_t ParseMatchId(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // from_chars reads a minus sign but not a plus, so the plus is taken off by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // Tested before the general error check, which would otherwise report a number too large for 64
  // bits as text that is not an id.
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("match id out of range");
  // from_chars stops quietly at the first character it cannot use, so the end position has to be
  // compared as well.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw std::invalid_argument("not a match id: " + std::string(text));
  return id;
}

// The settings that OnButtonRelogin blanks. The list is built on the first call and returned by
// reference.
const std::vector<std::string>& DebugOverlayMediator::FreshLoginKeys() {
  static const std::vector<std::string> keys{"session",   "qa_session",  "prod_session", "authId",
                                             "qa_authId", "prod_authId", "gmtOffset"};
  return keys;
}

void DebugOverlayMediator::Describe(Fields& f) {
  // Handles that the methods use without a null test are listed with Required; the optional ones
  // are tested before each use. Keep the two in step when a field is added.
  f.Required("_dailyLoginReward", _dailyLoginReward)
      .Required("_ownTeam", _ownTeam)
      .Required("_matchOutput", _matchOutput);
  f.Required("_CurrentMatch", _CurrentMatch).Required("_matchClone", _matchClone)("_CurrentOpponent", _CurrentOpponent);
  f("_tutorialCompleteEvent", _tutorialCompleteEvent)
      .Required("_loadSceneEvent", _loadSceneEvent)("debugView", debugView);
  f("userInfoLabel", userInfoLabel)("buttonStartMatchNow", buttonStartMatchNow);
  f("buttonStartMatchPast", buttonStartMatchPast)("buttonRelogin", buttonRelogin);
  f("_serverTimeOffset", _serverTimeOffset)("dailyTaskDayInput", dailyTaskDayInput)("timeZoneOffset", timeZoneOffset);
  f("matchId", matchId)("debugMessages", debugMessages)
      .Required("_api", _api)
      .Required("_user", _user)("_authId", _authId);
  f("fadeTime", fadeTime)("_developerMode", _developerMode);
  f.Op("Open", &DebugOverlayMediator::Open).Op("Show", &DebugOverlayMediator::Show);
  f.Op("Close", &DebugOverlayMediator::Close);
  f.Op("OnButtonStartMatchNow", &DebugOverlayMediator::OnButtonStartMatchNow);
  f.Op("OnButtonStartMatchPast", &DebugOverlayMediator::OnButtonStartMatchPast);
  f.Op("OnButtonStartPresetMatch", &DebugOverlayMediator::OnButtonStartPresetMatch);
  f.Op("UpdateDebugMatchStartButtonStates", &DebugOverlayMediator::UpdateDebugMatchStartButtonStates);
  f.Op("OnButtonResetTeam", &DebugOverlayMediator::OnButtonResetTeam);
  f.Op("OnButtonRelogin", &DebugOverlayMediator::OnButtonRelogin);
  f.Op("OnButtonReloadServerConfig", &DebugOverlayMediator::OnButtonReloadServerConfig);
  f.Op("ClearCache", &DebugOverlayMediator::ClearCache);
  f.Op("OnButtonCompleteTutorial", &DebugOverlayMediator::OnButtonCompleteTutorial);
  f.Op("OnButtonStaffCooldowns", &DebugOverlayMediator::OnButtonStaffCooldowns);
  f.Op("OnButtonTasksCooldowns", &DebugOverlayMediator::OnButtonTasksCooldowns);
  f.Op("OnButtonAddInboxMessages", &DebugOverlayMediator::OnButtonAddInboxMessages);
  f.Op("OnButtonCleanInbox", &DebugOverlayMediator::OnButtonCleanInbox);
  f.Op("GenerateDebugGearDropRequest", &DebugOverlayMediator::GenerateDebugGearDropRequest);
  f.Op("GenerateDebugRandomGearDropRequest", &DebugOverlayMediator::GenerateDebugRandomGearDropRequest);
  f.Op("LoadAnyMatch", &DebugOverlayMediator::LoadAnyMatch)
      .Op("BrowseMatchFile", &DebugOverlayMediator::BrowseMatchFile);
  f.Op("LoadScene", &DebugOverlayMediator::LoadScene);
}

void DebugOverlayMediator::OnCreate() {
  // Starts the panel invisible and deaf to input, the same state that Close fades to.
  if (CanvasGroup* g = debugView.get()) {
    g->SetAlpha(0);
    g->blocksInput = g->interactable = false;
  }
  // Without developer mode the whole object is switched off; a setting that has no value counts as
  // off.
  if (!_developerMode.Value().value_or(false)) object().SetActive(false);
}

backend::TolvaAPI& DebugOverlayMediator::Api() const { return *_api; }

// ---- panel ----------------------------------------------------------------------------------------------------------

void DebugOverlayMediator::Fade(float to) {
  // The lambda captures nothing and takes its data as parameters, because those are copied into
  // the coroutine frame. Captures would live in the lambda object, which is gone once Fade
  // returns.
  auto body = [](Handle<CanvasGroup> group, float from, float to, float time) -> Task<void> {
    double start = CurrentRealTime();
    // k is the elapsed share of the fade, from 0 to 1. The loop waits before it writes, so the
    // first change shows on the next frame.
    for (float k = 0; k < 1;) {
      co_await wait::NextFrame{};
      // The group can disappear during the wait, so the handle is tested again after each frame.
      if (!group) co_return;
      // Clamped so that a late frame ends exactly on the target: at k = 1 the formula below gives
      // `to`. Halfway, at k = 0.5, a fade from 0 to 1 has already reached 0.75.
      k = std::min(1.f, static_cast<float>(CurrentRealTime() - start) / time);
      group->SetAlpha(from + (to - from) * (1 - (1 - k) * (1 - k)));  // quadratic ease-out
    }
  };
  CanvasGroup* g = debugView.get();
  if (!g) return;
  g->blocksInput = g->interactable = to > 0;  // a hidden panel takes no taps
  // Sets the target directly, which also keeps a zero fade time out of the division above.
  if (fadeTime <= 0) return g->SetAlpha(to);
  // Starts from the current alpha, so a fade reversed midway does not jump. It still takes the
  // full fade time.
  running_ = body(debugView, g->alpha, to, fadeTime);
}

void DebugOverlayMediator::Show() {
  // The time zone field goes back to "2" each time the panel is shown, replacing what was typed.
  // The user text is likewise a snapshot taken now and does not follow later changes.
  if (TextField* tz = timeZoneOffset.get()) tz->SetText("2");
  if (Label* l = userInfoLabel.get()) l->SetText(UserInfo());
  Fade(1);
}

void DebugOverlayMediator::Close() { Fade(0); }

// Missing data leaves its place blank. With user 7 and no team the text is "PROD, TEAM , USER 7,
// LEAGUE ID ,STATE "; the leading PROD is fixed text and is not read from any setting.
std::string DebugOverlayMediator::UserInfo() const {
  auto team = _ownTeam->Value();
  auto user = _user->Value();
  std::string teamId = team ? std::to_string(team->teamId) : "";
  std::string league = team ? std::to_string(team->primaryLeagueId) : "";
  std::string state = team ? team->state.value_or("") : "";
  return fmt::format("PROD, TEAM {}, USER {}, LEAGUE ID {},STATE {}", teamId, user ? std::to_string(user->userId) : "",
                     league, state);
}

// ---- requests -------------------------------------------------------------------------------------------------------

// Each request is kept until it ends, so that a failure surfaces in the log once nobody holds it.
template <class R>
Task<void> DebugOverlayMediator::Send(std::shared_ptr<R> request) {
  co_await Api().Execute(std::move(request));
}

void DebugOverlayMediator::OnButtonStartMatchNow() {
  // Both start buttons go off before the request is sent, so a second tap cannot start another
  // match. They stay off when the request ends, until UpdateDebugMatchStartButtonStates is called.
  if (Button* b = buttonStartMatchNow.get()) b->SetInteractable(false);
  if (Button* b = buttonStartMatchPast.get()) b->SetInteractable(false);
  // The server time offset goes along in milliseconds, converted from ticks; a missing one is sent
  // as a default TimeSpan.
  auto offset = _serverTimeOffset.Value().value_or(TimeSpan{});
  backend::DebugMatchCreateBody body{.startInPast = false, .offsetMs = offset.ticks / kTicksPerMillisecond};
  sends_.push_back(Send(std::make_shared<backend::DebugMatchCreateRequest>(body)));
}

void DebugOverlayMediator::UpdateDebugMatchStartButtonStates() {
  if (Button* b = buttonStartMatchNow.get()) b->SetInteractable(true);
  if (Button* b = buttonStartMatchPast.get()) b->SetInteractable(true);
}

void DebugOverlayMediator::OnButtonResetTeam() {
  sends_.push_back(Send(std::make_shared<backend::DebugTeamResetRequest>()));
}
void DebugOverlayMediator::OnButtonStaffCooldowns() {
  sends_.push_back(Send(std::make_shared<backend::DebugStaffCooldownRequest>()));
}
void DebugOverlayMediator::OnButtonTasksCooldowns() {
  sends_.push_back(Send(std::make_shared<backend::DebugTaskCompleteRequest>()));
}
void DebugOverlayMediator::OnButtonAddInboxMessages() {
  auto request = std::make_shared<backend::DebugInboxCreateRequest>();
  // Copies the list, so later additions to debugMessages do not reach a request under way. The
  // message objects themselves are shared.
  request->body.value = std::make_shared<std::vector<model::Ptr<model::MessageData>>>(debugMessages);
  sends_.push_back(Send(request));
}
void DebugOverlayMediator::OnButtonCleanInbox() {
  sends_.push_back(Send(std::make_shared<backend::DebugInboxCleanRequest>()));
}

void DebugOverlayMediator::OnButtonCompleteTutorial() {
  if (_tutorialCompleteEvent) _tutorialCompleteEvent->Invoke();
}

// The engine's download cache is the cache folder; the content cache rebuilds it on the next start.
void DebugOverlayMediator::ClearCache() {
  try {
    files::RemoveAll(files::CacheDir());
  } catch (const FileError& e) {
    // A file error is logged and goes no further, so the button call ends normally.
    log::Error(std::string("Cache not cleared: ") + e.what());
  }
}

// ---- login and configuration ----------------------------------------------------------------------------------------

void DebugOverlayMediator::ClearPlayerVariables() {
  _dailyLoginReward->Set(nullptr);
  _ownTeam->Set(nullptr);
  _CurrentMatch->Set(nullptr);
  if (_CurrentOpponent) _CurrentOpponent->Set(nullptr);
}

void DebugOverlayMediator::OnButtonRelogin() {
  if (Button* b = buttonRelogin.get()) b->SetInteractable(false);
  ClearPlayerVariables();
  // The keys are overwritten with empty text, not removed from the store.
  for (auto& key : FreshLoginKeys()) SettingsStore().SetString(key, "");
  // The login signs in with this variable, so it must forget the old account too.
  if (_authId) _authId->Set(std::string());
  // Comes last: everything that remembers the old account has to be cleared before the login reads
  // it.
  running_ = Relogin();
}

Task<void> DebugOverlayMediator::Relogin() {
  backend::TolvaAPI& api = Api();
  // Does nothing unless the API is logged in and a login function has been set, as calling an
  // empty one would fail.
  if (api.IsLoggedIn() && api.loginByAuthId) co_await api.loginByAuthId();
}

void DebugOverlayMediator::OnButtonReloadServerConfig() {
  // The relogin button is the one switched off because this path ends in a login too.
  if (Button* b = buttonRelogin.get()) b->SetInteractable(false);
  running_ = ReloadServerConfig();
}

Task<void> DebugOverlayMediator::ReloadServerConfig() {
  // The server reloads first; if that request throws, the player's variables stay as they are and
  // no login follows. Unlike OnButtonRelogin, this path keeps the saved login keys and _authId, so
  // the same account is used.
  co_await Api().Execute(std::make_shared<backend::ConfigReloadRequest>());
  ClearPlayerVariables();
  co_await Relogin();
}

// ---- gear -----------------------------------------------------------------------------------------------------------

void DebugOverlayMediator::GenerateDebugGearDropRequest() { sends_.push_back(SendGearDrops()); }

Task<void> DebugOverlayMediator::SendGearDrops() {
  // The drops are requested one after another. An exception ends the loop, and the remaining slots
  // get no request.
  for (const char* slot : {"PC", "KEYBOARD", "HEADSET", "DESK_TOY", "MOUSE"})
    co_await Api().Execute(std::make_shared<backend::DebugGearDropRequest>(backend::DebugGearDropBody{slot, false}));
}

// Only the five real slots: the enumeration's "Unknown" is no slot.
void DebugOverlayMediator::GenerateDebugRandomGearDropRequest() { sends_.push_back(SendRandomGearDrop()); }

Task<void> DebugOverlayMediator::SendRandomGearDrop() {
  static const char* kSlots[] = {"PC", "MOUSE", "KEYBOARD", "HEADSET", "DESK_TOY"};
  // The 5 is the length of kSlots and has to change together with it.
  const char* slot = kSlots[Runtime::Current().random().Range(0, 5)];
  co_await Api().Execute(std::make_shared<backend::DebugGearDropRequest>(backend::DebugGearDropBody{slot, true}));
}

// ---- replays --------------------------------------------------------------------------------------------------------

void DebugOverlayMediator::LoadAnyMatch() {
  TextField* field = matchId.get();
  // An empty field is ignored without a message. Other text is parsed before the coroutine starts,
  // so a malformed id throws from this call and running_ keeps its earlier task.
  if (!field || field->text.empty()) return;
  running_ = ReplayMatch(ParseMatchId(field->text));
}

Task<void> DebugOverlayMediator::ReplayMatch(int64_t id) {
  auto meta = co_await Api().Execute(std::make_shared<backend::MetadataGetRequest>(id));
  model::Ptr<model::MatchMetadata> m = meta->matchMetadata;
  if (!m) throw std::runtime_error("Match not available");
  auto own = _ownTeam->Value();
  // The teams are swapped when the player's own team is the red one: with own team 7 and red team
  // 7 this is true. If either team is unknown the order stays as delivered.
  bool swapped = own && m->teamRed && own->teamId == m->teamRed->teamId;
  m->SetTeamSwapped(swapped);
  m->AddStatModsToTeams();
  m->isReplay = true;
  _matchClone->Set(m);
  auto details = co_await Api().Execute(
      std::make_shared<backend::Matchv3GetDetailsRequest>(id, nullptr, m->teamsHaveBeenSwapped, false));
  _matchOutput->Set(details->matchOutcome);
  // Loaded only after both variables are set, so the scene finds its metadata and outcome in
  // place.
  LoadScene("MatchvisV3");
}

void DebugOverlayMediator::BrowseMatchFile() {
  // ReplayFile uses the picker without a test of its own, so this check has to come first.
  if (!filePicker) return log::Warn("No file picker on this device");
  running_ = ReplayFile();
}

// One dialog for one file; the pick is read as a match output, its metadata from the bundled capture.
Task<void> DebugOverlayMediator::ReplayFile() {
  std::optional<std::string> picked = co_await filePicker->PickFile("Select File", "Select", "Matches", ".bytes");
  // No path means the dialog was cancelled, which is an ordinary end and changes no variable.
  if (!picked) {
    log::Info("Canceled");
    co_return;
  }
  log::Info("Selected: " + *picked);
  auto output = std::make_shared<proto::matchcalc::MatchOutput>();
  // Parsed in full before anything is stored, so a file of another kind throws and leaves the
  // previous match output in place.
  if (!output->ParseFromString(files::ReadBytes(*picked))) throw std::runtime_error("not a match file: " + *picked);
  _matchOutput->Set(output);
  auto path = files::Confine(ContentLibrary::Current().Root(), "MatchV3/CaptureData_MatchData.json");
  // Without a usable path to the metadata the replay stops here and no scene is loaded.
  if (!path) co_return;
  auto meta = model::ReadRecord<model::MatchMetadata>(files::ReadText(*path));
  meta->isReplay = true;
  _matchClone->Set(meta);
  LoadScene("MatchvisV3");
}

// ---- scenes ---------------------------------------------------------------------------------------------------------

void DebugOverlayMediator::OnButtonStartPresetMatch() {
  // Destroys the objects tagged "Initializer" in the current scenes before the debug scene is
  // requested. Only direct children of each scene root are examined, not deeper ones.
  for (auto& scene : Runtime::Current().Scenes())
    for (auto& child : scene->Root().Children())
      if (child->HasTag("Initializer")) child->Destroy();
  LoadScene("MainToVisDebugScene");
}

void DebugOverlayMediator::LoadScene(std::string name) {
  // Listeners of the event take over the loading entirely. With none, the scene manager is called
  // directly, so the panel also works where nobody handles the event.
  if (_loadSceneEvent->NumListeners() > 0) return _loadSceneEvent->Invoke(name);
  Runtime::Current().Service<SceneManager>().LoadAsync(std::move(name), LoadSceneMode::Single);
}

void DevUI_ChangeBackendWI::Change() {
  std::string text = _backendUrlText->text;
  // Text made only of blanks, tabs or line ends counts as empty and removes the override. Other
  // text is stored exactly as typed, including blanks around it.
  bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
  if (blank) return _baseUrlOverride->Set(std::nullopt);
  _baseUrlOverride->Set(text);
}

}  // namespace tolva
