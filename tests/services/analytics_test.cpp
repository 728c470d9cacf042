// The analytics system against its local service: consent, the file's bound, what events carry.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "../engine/services/temp_dir.h"
#include "engine/core/clock.h"
#include "engine/services/files.h"
#include "engine/services/ids.h"
#include "model/model_vars.h"
#include "services/analytics/analytics_system.h"
#include "services/analytics/crash_reports.h"
#include "services/app/app_systems.h"

using namespace tolva;

namespace {

// Runs an analytics system over a scripted local service that writes to a temporary folder, then
// searches the stored text for what must or must not be there. The fixture prepares folder,
// consent, service and globals but leaves initialization to each test, so a test can first change
// consent or raise events too early. Reading goes through a flush, because the service holds
// events in memory before it writes them. Time comes from a manual clock, moved by frames or
// explicit advances, so cooldowns and durations are exact.
LocalAnalyticsService::Options At(files::Path file, size_t maxBytes = 512u << 10, size_t held = 64) {
  LocalAnalyticsService::Options o;
  o.file = std::move(file);
  o.maxFileBytes = maxBytes;
  o.maxHeldEvents = held;
  return o;
}

// A missing file reads as empty text, so a test can check that nothing was stored without asking
// whether the file was ever made.
std::string ReadAll(const files::Path& p) { return files::Exists(p) ? files::ReadBytes(p) : ""; }

/// A service that can be told to want the privacy-law consent, or never to answer.
class ScriptedService : public LocalAnalyticsService {
 public:
  using LocalAnalyticsService::LocalAnalyticsService;
  // Read at the moment of the check, so a test sets it before it initializes the system.
  enum class Answer { NotRequired, Required, Never } answer = Answer::NotRequired;
  void CheckConsentRequired(std::function<void(bool)> cb) override {
    // Never drops the callback uncalled, so the caller's wait has to end by its own time limit.
    // The other two answer inside the call.
    if (answer != Answer::Never) cb(answer == Answer::Required);
  }
};

class AnalyticsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  Runtime runtime{std::make_unique<ManualClock>()};
  AnalyticsSystem system;
  // Borrowed: the system owns the service after SetService, so this is valid only as long as the
  // system keeps it.
  ScriptedService* service = nullptr;
  // Built from dir.path, so dir must stay declared above it: members are initialized in
  // declaration order.
  files::Path file = dir.path / "analytics" / "events.jsonl";
  TeamGlobalVariable team;
  UserGlobalVariable user;

  void SetUp() override {
    files::SetDataDirOverride(dir.path);
    SettingsStore().SetString(AnalyticsSystem::kConsentKey, "1");
    auto s = std::make_unique<ScriptedService>(At(file));
    service = s.get();
    system.SetService(std::move(s));
    system._team.UseGlobal(&team);
    system._user.UseGlobal(&user);
  }
  // Runs at most 400 frames of 1/60 s, about 6.7 s of game time, so a stuck initialization fails
  // instead of hanging. The assertion leaves only this helper; the calling test goes on after a
  // failure.
  void Start() {
    Task<void> t = system.Initialize();
    for (int i = 0; i < 400 && !t.IsDone(); ++i) runtime.Frame(1.f / 60);
    ASSERT_TRUE(t.IsDone());
  }
  std::string Stored() {
    system.Flush();
    return ReadAll(file);
  }
  /// The decoded error text of the last "error_shown" line.
  static std::string Decode(const std::string& encoded) {
    // The text is Base64 around gzip. If either step fails the marker text comes back, so a
    // comparison fails readably instead of reading an empty optional.
    auto gz = ids::Base64Decode(encoded);
    auto text = gz ? ids::GzipDecompress(*gz) : std::nullopt;
    return text.value_or("<undecodable>");
  }
};

