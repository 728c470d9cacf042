// The content cache against a small content host on loopback, on a manual clock.
#include "backend/content/cdn_system.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "../../engine/services/temp_dir.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/format.h"
#include "engine/services/ids.h"
#include "framework/loca.h"
#include "model/vars/banners.h"
#include "model/vars/items.h"
#include "model/vars/shop.h"
#include "tests/engine/log_lines.h"
#include "tests/framework/memory_store.h"

using namespace tolva;
using namespace tolva::backend;
using namespace std::chrono_literals;

namespace {

/// Serves named files on loopback; a file may be given a status to answer instead. Counts the requests.
class ContentHostStub {
 public:
  ContentHostStub() {
    // The server runs handlers on its own threads while the test changes and reads the maps, so
    // each access takes `mutex_`.
    server_.Get(R"(/f/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      std::string name = req.matches[1];
      // Counted before the status is chosen, so a request answered with an error or a 404 is a hit
      // too.
      ++hits_[name];
      // A status set by `Fail` wins over the stored bytes, so a file can fail without being
      // removed.
      if (status_.count(name)) return void(res.status = status_[name]);
      if (!files_.count(name)) return void(res.status = 404);
      res.set_content(files_[name], "application/octet-stream");
    });
    // Half of a file at once, the rest once the test opens the gate.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // The full size is announced up front, which lets the client work out its progress. The
      // library then calls the provider with the next offset until all bytes are written.
      res.set_content_provider(kSlowSize, "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 // At offset 0 the first 131072 bytes go out without waiting. The
                                 // next call comes with offset 131072, half of 262144, and blocks
                                 // until the gate opens.
                                 if (offset >= kSlowSize / 2) {
                                   std::unique_lock lock(mutex_);
                                   gateOpened_.wait(lock, [this] { return gateOpen_; });
                                 }
                                 std::string half(kSlowSize / 2, 'x');
                                 return sink.write(half.data(), half.size());
                               });
    });
    // Binding comes before the thread starts, so `port_` is known and no longer changes once URLs
    // are built from it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~ContentHostStub() {
    // A handler may still be waiting at the gate. Unless it is let go first, the server's threads
    // cannot end and the join would hang.
    OpenGate();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/f/" + name; }
  // Also lifts a status set by `Fail`, so putting a file again makes the host serve it.
  void Put(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = std::move(bytes);
    status_.erase(name);
  }
  void Fail(const std::string& name, int status) {
    std::lock_guard lock(mutex_);
    status_[name] = status;
  }
  void OpenGate() {
    std::lock_guard lock(mutex_);
    gateOpen_ = true;
    gateOpened_.notify_all();
  }
  std::string SlowUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
  static constexpr size_t kSlowSize = 256 * 1024;
  // Sums over the `/f/` files; requests for `/slow` are not counted.
  int Hits() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [k, v] : hits_) n += v;
    return n;
  }
  int Hits(const std::string& name) {
    std::lock_guard lock(mutex_);
    return hits_[name];
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> status_;
  std::map<std::string, int> hits_;
  std::condition_variable gateOpened_;
  bool gateOpen_ = false;
};

using tolva::testing::MemoryStore;

// Reads the game's own rule tables from the source tree, so the cache has to parse real content
// and not a sample.
std::string RulesFile(const char* name) {
  return files::ReadBytes((tolva::build_paths::SourceDir() / "content/rules" / name).string());
}

