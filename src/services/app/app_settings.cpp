/*
 * Keeps the player's choices in step between the settings store, the bound variables and the
 * services that act on them. Initialize loads the stored values into the variables and applies
 * them; each toggle then flips a variable, stores and reports the result, and passes it on to push
 * notifications or the frame rate. Feature toggles add or remove languages in the content
 * library's tables. Consent is a stored flag whose event is raised after saving. The remaining
 * code builds the build description and hides the support link when no page is set.
 */
#include <fmt/format.h>

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/services/loca.h"
#include "engine/ui/label.h"
#include "framework/loca.h"
#include "services/app/app_systems.h"

namespace tolva {

namespace {

// FeatureName indexes this table with the enum's value, so the order must match FeatureToggle
// exactly: CollectAllButton is 11 and stands twelfth here. A new feature has to be added at the
// same place in both.
const char* const kFeatureNames[] = {"DetailedBackendErrorPopups",
                                     "BetaDisableShop",
                                     "OnDemandShopFromBackend",
                                     "OfferPopupShopItemFromMessage",
                                     "GHUpgradeFromStaff",
                                     "MatchvisTeleport",
                                     "ReloginOnAnalyticsSessionChange",
                                     "MessageSystemErrors",
                                     "CLUXAspectPlaySelection",
                                     "CLUXMatchSetup",
                                     "Showcase",
                                     "CollectAllButton",
                                     "IngameDebugLog",
                                     "KVR",
                                     "KoreanLoca",
                                     "ItalianLoca"};

/// The language each language feature switches, by code.
const char* LanguageOfFeature(const std::string& feature) {
  if (feature == "ItalianLoca") return "it";
  if (feature == "KoreanLoca") return "ko";
  return nullptr;
}

// Null while no content library is current; the callers then leave the language tables alone.
Localization* Tables() { return ContentLibrary::HasCurrent() ? &ContentLibrary::Current().Loca() : nullptr; }

/// Whether `code` names the language `of` ("en-us" is English).
bool SameLanguage(const std::string& code, const std::string& of) {
  // Only the part before the first hyphen counts, in lower case, so "KO-kr" and "ko" match. An
  // empty code matches nothing, not even another empty code.
  std::string a = code.substr(0, code.find('-')), b = of.substr(0, of.find('-'));
  for (auto* s : {&a, &b})
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return !a.empty() && a == b;
}

std::string BoolText(std::optional<bool> v) { return v.value_or(false) ? "True" : "False"; }

}  // namespace

std::string FeatureName(FeatureToggle feature) {
  auto i = static_cast<size_t>(feature);
  // A negative value turns into a huge index through the unsigned cast, so it too ends in the
  // empty name.
  return i < std::size(kFeatureNames) ? kFeatureNames[i] : "";
}

int64_t StoredInt(const std::string& key, int64_t missing) { return SettingsStore().GetInt(key).value_or(missing); }

void StoreInt(const std::string& key, int64_t value) { SettingsStore().SetInt(key, value); }

void PushNotifications::Start(Opened opened, Received received) {
  opened_ = std::move(opened);
  received_ = std::move(received);
  started_ = true;
}
TOLVA_ASSET(PushNotifications);
TOLVA_ASSET(AppConfig);

// Feature toggles.

std::set<std::string> FeatureToggleSystem::GetBuildFeatures() {
  return {FeatureName(FeatureToggle::DetailedBackendErrorPopups), FeatureName(FeatureToggle::CLUXAspectPlaySelection),
          FeatureName(FeatureToggle::CLUXMatchSetup), FeatureName(FeatureToggle::CollectAllButton)};
}

// The build's features are merged into the base list; being a set, a name present in both appears
// once.
std::set<std::string> FeatureToggleSystem::CreateFeatureList() {
  std::set<std::string> all = FeatureToggleSystemBase::CreateFeatureList();
  for (auto& f : GetBuildFeatures()) all.insert(f);
  return all;
}

void FeatureToggleSystem::OnEnableFeature(const std::string& feature) {
  // Features that switch no language fall through here without effect.
  if (const char* code = LanguageOfFeature(feature)) EnableLanguage(code);
}

void FeatureToggleSystem::OnDisableFeature(const std::string& feature) {
  if (const char* code = LanguageOfFeature(feature)) DisableLanguage(code);
}

void FeatureToggleSystem::InitLoca() {
  Localization* loca = Tables();
  if (!loca) return;
  loca->SetEnabled("it", HasFeature(FeatureToggle::ItalianLoca));
  loca->SetEnabled("ko", HasFeature(FeatureToggle::KoreanLoca));
  // Both flags are set before this check, because the current language is kept only if it is
  // listed and still enabled.
  std::string current = loca->CurrentCode();
  for (auto& l : loca->Languages())
    if (l.code == current && l.enabled) return;
  loca->SetLanguage("en");
}

void FeatureToggleSystem::EnableLanguage(const std::string& code) {
  Localization* loca = Tables();
  if (!loca) return;
  loca->SetEnabled(code, true);
  // Enabling alone does not change what the player sees: with "ko", a device set to Korean
  // switches over at once, while a German one merely gains the choice.
  if (SameLanguage(Localization::DeviceLanguage(), code)) loca->SetLanguage(code);
}

void FeatureToggleSystem::DisableLanguage(const std::string& code) {
  Localization* loca = Tables();
  if (!loca) return;
  // Asked before the flag changes, so it speaks of the language in use until now; only a player
  // who was using the removed language is moved to English.
  bool wasCurrent = SameLanguage(loca->CurrentCode(), code);
  loca->SetEnabled(code, false);
  if (wasCurrent) loca->SetLanguage("en-us");
}
TOLVA_ASSET(FeatureToggleSystem);

// App settings.

void AppSettingsSystem::Describe(Fields& f) {
  f.Required("vibration", vibration)
      .Required("matchNotifications", matchNotifications)
      .Required("otherNotifications", otherNotifications);
  f("maxFPS", maxFPS)
      .Required("language", language)
      .Required("supportMessage", supportMessage)
      .Required("openUrlEvent", openUrlEvent);
  f("supportUrl", supportUrl)("analytics", analytics).Required("push", push)("buildManifest", buildManifest);
  f("_user", _user)("_team", _team);
  f.Op("ToggleMatchNotifications", &AppSettingsSystem::ToggleMatchNotifications);
  f.Op("ToggleOtherNotifications", &AppSettingsSystem::ToggleOtherNotifications);
  f.Op("ToggleVibration", &AppSettingsSystem::ToggleVibration);
  f.Op("ToggleMaxFPS", &AppSettingsSystem::ToggleMaxFPS);
  f.Op("SetLanguage", &AppSettingsSystem::SetLanguage);
  f.Op("OpenSupportScreen", &AppSettingsSystem::OpenSupportScreen);
  f.Op("OpenSupportPage", &AppSettingsSystem::OpenSupportPage);
  f.Op("ShowVersionDetails", &AppSettingsSystem::ShowVersionDetails);
}

// A device with nothing stored starts with vibration and both notification kinds on and the higher
// frame rate off. The variables are filled first because the vibration and frame rate steps at the
// end read them back. Unlike a toggle, this neither writes to the store nor reports to analytics.
void AppSettingsSystem::Initialize() {
  auto set = [](Handle<BoolGlobalVariable>& v, bool on) {
    if (v) v->Set(on);
  };
  set(vibration, StoredInt("Vibration", 1) == 1);
  set(matchNotifications, StoredInt("MatchNotes", 1) == 1);
  set(otherNotifications, StoredInt("OtherNotes", 1) == 1);
  set(maxFPS, StoredInt("MaxFPS", 0) == 1);
  language->Set(Loca::Current().CurrentLanguage());
  push->SetVibration(vibration && vibration->Value().value_or(false));
  SetFPS();
}

// A missing variable or one without a value counts as off and gives 30.
void AppSettingsSystem::SetFPS() { targetFrameRate_ = maxFPS && maxFPS->Value().value_or(false) ? 60 : 30; }

void AppSettingsSystem::UpdatePushTags() {
  auto tag = [](Handle<BoolGlobalVariable>& v) { return v && v->Value().value_or(false) ? "1" : "0"; };
  push->SendTag("MatchNotes", tag(matchNotifications));
  push->SendTag("OtherNotes", tag(otherNotifications));
}

// Flipping true to false stores 0 and reports "True" then "False". A variable without a value
// stays that way and nothing is stored, so the callers get none and send no tag.
std::optional<bool> AppSettingsSystem::Toggle(BoolGlobalVariable* var, const char* key, AppAnalytics::Setting setting) {
  if (!var) return std::nullopt;
  std::optional<bool> old = var->Value();
  std::optional<bool> now = old ? std::optional<bool>(!*old) : std::nullopt;
  var->Set(now);
  if (now) StoreInt(key, *now ? 1 : 0);
  if (analytics) analytics->OnSettingsChange(setting, BoolText(old), BoolText(now));
  return now;
}

void AppSettingsSystem::ToggleMatchNotifications() {
  auto now = Toggle(matchNotifications.get(), "MatchNotes", AppAnalytics::Setting::MatchNotifications);
  if (now) push->SendTag("MatchNotes", *now ? "1" : "0");
}

void AppSettingsSystem::ToggleOtherNotifications() {
  auto now = Toggle(otherNotifications.get(), "OtherNotes", AppAnalytics::Setting::OtherNotifications);
  if (now) push->SendTag("OtherNotes", *now ? "1" : "0");
}

void AppSettingsSystem::ToggleVibration() {
  auto now = Toggle(vibration.get(), "Vibration", AppAnalytics::Setting::Vibrate);
  if (now) push->SetVibration(*now);
}

void AppSettingsSystem::ToggleMaxFPS() {
  Toggle(maxFPS.get(), "MaxFPS", AppAnalytics::Setting::MaxFPS);
  // Runs after the toggle because it reads the variable, not the returned value.
  SetFPS();
}

void AppSettingsSystem::SetLanguage(std::string code) {
  // The replacement comes first so that analytics, the tables and the variable all receive the
  // same code. The match is exact: "KR" becomes "KO", but "kr" passes through as it is.
  if (code == "KR") code = "KO";
  if (code == "UK") code = "EN";
  std::string old = language->Value().value_or("");
  if (analytics) analytics->OnSettingsChange(AppAnalytics::Setting::Language, old, code);
  // The tables are switched before the variable is set, so whatever reacts to the variable comes
  // after the switch.
  if (Localization* loca = Tables()) loca->SetLanguage(code);
  language->Set(code);
}

void AppSettingsSystem::OpenSupportScreen(std::string category) { supportMessage->Invoke(category); }

void AppSettingsSystem::OpenSupportPage() {
  if (!supportUrl.empty()) openUrlEvent->Invoke(supportUrl);
}

std::string AppSettingsSystem::GetShortTargetName(const std::string& name) {
  // "tolva-client-ios-beta" becomes "beta"; a name with neither prefix is returned whole.
  for (std::string_view prefix : {"tolva-client-android-", "tolva-client-ios-"})
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  return name;
}

// Without a manifest the answer is a fixed text. The engine line prefers the manifest's own entry,
// then the version source if one is installed, then the bare name. A user or team that is not
// known yet shows as "?".
std::string AppSettingsSystem::GetBuildInfo() {
  auto m = buildManifest.Value();
  if (!m) return "(no data)";
  auto user = _user.Value();
  auto team = _team.Value();
  // The manifest records the engine's name with its version ("tolva-engine 0.1").
  std::string engine = !m->kilnarVersion.empty() ? m->kilnarVersion
                       : EngineVersionSource()   ? "tolva-engine " + EngineVersionSource()()
                                                 : "tolva-engine";
  return fmt::format("{} build #{}\n{} ({})\nBuilt on {}\n{}\nUserId {} / TeamId {}",
                     GetShortTargetName(m->cloudBuildTargetName), m->buildNumber, m->scmBranch, m->scmCommitId,
                     m->buildStartTime, engine, user ? std::to_string(user->userId) : "?",
                     team ? std::to_string(team->teamId) : "?");
}
TOLVA_ASSET(AppSettingsSystem);

void BuildInfoText::OnEnable() {
  if (auto* label = object().Get<Label>(); label) label->SetText(_settings->GetBuildInfo());
}
TOLVA_COMPONENT(BuildInfoText);

void ShowWhenSupportPage::OnCreate() {
  if (_settings->supportUrl.empty()) object().SetActive(false);
}
TOLVA_COMPONENT(ShowWhenSupportPage);

// Data consent.

void GdprSystem::Describe(Fields& f) {
  f.Required("_showGdprModalEvent", _showGdprModalEvent)("_gdprConfirmedEvent", _gdprConfirmedEvent);
  f.Op("ConfirmGdpr", &GdprSystem::ConfirmGdpr);
  f.Op("ShowModal", &GdprSystem::ShowModal);
}

// An absent key reads as 0, so consent counts as not given until ConfirmGdpr has stored 1.
bool GdprSystem::IsGdprConfirmed() { return StoredInt(GDPR_KEY, 0) == 1; }

void GdprSystem::ConfirmGdpr() {
  StoreInt(GDPR_KEY, 1);
  SettingsStore().Save();  // consent is not asked twice, even after a crash
  // Raised last, so a listener that asks IsGdprConfirmed already gets true.
  if (_gdprConfirmedEvent) _gdprConfirmedEvent->Invoke();
}

void GdprSystem::ShowModal() { _showGdprModalEvent->Invoke(); }
TOLVA_ASSET(GdprSystem);

}  // namespace tolva