TEST_F(AnalyticsTest, NothingIsStoredBeforeInitializeOrWithoutConsent) {
  system.OnAppStart();
  system.OnAppResume();
  system.OnAppSuspended();
  system.OnAppClose();
  EXPECT_EQ(ReadAll(file), "");
  // The empty file alone would not prove it, since an event could still be waiting in memory.
  EXPECT_EQ(service->HeldEvents(), 0u);

  struct Case {
    const char* consent;
    ScriptedService::Answer answer;
    bool stores;
  };
  // Only the stored value "1" together with a service that needs no further consent may store
  // anything. Each other row breaks one of these two conditions.
  for (auto c :
       {Case{"1", ScriptedService::Answer::NotRequired, true}, Case{"", ScriptedService::Answer::NotRequired, false},
        Case{"2", ScriptedService::Answer::NotRequired, false}, Case{"1", ScriptedService::Answer::Required, false},
        Case{"1", ScriptedService::Answer::Never, false}}) {
    SCOPED_TRACE(std::string(c.consent) + " " + std::to_string(static_cast<int>(c.answer)));
    // The first row does store, and its leftover file would make the later rows look as if they
    // had stored too.
    std::filesystem::remove_all(dir.path / "analytics");
    AnalyticsSystem fresh;
    auto s = std::make_unique<ScriptedService>(At(file));
    s->answer = c.answer;
    fresh.SetService(std::move(s));
    SettingsStore().SetString(AnalyticsSystem::kConsentKey, c.consent);
    Task<void> t = fresh.Initialize();
    for (int i = 0; i < 400 && !t.IsDone(); ++i) runtime.Frame(1.f / 60);  // a silent service gives up in 5 s
    ASSERT_TRUE(t.IsDone());
    fresh.OnAppStart();
    fresh.OnLoginStart();
    fresh.Flush();
    EXPECT_EQ(fresh.Active(), c.stores);
    EXPECT_EQ(ReadAll(file).find("\"app_start\"") != std::string::npos, c.stores);
  }
}

TEST_F(AnalyticsTest, TheFilePairStaysWithinItsBound) {
  BoundedFile bounded(dir.path / "b" / "log.jsonl", 1000);
  // Lines of 37 to 86 characters, about 31 KB in all, against two files of 1000 bytes: old lines
  // have to be dropped many times while each append still succeeds.
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(bounded.Append(std::string(37 + i % 50, 'x')));
  EXPECT_LE(std::filesystem::file_size(bounded.Path()), 1000u);
  EXPECT_LE(std::filesystem::file_size(bounded.OlderPath()), 1000u);
  EXPECT_FALSE(bounded.Append(std::string(1000, 'y')));  // with its line break, over the bound
  // Masks the single permission bit that would let other accounts of the machine read the events.
  EXPECT_EQ(std::filesystem::status(bounded.Path()).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);

  Start();
  // Three held events and 4096 bytes are far too little for the 300 events below, so both limits
  // are reached. No system drives this service, so the test starts it by hand.
  LocalAnalyticsService::Options small = At(dir.path / "small.jsonl", 4096, 3);
  auto s = std::make_unique<LocalAnalyticsService>(small);
  LocalAnalyticsService* raw = s.get();
  raw->Start({});
  for (int i = 0; i < 300; ++i) raw->RecordEvent(AnalyticsEvent("e").Add("n", i));
  raw->Upload();
  EXPECT_LE(std::filesystem::file_size(small.file), 4096u);
  // Older events may go, but the newest has to survive the bound.
  EXPECT_NE(ReadAll(small.file).find("\"n\":299"), std::string::npos);
}

TEST_F(AnalyticsTest, SecretsOfTheAccountNeverReachTheFile) {
  auto u = std::make_shared<model::User>();
  u->userId = 42;
  u->authId = "SECRET-AUTH-ID";
  u->uuid = "SECRET-UUID";
  user.Set(u);
  auto t = std::make_shared<model::Team>();
  t->teamId = 7;
  t->name = "Night Owls";
  team.Set(t);
  // The id now sits in the settings as well as on the user, so both places an event could take it
  // from are covered.
  SettingsStore().SetString("prod_authId", "SECRET-AUTH-ID");
  Start();
  system.OnLoginSuccess();
  system.OnAppResume();
  system.OnNewAuthIDGenerated();
  system.OnUserShownErrorMessage("https://host/1-0/user/login returned 500", "");
  auto info = system.GetDeviceInfo();
  std::string text = Stored();
  // The user id is stored as text and the team id as a number; these two searches fix that
  // difference.
  EXPECT_NE(text.find("\"tolva_user_uid\":\"42\""), std::string::npos);
  EXPECT_NE(text.find("\"team_uid\":7"), std::string::npos);
  // Both secret values share this beginning, so one search covers them.
  EXPECT_EQ(text.find("SECRET"), std::string::npos);
  EXPECT_NE(text.find("\"device_ip\":\"192.168.0.2\""), std::string::npos);
  EXPECT_EQ(model::WriteRecord(*info).find("SECRET"), std::string::npos);
}

