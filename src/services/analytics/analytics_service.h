#pragma once
// The outside analytics service as the game sees it, and its local stand-in, which keeps events in a bounded
// file of the data folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/analytics/analytics_event.h"
#include "services/analytics/bounded_file.h"

namespace tolva {

enum class AnalyticsLogLevel : int32_t { Quiet = 0, Info = 1, Debug = 2 };

struct AnalyticsServiceConfiguration {
  std::string clientVersion, collectUrl, engageUrl, environmentKeyDev, environmentKeyLive;
  std::string environment = "live";
  bool clientVersionFromApplication = false;
};

/// What the service knows of the device; any member may be empty.
struct AnalyticsDeviceInfo {
  std::string languageCode, countryCode, manufacturer, model, deviceType, platform;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void SetLogLevel(AnalyticsLogLevel level) = 0;
  virtual void SetClientVersion(std::string version) = 0;
  /// Answers through `answer`, at once or later; a service may never answer.
  virtual void CheckConsentRequired(std::function<void(bool required)> answer) = 0;
  /// Records the privacy-law consent; a refusal of either stops all storing and sending for good.
  virtual void RecordConsent(bool dataUse, bool dataExport) = 0;
  /// Starts the service; throws when it cannot start.
  virtual void Start(const AnalyticsServiceConfiguration& config) = 0;
  /// Calls `cb` each time a new analytics session begins after the first.
  virtual void OnNewSession(std::function<void()> cb) = 0;
  virtual std::string SessionId() const = 0;
  virtual std::string UserId() const = 0;
  virtual void RecordEvent(const AnalyticsEvent& event) = 0;
  virtual void Upload() = 0;
  virtual AnalyticsDeviceInfo DeviceInfo() const = 0;
  /// The app came back after `secondsAway` in the background.
  virtual void Resumed(double secondsAway) = 0;
};

/// Holds recorded events in memory and "uploads" them as JSON lines to `analytics/events.jsonl` in the data
/// folder (bounded, see BoundedFile). Before `Start`, and after any refusal, it stores and sends nothing. A new
/// session begins after half an hour in the background.
class LocalAnalyticsService : public IAnalyticsService {
 public:
  struct Options {
    files::Path file;  // empty: the data folder's analytics/events.jsonl
    size_t maxFileBytes = 512u << 10;
    size_t maxHeldEvents = 64;
    double sessionTimeoutSeconds = 1800;
    std::function<Ticks()> now;  // UTC; the runtime's clock when empty
  };
  LocalAnalyticsService() : LocalAnalyticsService(Options{}) {}
  explicit LocalAnalyticsService(Options options);
  ~LocalAnalyticsService() override;

  void SetLogLevel(AnalyticsLogLevel level) override { logLevel_ = level; }
  void SetClientVersion(std::string version) override { clientVersion_ = std::move(version); }
  /// No region of this platform needs the consent, so the answer is "not required", at once.
  void CheckConsentRequired(std::function<void(bool required)> answer) override { answer(false); }
  void RecordConsent(bool dataUse, bool dataExport) override;
  void Start(const AnalyticsServiceConfiguration& config) override;
  void OnNewSession(std::function<void()> cb) override { sessionListeners_.push_back(std::move(cb)); }
  std::string SessionId() const override { return sessionId_; }
  std::string UserId() const override { return userId_; }
  void RecordEvent(const AnalyticsEvent& event) override;
  void Upload() override;
  AnalyticsDeviceInfo DeviceInfo() const override;
  void Resumed(double secondsAway) override;

  bool Started() const { return started_; }
  bool Refused() const { return refused_; }
  size_t HeldEvents() const { return held_.size(); }
  const BoundedFile& File() const { return file_; }

 private:
  Ticks Now() const;
  void NewSession();
  Options options_;
  BoundedFile file_;
  AnalyticsLogLevel logLevel_ = AnalyticsLogLevel::Quiet;
  std::string clientVersion_, sessionId_, userId_;
  bool started_ = false, refused_ = false;
  std::vector<std::string> held_;
  std::vector<std::function<void()>> sessionListeners_;
};

}  // namespace tolva
