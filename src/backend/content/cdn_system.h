#pragma once
// The content cache: the files that the game state's "cdn" part names (localisation, catalogues, banners, shop,
// loot-box tables, the six rule tables), downloaded once, kept in the data folder under random names, and handed
// on to the systems that use them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api.h"
#include "backend/content/reward_icons.h"
#include "backend/transport.h"
#include "engine/core/task.h"
#include "engine/gfx/image.h"
#include "framework/basic_payloads.h"
#include "framework/feature_flags.h"
#include "framework/initializable.h"
#include "framework/variables.h"
#include "model/vars/banners.h"
#include "model/vars/items.h"
#include "model/vars/shop.h"
#include "rules/catalogue.h"

TOLVA_PAYLOAD_ALIASES(IAlgorithmSettings, ::tolva::RecordPayload<const ::tolva::rules::IAlgorithmSettings>,
                      ::tolva::policy::Pass, ::tolva::policy::Pass)

namespace tolva::backend {

using model::Str;

/// The URL of each content kind, as the "cdn" part of a game state names them; any may be absent.
struct CdnConfigUrls {
  Str banners, shop, loca, vanityCatalog, showcaseCatalog, showcaseFrontend, gearFrontend, vanityFrontend;
  Str matchPowerPlayVariants, matchStandardPlayVariants, matchChampions, matchXpFromKills, matchTactics, matchPlays;
  void Describe(Fields& f);
  /// The kinds of a "cdn" part; members it lacks are absent, unknown members are ignored.
  static CdnConfigUrls FromDict(const model::Dict<std::string>& cdn);
  friend bool operator==(const CdnConfigUrls&, const CdnConfigUrls&) = default;
};

/// A content download that failed or was refused. `what()` starts with "CDN download failed: ".
class CdnDownloadFailed : public std::runtime_error {
 public:
  CdnDownloadFailed(std::string url, const std::string& reason);
  const std::string& Url() const { return url_; }

 private:
  std::string url_;
};

/// Why a content URL may not be fetched, or "" when it may: "https://" with a host, or "http://" to this
/// machine (localhost, 127.x.x.x, [::1]). Spaces and control characters are refused anywhere.
std::string RefuseContentUrl(std::string_view url);
/// Whether the URL's host is this machine.
bool IsLoopbackUrl(std::string_view url);

/// One content download: a GET of one URL that never blocks input.
class CdnHttpRequest : public IHttpRequest {
 public:
  /// The progress of the attempt in flight.
  class ProgressData {
   public:
    /// Makes `url`'s attempt current. A start while another attempt is still current is an error in the log; a
    /// start after an ended attempt (a retry) is the normal road and begins again at 0.
    void StartRequest(const std::string& url);
    void EndRequest();
    void Watch(std::shared_ptr<const HttpProgress> progress) { progress_ = std::move(progress); }
    /// 1 once ended; 0 while nothing is current; else the mean of the upload and download fractions.
    float Progress() const;

   private:
    bool current_ = false;
    bool completed_ = false;
    std::shared_ptr<const HttpProgress> progress_;
  };

  CdnHttpRequest(std::string url, std::string unixSocket = "") : _url(std::move(url)), socket_(std::move(unixSocket)) {}
  std::string Name() const override { return "CdnHttpRequest"; }
  bool IsBlockingInput() const override { return false; }
  HttpRequestTimings& Timings() override { return _timings; }
  HttpRequest GetWebRequest() override;
  void WebRequestHasBeenDisposed() override { _progressData.EndRequest(); }
  void WatchProgress(std::shared_ptr<const HttpProgress> progress) override {
    _progressData.Watch(std::move(progress));
  }
  void ProcessResponse(const ApiResponse&) override {}
  float Progress() const { return _progressData.Progress(); }

 private:
  HttpRequestTimings _timings;
  ProgressData _progressData;
  std::string _url;
  std::string socket_;
};

/// A decoded picture from the content host.
using Texture = std::shared_ptr<const Bitmap>;

/// Thrown for cached bytes that are no picture: "Can't parse image " + URL.
class ImageFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The content cache. Files live in `<data>/CdnSystem/Files/` under random GUID names; the URL-to-file map is
/// kept in the settings store under `URL_TO_FILENAME_KEY`. Updates run one after another, in the order the
/// game states arrived. A kind whose download or reading fails keeps its previous content and is tried again with
/// the next "cdn" part; a cached file that does not read is forgotten, so that it is downloaded again.
class CdnSystem : public ContentDownloadStatus {
 public:
  static constexpr const char* SETTINGS_PREFIX = "Tolva/CdnSystem/";
  static constexpr const char* URL_TO_FILENAME_KEY = "Tolva/CdnSystem/UrlToFilename";
  /// Size and checksum of every file this cache wrote, by file name: a file damaged on disk is downloaded again.
  static constexpr const char* FILE_DIGESTS_KEY = "Tolva/CdnSystem/FileDigests";

  /// For content: the runtime's transport, the installed settings store and the data folder.
  CdnSystem() = default;
  CdnSystem(HttpRequestSystem& http, ISettingsStore& settings, std::filesystem::path dataDir);
  void Describe(Fields& f) override;

  /// Prepares the files folder (again after a failure) and, once a run, the map and the current URLs.
  void Init();
  bool HasFile(const std::string& url);
  std::filesystem::path GetLocalFilePath(const std::string& fileName) const { return FilesDir() / fileName; }
  /// Served from the cache; downloaded first when the URL is not cached.
  Task<std::string> GetText(std::string url);
  template <class T>
  Task<model::Ptr<T>> GetJson(std::string url);
  Task<Texture> GetTexture(std::string url);
  /// Downloads into a new file and records it; the file name.
  Task<std::string> DownloadFile(std::string url);