/// What one cache sees and hands on; a new one over the same store and folder is a restart of the app.
struct Client {
  // Connects the events and subscribes the listeners before a test can call `UpdateUrls`, so the
  // first run's events are all recorded.
  Client(HttpRequestSystem& transport, MemoryStore& store, const std::filesystem::path& dir)
      : cdn(transport, store, dir) {
    cdn._remoteLocaChangedEvent = &loca;
    cdn._vanityItemsListChangedEvent = &vanity;
    cdn._showcaseItemsListChangedEvent = &showcase;
    cdn._remoteLiveOpsBannersChangedEvent = &banners;
    cdn._remoteShopItemsChangedEvent = &shop;
    cdn._algorithmSettings = &rules;
    loca.Subscribe(&onLoca);
    vanity.Subscribe(&onVanity);
    banners.Subscribe(&onBanners);
  }
  CdnSystem cdn;
  StringEvent loca;
  VanityItemListEvent vanity;
  ShowcaseItemListEvent showcase;
  LiveOpsBannersEvent banners;
  DynamicShopItemsEvent shop;
  IAlgorithmSettingsGlobalVariable rules;
  std::vector<std::optional<std::string>> locaTexts;
  // One entry per event, holding its item count, so `{2}` means exactly one event with two items.
  // A null list is recorded as 0.
  std::vector<size_t> vanityCounts;
  int bannerEvents = 0;
  InternalGameEventListenerOf<std::optional<std::string>> onLoca{[this](auto& t) { locaTexts.push_back(t); }};
  InternalGameEventListenerOf<model::RefArray<model::VanityItem>> onVanity{
      [this](auto& items) { vanityCounts.push_back(items ? items->size() : 0); }};
  InternalGameEventListenerOf<model::Ptr<model::LiveOpsBanners>> onBanners{[this](auto&) { ++bannerEvents; }};
};

class CdnTest : public ::testing::Test {
 protected:
  // The folder and the store belong to the fixture and outlive each `Client`, which is what lets a
  // second one find the first one's files.
  test::TempDir dir;
  Runtime runtime{std::make_unique<ManualClock>()};
  Http http{runtime};
  HttpRequestSystem transport{http};
  MemoryStore store;
  ContentHostStub host;
  tolva::testing::LogLines log;

