/*
 * Downloads content files by URL, keeps them in a cache folder and passes their contents to the
 * game's listeners. New URLs arrive through a state hook, and updates are chained so that one run
 * finishes before the next begins. A run goes through its steps in order; each compares its URL
 * with the current one, reads the file through the cache and hands on the result. The cache is a
 * map from URL to file name plus a checksum for each name, both kept in the settings store. A
 * failed step forgets its cached files and puts the old URL back, so the next update tries again.
 */
#include "backend/content/cdn_system.h"

#include <fmt/format.h>

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/registry.h"
#include "engine/services/files.h"
#include "engine/services/ids.h"
#include "engine/services/json.h"
#include "framework/loca.h"

namespace tolva::backend {

namespace {

// Compares without regard to case. The IPv6 form is matched with its brackets, as HostOf returns
// it.
bool IsLoopbackHost(std::string_view host) {
  std::string h(host);
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
  for (auto& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return h == "localhost" || h.starts_with("127.") || h == "[::1]";
}

/// The host of an "http://" or "https://" URL (after any user part), or "" when there is none.
std::string_view HostOf(std::string_view url) {
  // Cuts from the outside in: the path, query and fragment go first, then the user part up to the
  // last @, then the port. From "user@h:8080/a" after the scheme this leaves "user@h:8080", then
  // "h:8080", then "h".
  size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view authority = url.substr(start + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  // A bracketed IPv6 host holds colons itself, so it ends at its bracket. If the bracket is never
  // closed, find gives npos, npos + 1 wraps to 0 and the result is empty, which RefuseContentUrl
  // reports as no host.
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

/// "" or why the part after the host is no port.
bool PortIsWellFormed(std::string_view url, std::string_view host) {
  size_t after = url.find(host, url.find("://") + 3) + host.size();
  // No colon right after the host means that no port was given, which is fine.
  if (after >= url.size() || url[after] != ':') return true;
  size_t end = url.find_first_of("/?#", after);
  // With the colon at index 9 and the next slash at 14, the count is 14 - 9 - 1 = 4, enough for
  // "8080". Without a path, npos takes the rest of the URL.
  std::string_view port = url.substr(after + 1, end == std::string_view::npos ? end : end - after - 1);
  // A colon with nothing after it is refused, as is anything longer than five characters.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

template <class T>
void RaiseList(Handle<T>& event, const auto& value) {
  // The event object is held by a handle; when none is assigned or it is gone, the value is
  // dropped quietly.
  if (T* e = event.get()) e->Invoke(value);
}

}  // namespace

// ---- URLs ----------------------------------------------------------------------------------------------------------

void CdnConfigUrls::Describe(Fields& f) {
  // These names are the keys that FromDict matches, so renaming one cuts its URL off from the
  // incoming dictionary.
  f("banners", banners)("shop", shop)("loca", loca)("vanityCatalog", vanityCatalog)("showcaseCatalog", showcaseCatalog);
  f("showcaseFrontend", showcaseFrontend)("gearFrontend", gearFrontend)("vanityFrontend", vanityFrontend);
  f("matchPowerPlayVariants", matchPowerPlayVariants)("matchStandardPlayVariants", matchStandardPlayVariants);
  f("matchChampions", matchChampions)("matchXpFromKills", matchXpFromKills)("matchTactics", matchTactics);
  f("matchPlays", matchPlays);
}

// Goes through JSON so that Describe alone decides which key fills which field. A null dictionary
// gives a record with every URL absent.
CdnConfigUrls CdnConfigUrls::FromDict(const model::Dict<std::string>& cdn) {
  CdnConfigUrls urls;
  if (!cdn) return urls;
  FromJson(ToJson(*cdn), urls);
  return urls;
}

// The base class is built before the members, so the message still reads the URL before url_ takes
// it by move.
CdnDownloadFailed::CdnDownloadFailed(std::string url, const std::string& reason)
    : std::runtime_error("CDN download failed: " + reason + " (" + url + ")"), url_(std::move(url)) {}

// Returns an empty string when the URL may be fetched, otherwise the reason it may not. The scheme
// is compared as written, in lower case.
std::string RefuseContentUrl(std::string_view url) {
  // Checked over the whole URL before it is taken apart. The unsigned type keeps bytes above 0x7f
  // from turning negative and being counted as control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return "the URL holds a space or a control character";
  bool https = url.starts_with("https://"), http = url.starts_with("http://");
  if (!https && !http) return "only https URLs are fetched";
  std::string_view host = HostOf(url);
  if (host.empty() || host == "[]") return "the URL names no host";
  if (!PortIsWellFormed(url, host)) return "the URL's port is malformed";
  if (http && !IsLoopbackHost(host)) return "plain http is only fetched from this machine";
  return "";
}

bool IsLoopbackUrl(std::string_view url) { return IsLoopbackHost(HostOf(url)); }

// ---- the request ---------------------------------------------------------------------------------------------------

void CdnHttpRequest::ProgressData::StartRequest(const std::string& url) {
  // A second start is logged but not stopped: the progress simply begins again from nothing.
  if (current_) log::Error("A web request has been started more than once: " + url);
  current_ = true;
  completed_ = false;
  progress_.reset();
}

void CdnHttpRequest::ProgressData::EndRequest() {
  current_ = false;
  completed_ = true;
}

// The mean of the upload and download shares. A total of zero counts as no progress, so a request
// that uploads nothing and has 50 of 100 bytes down gives 0.25; the value becomes 1 when
// EndRequest is called.
float CdnHttpRequest::ProgressData::Progress() const {
  if (completed_) return 1;
  if (!current_ || !progress_) return 0;
  auto part = [](uint64_t done, uint64_t total) { return total ? static_cast<float>(done) / total : 0.f; };
  return (part(progress_->uploaded, progress_->uploadTotal) + part(progress_->downloaded, progress_->downloadTotal)) *
         0.5f;
}

// Building the request also marks it as started, so this is to be called once per send.
HttpRequest CdnHttpRequest::GetWebRequest() {
  HttpRequest r;
  r.method = HttpMethod::Get;
  r.url = _url;
  r.unixSocket = socket_;
  _progressData.StartRequest(_url);
  return r;
}

// ---- the cache -----------------------------------------------------------------------------------------------------

CdnSystem::CdnSystem(HttpRequestSystem& http, ISettingsStore& settings, std::filesystem::path dataDir)
    : http_(&http), settings_(&settings), dataDir_(std::move(dataDir)) {}

void CdnSystem::Describe(Fields& f) {
  f("_remoteLiveOpsBannersChangedEvent", _remoteLiveOpsBannersChangedEvent);
  f("_showcaseItemsListChangedEvent", _showcaseItemsListChangedEvent);
  f("_vanityItemsListChangedEvent", _vanityItemsListChangedEvent);
  f("_remoteShopItemsChangedEvent", _remoteShopItemsChangedEvent)("_remoteLocaChangedEvent", _remoteLocaChangedEvent);
  f("_algorithmSettings", _algorithmSettings)("_tolvaAPI", _tolvaAPI);
  f.Op("ClearCache", &CdnSystem::ClearCache);
}

// A transport given to the constructor is used as it is; otherwise the runtime's is looked up on
// first use and remembered.
HttpRequestSystem& CdnSystem::Transport() {
  if (!http_) http_ = &Runtime::Current().Service<BackendTransport>().requests;
  return *http_;
}

ISettingsStore& CdnSystem::Store() { return settings_ ? *settings_ : SettingsStore(); }

std::filesystem::path CdnSystem::FilesDir() const {
  return (dataDir_.empty() ? files::DataDir() : dataDir_) / "CdnSystem" / "Files";
}

// Only loopback URLs may go through a Unix socket. The socket set on this object wins over the one
// from the API's environment, and an empty result means an ordinary connection.
std::string CdnSystem::SocketFor(const std::string& url) {
  if (!IsLoopbackUrl(url)) return "";
  if (!unixSocket.empty()) return unixSocket;
  return _tolvaAPI ? _tolvaAPI->Environment().unixSocket : "";
}

// Can be called again at any time, as each part is set up only while it is missing. If the folder
// cannot be made, folderReady_ stays false and the next call tries again.
void CdnSystem::Init() {
  if (!folderReady_) {
    try {
      files::CreateDirs(FilesDir());
      folderReady_ = true;
    } catch (const std::exception& e) {
      log::Exception(e, "creating the content cache's folder");
    }
  }
  if (!_urlToFilename) _urlToFilename = LoadUrlToFilenameMapping();
  // BeginStep and the update steps dereference _currentUrls without a check, so Init has to run
  // before them.
  if (!_currentUrls) _currentUrls = CdnConfigUrls{};
}

std::map<std::string, std::string>& CdnSystem::Map() {
  if (!_urlToFilename) _urlToFilename = LoadUrlToFilenameMapping();
  return *_urlToFilename;
}

// An empty or unreadable entry gives an empty map, which costs no more than fresh downloads.
std::map<std::string, std::string> CdnSystem::LoadUrlToFilenameMapping() {
  std::map<std::string, std::string> map;
  std::string stored = Store().GetString(URL_TO_FILENAME_KEY);
  if (stored.empty()) return map;
  try {
    FromJson(stored, map);
  } catch (const JsonError& e) {
    log::Error("The URL map of the content cache in the settings store failed to parse");
    log::Exception(e, "reading the content cache's URL map");
    return {};
  }
  // A damaged or edited store must not point outside the cache folder: only names this cache gives are kept.
  std::erase_if(map, [](auto& entry) {
    if (entry.second.size() == 36 && ids::IsGuid(entry.second)) return false;
    log::Warn("The content cache forgets its entry for the file \"" + entry.second +
              "\": the cache does not give such names");
    return true;
  });
  return map;
}

void CdnSystem::SaveUrlToFilenameMapping(const std::map<std::string, std::string>& map) {
  // SetString alone does not end the write here: Save follows, and it also covers checksums set
  // just before by the callers.
  Store().SetString(URL_TO_FILENAME_KEY, ToJson(map, {.compact = true}));
  Store().Save();
}

// Both the entry and the file must be there, so a file deleted from the folder counts as not
// cached.
bool CdnSystem::HasFile(const std::string& url) {
  auto& map = Map();
  auto it = map.find(url);
  return it != map.end() && files::Exists(GetLocalFilePath(it->second));
}

void CdnSystem::Forget(const std::string& url) {
  auto it = Map().find(url);
  if (it == Map().end()) return;
  // The checksum goes first because its key is the file name held by the map entry, which is
  // erased next.
  if (Digests().erase(it->second)) Store().SetString(FILE_DIGESTS_KEY, ToJson(Digests(), {.compact = true}));
  Map().erase(it);
  SaveUrlToFilenameMapping(Map());
}

namespace {

/// Size and a 64-bit FNV-1a checksum: enough to notice a file cut or overwritten on disk.
std::string Digest(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  // A file of three bytes gives "3:" and sixteen hex digits. Changing this format or the hash
  // makes the stored checksums disagree, and the cached files would then be taken as damaged and
  // downloaded again.
  return fmt::format("{}:{:016x}", bytes.size(), h);
}

}  // namespace

std::map<std::string, std::string>& CdnSystem::Digests() {
  if (!_fileDigests) {
    // Created before parsing, so the store is read once even when its contents are unreadable.
    _fileDigests.emplace();
    std::string stored = Store().GetString(FILE_DIGESTS_KEY);
    try {
      if (!stored.empty()) FromJson(stored, *_fileDigests);
    } catch (const JsonError& e) {
      log::Exception(e, "reading the content cache's file checksums");  // files without one are trusted
      // A parse that fails midway may have left some entries behind; they are dropped too.
      _fileDigests->clear();
    }
  }
  return *_fileDigests;
}

// Returns the file's bytes, downloading them first if needed, and checks them against the stored
// checksum. There are at most two rounds: a mismatch in the first forgets the file and downloads
// it anew, a mismatch in the second throws.
Task<std::string> CdnSystem::ReadCached(std::string url) {
  for (int attempt = 0;; ++attempt) {
    if (!HasFile(url)) co_await DownloadFile(url);
    auto it = Map().find(url);  // found again: the map may have changed during the download
    if (it == Map().end()) throw CdnDownloadFailed(url, "the file was forgotten while it downloaded");
    std::string bytes = files::ReadBytes(GetLocalFilePath(it->second));
    auto digest = Digests().find(it->second);
    if (digest == Digests().end() || digest->second == Digest(bytes)) co_return bytes;
    log::Warn("The cached file of " + url + " is damaged; downloading it again");
    // Forgotten before the throw below, so a bad entry does not stay in the map in either case.
    Forget(url);
    if (attempt > 0) throw CdnDownloadFailed(url, "the file does not read back as it was written");
  }
}

// Fetches the URL, stores the body under a new name and returns that name. Refused URLs and
// unsuccessful responses throw CdnDownloadFailed, and then neither the map nor the checksums
// change.
Task<std::string> CdnSystem::DownloadFile(std::string url) {
  if (std::string why = RefuseContentUrl(url); !why.empty()) throw CdnDownloadFailed(url, why);
  auto request = std::make_shared<CdnHttpRequest>(url, SocketFor(url));
  Task<ApiResponse> send = Transport().Send(request);
  // Polls once per frame instead of awaiting the send, so that downloadProgress can be refreshed
  // while it runs.
  while (!send.IsDone()) {
    downloadProgress = request->Progress();
    co_await wait::EndOfFrame{};
  }
  ApiResponse response = send.Result();
  if (!response.IsSuccessful())
    throw CdnDownloadFailed(url,
                            response.error.empty() ? fmt::format("HTTP {}", response.responseCode) : response.error);
  std::string name = ids::NewGuid();
  // A crash must never leave the map pointing at a cut file: the file is whole on disk before the map names it.
  files::WriteAtomic(GetLocalFilePath(name), response.data);
  // The checksum is recorded before the map names the file, since ReadCached accepts a file
  // without one unchecked. The Save inside SaveUrlToFilenameMapping covers both settings.
  Digests()[name] = Digest(response.data);
  Store().SetString(FILE_DIGESTS_KEY, ToJson(Digests(), {.compact = true}));
  Map()[url] = name;
  SaveUrlToFilenameMapping(Map());
  co_return name;
}

Task<std::string> CdnSystem::GetText(std::string url) {
  Init();
  std::string text = co_await ReadCached(std::move(url));
  // Removed only after ReadCached has compared checksums, which are taken over the bytes as
  // downloaded, mark included.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // as text files are read everywhere
  co_return text;
}

Task<Texture> CdnSystem::GetTexture(std::string url) {
  Init();
  // The URL is copied and not moved, because it is needed again below when decoding fails.
  std::string bytes = co_await ReadCached(url);
  auto bitmap = DecodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!bitmap) {
    // The checksum cannot catch this case: the bytes are just as they were downloaded but are no
    // image, so the entry has to be dropped by hand.
    Forget(url);  // the next read downloads it again
    throw ImageFormatError("Can't parse image " + url);
  }
  co_return std::make_shared<const Bitmap>(std::move(*bitmap));
}

void CdnSystem::ClearCache() {
  Init();
  log::Info("Clearing CDN Cache");
  Map().clear();
  Digests().clear();
  Store().SetString(FILE_DIGESTS_KEY, "");
  // Writes the emptied map and saves the store, which also carries the cleared checksums set one
  // line earlier.
  SaveUrlToFilenameMapping(Map());
  files::RemoveAll(FilesDir());
  // The folder has just been removed; without this reset the Init below would skip creating it,
  // and the next download would have nowhere to write.
  folderReady_ = false;
  Init();
}

// ---- updates -------------------------------------------------------------------------------------------------------

namespace {
// Joins the two ends: the state part below calls this hook with the new addresses, and ConnectTo
// installs the handler that receives them.
constexpr StateHook<void(const model::Dict<std::string>&)> kCdnUrlsHook{"cdnUrls"};
// The content addresses, last.
const StatePart<model::Dict<std::string>> kCdn{
    "cdn", {.phase = StatePhase::Addresses}, [](auto& cdn, StateApply& a) { a.Call(kCdnUrlsHook, cdn); }};
}  // namespace

void CdnSystem::ConnectTo(TolvaAPI& api) {
  // The handler captures this, so OnDisable must take it out again before this object goes away.
  api.receivers.Hook(kCdnUrlsHook, std::function([this](const model::Dict<std::string>& cdn) {
                       UpdateUrlsInBackground(CdnConfigUrls::FromDict(cdn));
                     }));
}

void CdnSystem::OnEnable() {
  if (_tolvaAPI) ConnectTo(*_tolvaAPI);
}

void CdnSystem::OnDisable() {
  // An empty function replaces the handler, and address changes no longer reach this object.
  if (_tolvaAPI) _tolvaAPI->receivers.Hook(kCdnUrlsHook, {});
}

Task<void> CdnSystem::DownloadStatus() { co_await downloadStatus.task(); }

// The returned task is dropped on purpose: lastUpdate_ keeps it, and Run logs its own failures.
void CdnSystem::UpdateUrlsInBackground(CdnConfigUrls urls) { UpdateUrls(std::move(urls)); }

// Each update is chained behind the one before, so two runs never change _currentUrls in turns.
// The returned task ends when this update's own run does.
Task<void> CdnSystem::UpdateUrls(CdnConfigUrls urls) {
  lastUpdate_ = RunAfter(lastUpdate_, std::move(urls));
  return lastUpdate_;
}

Task<void> CdnSystem::RunAfter(Task<void> previous, CdnConfigUrls urls) {
  if (previous.Valid() && !previous.IsDone()) {
    try {
      co_await previous;
    } catch (const std::exception&) {
      // the earlier run has logged its own trouble
    }
  }
  // Lets go of the finished task, so a long chain of updates does not keep each earlier one alive
  // through the next.
  previous = {};
  co_await Run(std::move(urls));
}

// The steps run one after another, and a failed download or parse is handled inside its step, so
// the later steps still run. The outer catch takes what escapes them, such as a failing Init or a
// listener that throws when told of an absent URL.
Task<void> CdnSystem::Run(CdnConfigUrls urls) {
  try {
    Init();
    co_await UpdateLoca(urls.loca);
    co_await UpdateGearLootboxes(urls.gearFrontend);
    co_await UpdateShowcaseLootboxes(urls.showcaseFrontend);
    co_await UpdateVanityLootboxes(urls.vanityFrontend);
    co_await UpdateVanityItem(urls.vanityCatalog);
    co_await UpdateShowcaseItem(urls.showcaseCatalog);
    co_await UpdateBanners(urls.banners);
    co_await UpdateShop(urls.shop);
    co_await UpdateAlgorithSettings(urls);
  } catch (const std::exception& e) {
    log::Exception(e, "updating the downloaded content");
  }
  // Reached after a failure too, so whoever waits in DownloadStatus is let go even when some
  // content could not be updated.
  downloadProgress = 1;
  downloadStatus.SetResult(true);
}

// Returns false when the URL has not changed and the step has nothing to do. Otherwise the new URL
// is recorded before its download has succeeded, which is why a failing step must go through
// FailStep.
bool CdnSystem::BeginStep(const char* hint, Field field, const Str& url) {
  downloadLoadingHint = hint;
  if ((*_currentUrls).*field == url) return false;
  (*_currentUrls).*field = url;
  return true;
}

// Undoes BeginStep. If the URL was A and the download of B failed, B's cached file is forgotten
// and A becomes current again, so a later update with B differs from A and is tried once more.
void CdnSystem::FailStep(std::exception_ptr failure, const std::vector<std::pair<Field, Str>>& previous,
                         const CdnConfigUrls& attempted) {
  log::Exception(failure, "updating downloaded content");
  for (auto& [field, old] : previous) {
    const Str& tried = attempted.*field;
    if (!tried) continue;  // an absent URL is no passing trouble: nothing to retry
    Forget(*tried);        // a cut or foreign file is downloaded again
    // Puts the old URL back only where the tried one is still current, so a value set by something
    // else in the meantime is kept.
    if ((*_currentUrls).*field == tried) (*_currentUrls).*field = old;
  }
}

Task<void> CdnSystem::UpdateLoca(Str url) {
  // Read before BeginStep, which overwrites it.
  Str previous = _currentUrls->loca;
  if (!BeginStep("CDN/Loca", &CdnConfigUrls::loca, url)) co_return;
  // An absent URL is still announced, as an empty optional, so listeners can tell it from an empty
  // text.
  if (!url) co_return RaiseList(_remoteLocaChangedEvent, std::optional<std::string>());
  std::exception_ptr failure;
  try {
    // Both the download and the listeners' work lie inside the try, so text that a listener
    // rejects by throwing is forgotten and fetched again as well.
    std::string text = co_await GetText(*url);
    RaiseList(_remoteLocaChangedEvent, std::optional<std::string>(std::move(text)));
  } catch (...) {
    failure = std::current_exception();
  }
  CdnConfigUrls attempted;
  attempted.loca = url;
  if (failure) FailStep(failure, {{&CdnConfigUrls::loca, previous}}, attempted);
}

// The common course of the steps that read one JSON document: compare the URL, download, parse,
// and give the record to handOn. raiseWhenAbsent decides what a URL that has disappeared means:
// true passes null on, false treats it as a failure and logs it.
template <class T>
Task<void> CdnSystem::JsonStep(const char* hint, Field field, Str url, void (CdnSystem::*handOn)(const model::Ptr<T>&),
                               bool raiseWhenAbsent) {
  Str previous = (*_currentUrls).*field;
  if (!BeginStep(hint, field, url)) co_return;
  // Reached only when a URL was there before and is now gone; if it was absent all along,
  // BeginStep has already returned false.
  if (!url && raiseWhenAbsent) co_return (this->*handOn)(nullptr);
  std::exception_ptr failure;
  try {
    // FailStep does not restore the old URL in this case, so the missing one is logged once and
    // not again at each update.
    if (!url) throw std::invalid_argument(std::string("no URL for ") + hint);
    model::Ptr<T> record = co_await GetJson<T>(*url);
    (this->*handOn)(record);
  } catch (...) {
    failure = std::current_exception();
  }
  CdnConfigUrls attempted;
  attempted.*field = url;
  if (failure) FailStep(failure, {{field, previous}}, attempted);
}

// The lootbox records go to RewardIconAddressUtil directly instead of being raised through an
// event.
void CdnSystem::HandGearLootboxes(const model::Ptr<LootboxConfig>& c) { RewardIconAddressUtil::SetGearLootboxes(c); }
void CdnSystem::HandShowcaseLootboxes(const model::Ptr<LootboxConfig>& c) {
  RewardIconAddressUtil::SetShowcaseLootboxes(c);
}
void CdnSystem::HandVanityLootboxes(const model::Ptr<LootboxConfig>& c) {
  RewardIconAddressUtil::SetVanityLootboxes(c);
}
void CdnSystem::HandVanityCatalog(const model::Ptr<model::VanityCatalog>& c) {
  // c is null when the catalogue's URL was withdrawn; listeners then receive null in place of the
  // list.
  RaiseList(_vanityItemsListChangedEvent, c ? c->playerVanityItems : nullptr);
}
void CdnSystem::HandShowcaseCatalog(const model::Ptr<model::ShowcaseCatalog>& c) {
  RaiseList(_showcaseItemsListChangedEvent, c ? c->showcaseItems : nullptr);
}
void CdnSystem::HandBanners(const model::Ptr<model::LiveOpsBanners>& b) {
  // Done before the event is raised, so listeners find the local dates filled in. If the
  // conversion throws, they hear nothing and JsonStep counts the step as failed.
  if (b) ConvertBannerDates(*b);
  RaiseList(_remoteLiveOpsBannersChangedEvent, b);
}
void CdnSystem::HandShop(const model::Ptr<model::DynamicShopItems>& s) { RaiseList(_remoteShopItemsChangedEvent, s); }

// The three lootbox steps pass false: without a URL they log a failure and leave the configuration
// handed on earlier in place.
Task<void> CdnSystem::UpdateGearLootboxes(Str url) {
  return JsonStep<LootboxConfig>("CDN/GearLootbox", &CdnConfigUrls::gearFrontend, url, &CdnSystem::HandGearLootboxes,
                                 false);
}
Task<void> CdnSystem::UpdateShowcaseLootboxes(Str url) {
  return JsonStep<LootboxConfig>("CDN/ShowcaseLootbox", &CdnConfigUrls::showcaseFrontend, url,
                                 &CdnSystem::HandShowcaseLootboxes, false);
}
Task<void> CdnSystem::UpdateVanityLootboxes(Str url) {
  return JsonStep<LootboxConfig>("CDN/VanityLootbox", &CdnConfigUrls::vanityFrontend, url,
                                 &CdnSystem::HandVanityLootboxes, false);
}
// From here on the JSON steps pass true, so listeners are told with null when the document is
// withdrawn.
Task<void> CdnSystem::UpdateVanityItem(Str url) {
  return JsonStep<model::VanityCatalog>("CDN/Vanity", &CdnConfigUrls::vanityCatalog, url, &CdnSystem::HandVanityCatalog,
                                        true);
}
Task<void> CdnSystem::UpdateShowcaseItem(Str url) {
  return JsonStep<model::ShowcaseCatalog>("CDN/Showcase", &CdnConfigUrls::showcaseCatalog, url,
                                          &CdnSystem::HandShowcaseCatalog, true);
}
Task<void> CdnSystem::UpdateBanners(Str url) {
  return JsonStep<model::LiveOpsBanners>("CDN/Banners", &CdnConfigUrls::banners, url, &CdnSystem::HandBanners, true);
}
Task<void> CdnSystem::UpdateShop(Str url) {
  return JsonStep<model::DynamicShopItems>("CDN/Shop", &CdnConfigUrls::shop, url, &CdnSystem::HandShop, true);
}

void CdnSystem::ConvertBannerDates(model::LiveOpsBanners& banners) {
  downloadLoadingHint = "CDN/BannerDates";
  // A document without a list is an error, unlike an empty list, which goes through with nothing
  // to convert.
  if (!banners.banners) throw std::runtime_error("the banners document holds no banners");
  for (auto& banner : *banners.banners) {
    if (!banner) continue;
    banner->startDateDateTime = model::TimestampToLocal(banner->startDate);
    banner->endDateDateTime = model::TimestampToLocal(banner->endDate);
  }
}

// The six rules tables are one unit, because the loader needs all of them together. If one URL
// changes, all six are read again, the unchanged ones from the cache as long as their files are
// intact.
Task<void> CdnSystem::UpdateAlgorithSettings(CdnConfigUrls urls) {
  static const Field kRules[] = {&CdnConfigUrls::matchPowerPlayVariants, &CdnConfigUrls::matchStandardPlayVariants,
                                 &CdnConfigUrls::matchChampions,         &CdnConfigUrls::matchXpFromKills,
                                 &CdnConfigUrls::matchTactics,           &CdnConfigUrls::matchPlays};
  downloadLoadingHint = "CDN/AlgorithmSettings";
  std::vector<std::pair<Field, Str>> previous;
  bool same = true;
  for (Field f : kRules) {
    // Every old URL is collected, not just the changed ones, so that FailStep can restore the
    // whole set.
    previous.emplace_back(f, (*_currentUrls).*f);
    same = same && (*_currentUrls).*f == urls.*f;
  }
  if (same) co_return;
  for (Field f : kRules) (*_currentUrls).*f = urls.*f;
  std::exception_ptr failure;
  try {
    std::vector<std::string> texts;  // power plays, standard plays, champions, experience, tactics, plays
    for (Field f : kRules) {
      // One absent URL fails the whole set, and the settings loaded before stay in use.
      if (!(urls.*f)) throw std::invalid_argument("a match rules table has no URL");
      texts.push_back(co_await GetText(*(urls.*f)));
    }
    rules::EngineLogger logger;
    // The loader takes its texts in another order than kRules lists them: tactics (4) and plays
    // (5) come first, then 0 to 3. A change to the order of kRules must be carried over to these
    // indexes.
    auto catalogue =
        rules::StringSettingsLoader(&logger, texts[4], texts[5], texts[0], texts[1], texts[2], texts[3]).Load();
    // The settings variable is optional, while RewardIconAddressUtil receives the same catalogue
    // either way. Both are reached only after the load has gone through without throwing.
    if (auto* v = _algorithmSettings.get()) v->Set(catalogue);
    RewardIconAddressUtil::SetAlgorithmSettings(catalogue);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) FailStep(failure, previous, urls);
}

// ---- localisation --------------------------------------------------------------------------------------------------

void LocaSystem::Describe(Fields& f) { f.Op("UpdateFromCSV", &LocaSystem::UpdateFromCSV); }

void LocaSystem::UpdateFromCSV(const std::optional<std::string>& locaCSV) {
  // No value means that there is no localisation text to import, so the current table is left as
  // it is.
  if (!locaCSV) return;
  Loca::Current().ImportTable(*locaCSV);
}

TOLVA_ASSET(CdnSystem);
TOLVA_ASSET(CloudBucketConfig);
TOLVA_ASSET(LocaSystem);
// The value itself is not used: the initialiser is there for its side effect, registering the
// interface type under this name.
[[maybe_unused]] static const bool registeredRulesVariable =
    Registry::AddAsset<IAlgorithmSettingsGlobalVariable>("IAlgorithmSettingsGlobalVariable");

}  // namespace tolva::backend