  /// Starts an update behind the ones already running and returns at once.
  void UpdateUrlsInBackground(CdnConfigUrls urls);
  /// The update, after every earlier one has ended: the nine steps in order.
  Task<void> UpdateUrls(CdnConfigUrls urls);
  /// Offers this cache to the API client's game-state application.
  void ConnectTo(TolvaAPI& api);

  std::map<std::string, std::string> LoadUrlToFilenameMapping();
  void SaveUrlToFilenameMapping(const std::map<std::string, std::string>& map);
  /// Forgets every file; the content already handed on stays in use.
  void ClearCache();

  /// Completes once the first update of the run has ended, whatever became of its steps.
  Task<void> DownloadStatus() override;
  float DownloadProgress() override { return downloadProgress; }
  std::string DownloadLoadingHint() override { return downloadLoadingHint; }
  /// Takes the game state's "cdn" part from the linked API client while enabled.
  void OnEnable() override;
  void OnDisable() override;
  /// The URLs handed on last; none before the first Init.
  const std::optional<CdnConfigUrls>& CurrentUrls() const { return _currentUrls; }

  Completion<bool> downloadStatus;
  float downloadProgress = 0;
  std::string downloadLoadingHint;
  /// Sends content URLs on this machine through this socket (the bundled server's); else the API client's.
  std::string unixSocket;

 private:
  using Field = Str CdnConfigUrls::*;
  Task<void> RunAfter(Task<void> previous, CdnConfigUrls urls);
  Task<void> Run(CdnConfigUrls urls);
  Task<void> UpdateLoca(Str url);
  Task<void> UpdateGearLootboxes(Str url);
  Task<void> UpdateShowcaseLootboxes(Str url);
  Task<void> UpdateVanityLootboxes(Str url);
  Task<void> UpdateVanityItem(Str url);
  Task<void> UpdateShowcaseItem(Str url);
  Task<void> UpdateBanners(Str url);
  Task<void> UpdateShop(Str url);
  Task<void> UpdateAlgorithSettings(CdnConfigUrls urls);
  void ConvertBannerDates(model::LiveOpsBanners& banners);
  /// Steps 1-3 of every update step: true when the URL is new (and now current).
  bool BeginStep(const char* hint, Field field, const Str& url);
  /// Logs a failed step, forgets the files it read and puts the previous URLs back for a retry.
  void FailStep(std::exception_ptr failure, const std::vector<std::pair<Field, Str>>& previous,
                const CdnConfigUrls& attempted);
  void Forget(const std::string& url);
  /// The cached bytes of a URL, downloaded first when absent or when they no longer match what was written.
  Task<std::string> ReadCached(std::string url);
  std::map<std::string, std::string>& Digests();
  std::filesystem::path FilesDir() const;
  std::map<std::string, std::string>& Map();
  HttpRequestSystem& Transport();
  ISettingsStore& Store();
  std::string SocketFor(const std::string& url);

  template <class T>
  Task<void> JsonStep(const char* hint, Field field, Str url, void (CdnSystem::*handOn)(const model::Ptr<T>&),
                      bool raiseWhenAbsent);
  void HandGearLootboxes(const model::Ptr<LootboxConfig>& c);
  void HandShowcaseLootboxes(const model::Ptr<LootboxConfig>& c);
  void HandVanityLootboxes(const model::Ptr<LootboxConfig>& c);
  void HandVanityCatalog(const model::Ptr<model::VanityCatalog>& c);
  void HandShowcaseCatalog(const model::Ptr<model::ShowcaseCatalog>& c);
  void HandBanners(const model::Ptr<model::LiveOpsBanners>& b);
  void HandShop(const model::Ptr<model::DynamicShopItems>& s);

 public:
  // Links set by content; an unset one whose type has exactly one asset finds it.
  Handle<LiveOpsBannersEvent> _remoteLiveOpsBannersChangedEvent;
  Handle<ShowcaseItemListEvent> _showcaseItemsListChangedEvent;
  Handle<VanityItemListEvent> _vanityItemsListChangedEvent;
  Handle<DynamicShopItemsEvent> _remoteShopItemsChangedEvent;
  Handle<StringEvent> _remoteLocaChangedEvent;
  Handle<IAlgorithmSettingsGlobalVariable> _algorithmSettings;
  Handle<TolvaAPI> _tolvaAPI;

 private:
  std::optional<std::map<std::string, std::string>> _urlToFilename;
  std::optional<std::map<std::string, std::string>> _fileDigests;
  std::optional<CdnConfigUrls> _currentUrls;
  HttpRequestSystem* http_ = nullptr;
  ISettingsStore* settings_ = nullptr;
  std::filesystem::path dataDir_;
  bool folderReady_ = false;
  Task<void> lastUpdate_;
};

/// The ids of the content storage buckets by environment.
class CloudBucketConfig : public Asset {
 public:
  void Describe(Fields& f) override { f("androidBucketURLs", androidBucketURLs)("iOSBucketURLs", iOSBucketURLs); }
  /// The bucket of `environment`; throws std::out_of_range for an environment the table lacks.
  const std::string& GetBucketID(const std::string& environment) const { return androidBucketURLs.at(environment); }
  std::map<std::string, std::string> androidBucketURLs, iOSBucketURLs;
};

/// Applies the downloaded localisation table over the built-in terms.
class LocaSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Imports the table into the localisation in use, replacing the texts of terms it already has; labels on
  /// screen follow. An absent text does nothing; a malformed one throws.
  void UpdateFromCSV(const std::optional<std::string>& locaCSV);
};

template <class T>
Task<model::Ptr<T>> CdnSystem::GetJson(std::string url) {
  std::string text = co_await GetText(url);
  co_return model::ReadRecord<T>(text);
}

}  // namespace tolva::backend