  // Puts eight content files and six rule tables on the host: the 14 files that the hit counts
  // below refer to.
  void SetUp() override {
    host.Put("loca.csv", "key,en\nCdn/Test,Downloaded\n");
    host.Put("gear.json", R"({"lootboxes":{"Gear_Box":"Lootboxes/Atlas[Gear_Box]"}})");
    host.Put("showcaseBoxes.json", R"({"lootboxes":{}})");
    host.Put("vanityBoxes.json", R"({"lootboxes":{}})");
    host.Put("vanity.json", R"({"playerVanityItems":[{"id":1,"templateId":"Cap"},{"id":2,"templateId":"Shades"}]})");
    host.Put("showcase.json", R"({"showcaseItems":[]})");
    host.Put("banners.json", R"({"banners":[{"campaignName":"Season","startDate":1000,"endDate":2000}]})");
    host.Put("shop.json", R"({"shopItems":[]})");
    const std::pair<const char*, const char*> rules[] = {
        {"ppv.tsv", "PowerPlayVariants.tsv"}, {"spv.tsv", "StandardPlayVariants.tsv"},
        {"champions.tsv", "Champions.tsv"},   {"xp.tsv", "XpFromKills.tsv"},
        {"tactics.tsv", "Tactics.tsv"},       {"plays.tsv", "Plays.tsv"}};
    for (auto& [name, file] : rules) host.Put(name, RulesFile(file));
  }
  // Returns equal URLs on each call, because the host keeps its port. A second update with them
  // therefore finds nothing changed, and a test can alter its own copy.
  CdnConfigUrls Urls() {
    CdnConfigUrls u;
    u.loca = host.Url("loca.csv");
    u.gearFrontend = host.Url("gear.json");
    u.showcaseFrontend = host.Url("showcaseBoxes.json");
    u.vanityFrontend = host.Url("vanityBoxes.json");
    u.vanityCatalog = host.Url("vanity.json");
    u.showcaseCatalog = host.Url("showcase.json");
    u.banners = host.Url("banners.json");
    u.shop = host.Url("shop.json");
    u.matchPowerPlayVariants = host.Url("ppv.tsv");
    u.matchStandardPlayVariants = host.Url("spv.tsv");
    u.matchChampions = host.Url("champions.tsv");
    u.matchXpFromKills = host.Url("xp.tsv");
    u.matchTactics = host.Url("tactics.tsv");
    u.matchPlays = host.Url("plays.tsv");
    return u;
  }
  // Transfers use real sockets, so each step sleeps a moment of wall time for the bytes to arrive
  // and runs a frame for the tasks to go on.
  template <class T>
  void Await(const Task<T>& task) {
    auto giveUp = std::chrono::steady_clock::now() + 15s;  // only keeps a broken build from hanging
    while (!task.IsDone() && std::chrono::steady_clock::now() < giveUp) {
      runtime.Frame(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(task.IsDone());
  }
  // Reads the map as it was persisted, not the cache's memory, so it shows what a restart would
  // find.
  std::map<std::string, std::string> StoredMap() {
    std::map<std::string, std::string> m;
    FromJson(store.values[CdnSystem::URL_TO_FILENAME_KEY], m);
    return m;
  }
  // `at` throws when the URL has no stored entry, so a test cannot go on to damage the wrong path.
  std::filesystem::path FileOf(const std::string& name) {
    return dir.path / "CdnSystem" / "Files" / StoredMap().at(host.Url(name));
  }
};

TEST_F(CdnTest, FirstRunDownloadsEverythingOnceAndARestartServesItFromDisk) {
  Client first(transport, store, dir.path);
  Task<void> run = first.cdn.UpdateUrls(Urls());
  // No frame has run yet, so the downloads cannot have finished; the status must not report the
  // end early.
  EXPECT_FALSE(first.cdn.downloadStatus.task().IsDone());
  Await(run);
  ASSERT_TRUE(first.cdn.downloadStatus.task().IsDone());
  EXPECT_TRUE(first.cdn.downloadStatus.task().Result());
  EXPECT_EQ(host.Hits(), 14);
  EXPECT_EQ(first.locaTexts, (std::vector<std::optional<std::string>>{"key,en\nCdn/Test,Downloaded\n"}));
  EXPECT_EQ(first.vanityCounts, (std::vector<size_t>{2}));
  EXPECT_EQ(first.bannerEvents, 1);
  ASSERT_TRUE(first.rules.Value());
  EXPECT_FALSE(first.rules.Value()->AllTacticConfigs().empty());
  auto map = StoredMap();
  ASSERT_EQ(map.size(), 14u);
  for (auto& [url, name] : map) {
    // Files are named by a generated lower-case GUID of 36 characters, never by anything taken
    // from the URL.
    EXPECT_TRUE(ids::IsGuid(name) && name.size() == 36 && name == text::AsciiLower(name)) << name;
    EXPECT_TRUE(files::Exists(dir.path / "CdnSystem" / "Files" / name));
  }
  // The missing first letter lets this match both "Error" and "error".
  EXPECT_EQ(log.Count("rror"), 0);

  // The same part again: every step ends at its comparison.
  Await(first.cdn.UpdateUrls(Urls()));
  EXPECT_EQ(host.Hits(), 14);
  EXPECT_EQ(first.locaTexts.size(), 1u);

  Client restarted(transport, store, dir.path);
  Await(restarted.cdn.UpdateUrls(Urls()));
  EXPECT_EQ(host.Hits(), 14) << "every file comes from disk";
  // The new cache starts without current URLs, so it announces the stored content once although it
  // downloads nothing.
  EXPECT_EQ(restarted.locaTexts.size(), 1u);
  EXPECT_EQ(restarted.vanityCounts, (std::vector<size_t>{2}));
  EXPECT_TRUE(restarted.rules.Value());
}

TEST_F(CdnTest, ACutFileIsNoticedOnReadingAndDownloadedAgainAtOnce) {
  {
    Client first(transport, store, dir.path);
    Await(first.cdn.UpdateUrls(Urls()));
  }
  // Leaves `{"playerVa`, the first 10 bytes. The map still names the file and the file still
  // exists, so only its content can show the damage.
  std::filesystem::resize_file(FileOf("vanity.json"), 10);  // the disk lost the end of it
  Client restarted(transport, store, dir.path);
  Await(restarted.cdn.UpdateUrls(Urls()));
  // A single event with both items: the cut bytes were replaced before any listener heard of them.
  EXPECT_EQ(restarted.vanityCounts, (std::vector<size_t>{2}));
  // One download by the first client and one to replace the cut file.
  EXPECT_EQ(host.Hits("vanity.json"), 2);
  EXPECT_EQ(log.Count("is damaged; downloading it again"), 1);
  EXPECT_EQ(log.Count("CDN/Vanity"), 0) << "hints are no log lines";
}

TEST_F(CdnTest, ACutFileWithoutAChecksumIsForgottenAndDownloadedAgainWithTheNextPart) {
  {
    Client first(transport, store, dir.path);
    Await(first.cdn.UpdateUrls(Urls()));
  }
  // Without a checksum the cut cannot be noticed on reading. It shows only when the 10 remaining
  // bytes fail to parse as JSON, which is too late for a new download in the same run.
  store.values.erase(CdnSystem::FILE_DIGESTS_KEY);  // a cache written before files had checksums
  std::filesystem::resize_file(FileOf("vanity.json"), 10);
  Client restarted(transport, store, dir.path);
  Await(restarted.cdn.UpdateUrls(Urls()));
  EXPECT_TRUE(restarted.vanityCounts.empty());
  // The entry has to go as well. If it stayed, the next run would read the same cut file from disk
  // again.
  EXPECT_FALSE(StoredMap().count(host.Url("vanity.json")));
  EXPECT_FALSE(restarted.cdn.CurrentUrls()->vanityCatalog) << "put back, so the next part retries";

  // The same client and the same URLs: the catalog is fetched only because its current URL was put
  // back and so differs from the new one.
  Await(restarted.cdn.UpdateUrls(Urls()));
  EXPECT_EQ(restarted.vanityCounts, (std::vector<size_t>{2}));
  EXPECT_EQ(host.Hits("vanity.json"), 2);
}

TEST_F(CdnTest, ACorruptMapStartsEmptyAndForeignNamesAreDropped) {
  store.values[CdnSystem::URL_TO_FILENAME_KEY] = "{\"a\":";
  Client c(transport, store, dir.path);
  EXPECT_TRUE(c.cdn.LoadUrlToFilenameMapping().empty());
  EXPECT_EQ(log.Count("failed to parse"), 1);

  std::string guid = ids::NewGuid();
  files::CreateDirs(dir.path / "CdnSystem" / "Files");
  std::ofstream(dir.path / "CdnSystem" / "Files" / guid) << "kept";
  // `../../secret` seen from `CdnSystem/Files` is exactly this file. Because it exists, `HasFile`
  // can be false only if the entry itself was refused.
  std::ofstream(dir.path / "secret") << "outside";
  store.values[CdnSystem::URL_TO_FILENAME_KEY] =
      ToJson(std::map<std::string, std::string>{{"https://cdn.test/a", "../../secret"}, {"https://cdn.test/b", guid}});
  // A new client, so that the map is loaded from the changed store.
  Client fresh(transport, store, dir.path);
  EXPECT_FALSE(fresh.cdn.HasFile("https://cdn.test/a"));
  EXPECT_TRUE(fresh.cdn.HasFile("https://cdn.test/b"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "forgets its entry for the file \"../../secret\""), 1);
  // The entry with a proper name is kept without a word in the log.
  EXPECT_EQ(log.Count(guid), 0);
  Task<std::string> kept = fresh.cdn.GetText("https://cdn.test/b");
  // Done without a single frame: the text comes from disk, so no request was needed. The file has
  // no stored checksum and is served all the same.
  ASSERT_TRUE(kept.IsDone());
  EXPECT_EQ(kept.Result(), "kept");
}

TEST_F(CdnTest, AServerErrorKeepsThePreviousUrlSoTheNextPartRetries) {
  host.Fail("loca.csv", 503);
  Client c(transport, store, dir.path);
  Await(c.cdn.UpdateUrls(Urls()));
  EXPECT_TRUE(c.cdn.downloadStatus.task().IsDone()) << "the boot goes on";
  EXPECT_TRUE(c.locaTexts.empty());
  EXPECT_EQ(log.Count("CDN download failed: HTTP status 503"), 1);
  // No URL was in place before this run, so the previous value that is kept is an empty one.
  EXPECT_FALSE(c.cdn.CurrentUrls()->loca);
  EXPECT_TRUE(c.rules.Value()) << "the other kinds went on";

  // Replaces the text and clears the 503 in one call.
  host.Put("loca.csv", "key,en\nCdn/Test,Later\n");
  Await(c.cdn.UpdateUrls(Urls()));
  ASSERT_EQ(c.locaTexts.size(), 1u);
  EXPECT_EQ(*c.locaTexts[0], "key,en\nCdn/Test,Later\n");
  // Any status counts as an answer, so the transport does not retry a 503: one request for each of
  // the two updates.
  EXPECT_EQ(host.Hits("loca.csv"), 2);
}

TEST_F(CdnTest, UrlsOtherThanHttpsFailAtOnceWithoutARequest) {
  // Plain http is refused unless the host is loopback. In the last URL `localhost` is only the
  // user name before the `@`; the host is `cdn.test`, so a check of the text's beginning would be
  // fooled.
  for (const char* url :
       {"file:///etc/passwd", "ftp://cdn.test/a", "", "https://", "http://cdn.test/a", "httpx://cdn.test/a",
        "https://cdn.test/a b", "https://cdn.test:80x/a", "http://localhost@cdn.test/a"}) {
    // The function returns the reason for refusing, and an empty string for a URL that may be
    // used.
    EXPECT_NE(RefuseContentUrl(url), "") << url;
    Client c(transport, store, dir.path);
    Task<std::string> read = c.cdn.GetText(url);
    // The task must have failed already, as no frame runs here.
    ASSERT_TRUE(read.IsDone()) << url << " would hang the boot";
    try {
      read.Result();
      ADD_FAILURE() << url;
    } catch (const CdnDownloadFailed& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("CDN download failed: ")) << e.what();
    }
  }
  for (const char* url : {"https://cdn.test/content/ab/loca.csv", "http://localhost/content/x", "http://127.0.0.1:8/x",
                          "http://[::1]:8/x", "https://cdn.test:8443/a?b=c"})
    EXPECT_EQ(RefuseContentUrl(url), "") << url;
  EXPECT_EQ(host.Hits(), 0);
}

TEST_F(CdnTest, ADownloadReportsItsProgressWhileTheBytesArrive) {
  // Sent straight through the transport, without the cache, so the test can watch the request
  // object itself.
  auto request = std::make_shared<CdnHttpRequest>(host.SlowUrl());
  Task<ApiResponse> send = transport.Send(request);
  auto giveUp = std::chrono::steady_clock::now() + 15s;  // only keeps a broken build from hanging
  while (request->Progress() == 0 && !send.IsDone() && std::chrono::steady_clock::now() < giveUp) {
    runtime.Frame(0.016f);
    std::this_thread::sleep_for(1ms);
  }
  // Read before the gate opens. The second half cannot have been sent yet, so the value cannot
  // change to 1 between the two checks.
  float halfway = request->Progress();
  EXPECT_GT(halfway, 0.f) << "the first half has arrived";
  EXPECT_LT(halfway, 1.f) << "the second half is held back";
  host.OpenGate();
  Await(send);
  EXPECT_TRUE(send.Result().IsSuccessful());
  EXPECT_EQ(send.Result().data.size(), ContentHostStub::kSlowSize);
  EXPECT_EQ(request->Progress(), 1.f);
}

TEST_F(CdnTest, OverlappingUpdatesRunInTurnAndTheNewestContentEndsUp) {
  host.Put("loca2.csv", "key,en\nCdn/Test,Second\n");
  Client c(transport, store, dir.path);
  CdnConfigUrls second = Urls();
  second.loca = host.Url("loca2.csv");
  Task<void> a = c.cdn.UpdateUrls(Urls());
  // Issued before any frame has run, so the first update is still under way and this one has to
  // wait its turn.
  Task<void> b = c.cdn.UpdateUrls(second);
  Await(b);
  // Only `b` was awaited. That `a` is done as well shows that the runs did not overtake each
  // other.
  EXPECT_TRUE(a.IsDone());
  ASSERT_EQ(c.locaTexts.size(), 2u);
  EXPECT_EQ(*c.locaTexts.back(), "key,en\nCdn/Test,Second\n");
  EXPECT_EQ(c.cdn.CurrentUrls()->loca, second.loca);
  EXPECT_EQ(c.vanityCounts.size(), 1u) << "the second run found the first's URLs";
}

TEST_F(CdnTest, ClearCacheEmptiesMapAndFolderAndTheNextReadDownloads) {
  Client c(transport, store, dir.path);
  Await(c.cdn.GetText(host.Url("loca.csv")));
  c.cdn.ClearCache();
  EXPECT_EQ(store.values[CdnSystem::URL_TO_FILENAME_KEY], "{}");
  // The folder itself must remain, as `is_empty` throws for a path that does not exist.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path / "CdnSystem" / "Files"));
  Await(c.cdn.GetText(host.Url("loca.csv")));
  EXPECT_EQ(host.Hits("loca.csv"), 2);
}

TEST(CdnProgress, ARetryStartsAgainQuietlyAndOnlyADoubleStartIsAnError) {
  tolva::testing::LogLines log;
  CdnHttpRequest::ProgressData p;
  EXPECT_EQ(p.Progress(), 0);
  p.StartRequest("u");
  auto moved = std::make_shared<HttpProgress>(HttpProgress{0, 0, 50, 100});
  p.Watch(moved);
  // 50 of 100 in the last two fields, with zeros in the first two, reads as a quarter and not as a
  // half.
  EXPECT_FLOAT_EQ(p.Progress(), 0.25f);
  p.EndRequest();
  EXPECT_EQ(p.Progress(), 1);
  p.StartRequest("u");  // the transport's retry after no answer
  // `moved` still holds 50 of 100, so the new start must have let go of the old attempt's
  // counters.
  EXPECT_EQ(p.Progress(), 0) << "a retry has not downloaded anything yet";
  EXPECT_EQ(log.Count("more than once"), 0);
  // This start follows another without an `EndRequest` between them, which is the one order that
  // is logged.
  p.StartRequest("u");
  EXPECT_EQ(log.Count("A web request has been started more than once: u"), 1);
}

TEST(LocaSystemTest, ImportsOverTheBuiltInTermsAndIgnoresAnAbsentText) {
  LocaTables tables;
  // Two terms, of which the download replaces one, so the test can tell merging from replacing the
  // whole table.
  tables.LoadCsv("key,en\nCdn/Test,Built in\nOther,Stays\n");
  Loca::Install(&tables);
  int heard = 0;
  // Added after the built-in load, so `heard` counts only what the imports cause.
  tables.AddLanguageListener([&] { ++heard; });
  LocaSystem system;
  system.UpdateFromCSV(std::nullopt);
  EXPECT_EQ(heard, 0);
  system.UpdateFromCSV("key,en\nCdn/Test,Downloaded\n");
  EXPECT_EQ(tables.Translate("Cdn/Test"), "Downloaded");
  EXPECT_EQ(tables.Translate("Other"), "Stays");
  EXPECT_EQ(heard, 1) << "labels on screen follow";
  EXPECT_THROW(system.UpdateFromCSV("Key,Type\n"), std::runtime_error);
  // `tables` is local to this test, so the global pointer to it has to be cleared before it goes
  // out of scope.
  Loca::Install(nullptr);
}

}  // namespace