TEST_F(AnalyticsTest, TeamDataOfAnEmptyLineupSendsZero) {
  Start();
  auto t = std::make_shared<model::Team>();
  t->teamId = 3;
  team.Set(t);  // no roster at all
  system.OnLoginSuccess();
  t->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();  // an empty lineup
  system.OnLoginSuccess();
  // The third state, after no roster and an empty one: no team at all.
  team.Set(nullptr);
  system.OnLoginSuccess();
  std::string text = Stored();
  size_t lines = std::count(text.begin(), text.end(), '\n');
  // One line per event, so the three login events have to be the whole file.
  EXPECT_EQ(lines, 3u);
  for (const char* zero : {"\"teamplay_bonus\":0", "\"team_power\":0", "\"team_power_from_gear\":0",
                           "\"ticket_balance\":0", "\"spender\":0"}) {
    size_t n = 0;
    // The closing quote is part of the pattern, so "team_power" is not also counted inside
    // "team_power_from_gear".
    for (size_t at = text.find(zero); at != std::string::npos; at = text.find(zero, at + 1)) ++n;
    EXPECT_EQ(n, 3u) << zero;
  }
}

TEST_F(AnalyticsTest, TheErrorCutKeepsWholeCharactersAndBurstsSendOne) {
  // Random two- and three-byte characters barely compress, so the whole encoding passes 512 characters.
  std::mt19937 gen(7);
  std::string message;
  for (int i = 0; i < 3000; ++i) {
    // Gives U+00C0 to U+01BF, two bytes each, or U+4E00 to U+6DFF, three bytes each, so a cut made
    // by bytes could easily split a character.
    char32_t c = gen() % 2 ? 0x00C0 + gen() % 0x100 : 0x4E00 + gen() % 0x2000;
    // Encodes UTF-8 by hand; the last six bits are added after the branch for both lengths.
    // U+4E00, for example, becomes E4 B8 80.
    if (c < 0x800) {
      message += static_cast<char>(0xC0 | (c >> 6));
    } else {
      message += static_cast<char>(0xE0 | (c >> 12));
      message += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    message += static_cast<char>(0x80 | (c & 0x3F));
  }
  std::string decoded = Decode(AnalyticsSystem::CompressedErrorText(message));
  ASSERT_TRUE(decoded.ends_with(" ..truncated"));
  // The suffix, with its leading space, is 12 characters long.
  std::string prefix = decoded.substr(0, decoded.size() - 12);
  // The limit counts characters, not bytes: these 495 take between 990 and 1485 bytes.
  EXPECT_EQ(utf8::Length(prefix), 495u);
  EXPECT_EQ(prefix, message.substr(0, prefix.size()));
  EXPECT_EQ(utf8::JsonQuote(prefix).find("\\ufffd"), std::string::npos);
  EXPECT_EQ(Decode(AnalyticsSystem::CompressedErrorText("short")), "short");
  EXPECT_EQ(utf8::Prefix("a\xC3", 2), "a\xC3");  // a cut lead byte counts as one character and stays whole

  Start();
  auto& clock = static_cast<ManualClock&>(runtime.clock());
  clock.Advance(10);
  system.OnUserShownErrorMessage("first", "");
  clock.Advance(0.5);
  system.OnUserShownErrorMessage("second", "");
  // The messages come at 0, 0.5, 1.4 and 2.4 s after the first. The third is 1.4 s after the one
  // that was sent but only 0.9 s after the suppressed one, and it is suppressed too: a suppressed
  // message starts the wait again. Counting from the last sent message would store three, not two.
  clock.Advance(0.9);
  system.OnUserShownErrorMessage("third", "");
  clock.Advance(1.0);
  system.OnUserShownErrorMessage("fourth", "");
  std::string text = Stored();
  size_t n = 0;
  for (size_t at = text.find("error_shown"); at != std::string::npos; at = text.find("error_shown", at + 1)) ++n;
  EXPECT_EQ(n, 2u);
}

TEST_F(AnalyticsTest, ThresholdsCooldownsAndCodes) {
  Start();
  auto& clock = static_cast<ManualClock&>(runtime.clock());
  system.appResumeCooldown = 60;
  system.OnAppResume();
  clock.Advance(30);
  system.OnAppResume();  // suppressed, and the wait starts again
  clock.Advance(40);
  // This is 70 s after the first resume but only 40 s after the suppressed one, so it is
  // suppressed as well.
  system.OnAppResume();
  // The threshold includes its own value: 1999.9 must leave no entry, 2000 must be sent.
  system.OnSendServerResponseTime("/state/get", 1999.9f);
  system.OnSendServerResponseTime("/state/get", 2000.f);
  system.OnSceneLoadBegin("Main");
  // Durations are cut to whole milliseconds, not rounded: 1.2349 s is 1234.9 ms and is stored as
  // 1234.
  clock.Advance(1.2349);
  system.OnSceneLoadEnd("Main");
  // Without a matching begin there is no start time to measure from, so nothing is recorded.
  system.OnSceneLoadEnd("NeverBegun");
  system.OnInfoboxOpened("Info/Box\\One", SourceScreen::Home);
  system.OnRewardedVideoAttempt("tx", "TRANSFER_REROLL", 2);
  std::string text = Stored();
  size_t resumes = 0;
  for (size_t at = text.find("app_resume"); at != std::string::npos; at = text.find("app_resume", at + 1)) ++resumes;
  EXPECT_EQ(resumes, 1u);
  EXPECT_EQ(text.find("\"response_time\":1999"), std::string::npos);
  EXPECT_NE(text.find("\"response_time\":2000"), std::string::npos);
  EXPECT_NE(text.find("\"scene_name\":\"Main\",\"duration\":1234"), std::string::npos);
  EXPECT_EQ(text.find("NeverBegun"), std::string::npos);
  EXPECT_NE(text.find("\"infobox_id\":\"Info_Box_One\",\"source_screen\":\"Home\""), std::string::npos);
  EXPECT_NE(text.find("\"rv_trigger\":\"TRANSFER_REROLL_2\""), std::string::npos);
  EXPECT_EQ(GetAnalyticsErrorCode(AnalyticsError::RVNoAdAvailable), 5007);
  // A value outside the enum has to fall back to a fixed code.
  EXPECT_EQ(GetAnalyticsErrorCode(static_cast<AnalyticsError>(12345)), 9001);
}

TEST_F(AnalyticsTest, CrashReportsGoToTheirFilesOnlyAfterConsent) {
  LogUtils::SetCrashReportReady();
  CrashReportSystem off;
  SettingsStore().SetString(AnalyticsSystem::kConsentKey, "");
  Task<void> t = off.Initialize();
  // The trail is read only after the second system has started, so this line must not be written
  // out late either.
  LogUtils::LogError("before consent");
  EXPECT_FALSE(off.Installed());
  SettingsStore().SetString(AnalyticsSystem::kConsentKey, "1");
  CrashReportSystem on;
  // No frames run in this test, so the reports have to be in place when Initialize returns.
  Task<void> t2 = on.Initialize();
  LogUtils::LogError("after consent");
  LogUtils::LogException(std::runtime_error("boom"));
  std::string trail = ReadAll(dir.path / "crash" / "trail.log");
  EXPECT_EQ(trail.find("before consent"), std::string::npos);
  EXPECT_NE(trail.find("after consent"), std::string::npos);
  EXPECT_NE(ReadAll(dir.path / "crash" / "reports.jsonl").find("boom"), std::string::npos);
}

/// Keeps integers and texts apart, as the store on disk does: an integer is no text.
class TypedStore : public ISettingsStore {
 public:
  std::string GetString(const std::string& key) const override {
    auto it = texts.find(key);
    return it == texts.end() ? "" : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { texts[key] = value; }
  // An absent key gives no value, which keeps it apart from a stored 0.
  std::optional<int64_t> GetInt(const std::string& key) const override {
    auto it = ints.find(key);
    return it == ints.end() ? std::nullopt : std::optional<int64_t>(it->second);
  }
  void SetInt(const std::string& key, int64_t value) override { ints[key] = value; }
  void Save() override {}
  std::map<std::string, std::string> texts;
  std::map<std::string, int64_t> ints;
};

TEST_F(AnalyticsTest, TheConsentModalsAnswerStartsAnalyticsAndCrashReports) {
  TypedStore store;
  // The new store is empty, so the consent that the fixture stored no longer counts and only
  // ConfirmGdpr can supply it.
  SetSettingsStore(&store);
  GdprSystem().ConfirmGdpr();  // what the consent modal's accept button calls
  AnalyticsSystem fresh;
  fresh.SetService(std::make_unique<ScriptedService>(At(file)));
  // Writer and readers have to agree on the kind of value: a consent written as an integer but
  // read only as text would come back empty and leave both systems off.
  Task<void> t = fresh.Initialize();
  for (int i = 0; i < 400 && !t.IsDone(); ++i) runtime.Frame(1.f / 60);
  CrashReportSystem crash;
  Task<void> t2 = crash.Initialize();
  EXPECT_TRUE(fresh.Active());
  EXPECT_TRUE(crash.Installed());
  crash.OnDisable();
  // The store is a local, so the global pointer to it has to be cleared before the test returns.
  // The checks above are EXPECTs, so a failed one still gets here.
  SetSettingsStore(nullptr);
}

}  // namespace
