#pragma once
// The backend's clock, estimated from a few timed "/time" requests, and a server-time variable that advances
// once per estimated second. Instants are UTC ticks; local time is only for display.
#include <optional>
#include <vector>

#include "backend/api.h"
#include "framework/basic_payloads.h"
#include "framework/initializable.h"

namespace tolva::backend {

class ServerTimeSystem : public InitializableSystem {
 public:
  /// One timed request, in UTC: sent, answered, and the server's time in the answer.
  struct Sample {
    DateTime sendTime, receiveTime, serverTime;
    TimeSpan RoundTripTime() const { return receiveTime - sendTime; }
    TimeSpan MaxServerDelta() const { return serverTime - sendTime; }
    TimeSpan MinServerDelta() const { return MaxServerDelta() - RoundTripTime(); }
  };
  struct Estimate {
    TimeSpan minServerDelta, maxServerDelta, maxRoundTrip;
    TimeSpan Uncertainty() const { return maxServerDelta - minServerDelta; }
    /// The midpoint; the half is cut toward zero on the tick count.
    TimeSpan EstimateServerDelta() const { return minServerDelta + TimeSpan{Uncertainty().ticks / 2}; }
  };

  void Describe(Fields& f) override;
  /// Starts the synchronisation and the advancing loop; returns at once.
  Task<void> Initialize() override;
  /// One synchronisation (also on every return to the foreground).
  void Sync();
  Task<void> SyncAsync();
  Task<Sample> SendSyncRequest();

  static Estimate EstimateFromSamples(const std::vector<Sample>& samples);
  static TimeSpan OutlierCutoff(const std::vector<Sample>& samples);
  static double StandardDeviation(const std::vector<double>& values);
  /// The start of the next whole second after `t`; ticks below a millisecond stay.
  static DateTime NextSecond(DateTime t);
  static DateTime Lerp(DateTime a, DateTime b, double t);

  Handle<TolvaAPI> _api;
  Handle<DateTimeGlobalVariable> _serverTime;
  Handle<TimeSpanGlobalVariable> _serverTimeOffset;
  Handle<TimeSpanGlobalVariable> _maxRecordedLatency;
  int _maxRequests = 5;
  float _acceptableUncertainty = 300;

 private:
  Task<void> Advance();
  /// Device UTC plus the estimated offset (none yet: the device clock).
  DateTime EstimatedNow() const;
  bool _isSystemRunning = false;
};

}  // namespace tolva::backend
