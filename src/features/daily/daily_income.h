#pragma once
// The club's daily income on home: its filling share, whether it is full, the amount of each currency it holds now,
// the ticker that moves the share on every second of real time, and the collection. The backend owns the amounts:
// the share is recomputed from the last collection, never accumulated, and the collection only asks for it.
#include <optional>
#include <string>
#include <vector>

#include "backend/api.h"
#include "backend/endpoints.h"
#include "engine/core/task.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/request_sender.h"
#include "model/vars/daily.h"

namespace tolva {

class Label;

/// The share filled: `progress`; 0 without an income.
class ProgressFromDailyIncome : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyIncome", dailyIncome); }
  std::optional<float> Compute() override;
  DailyIncomeReference dailyIncome;
};

/// Full: `progress` of 1 or more; false without an income.
class IsFullFromDailyIncome : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyIncome", dailyIncome); }
  std::optional<bool> Compute() override;
  DailyIncomeReference dailyIncome;
};

/// Something to collect: the income holds a whole unit of some currency (a collection of nothing grants nothing);
/// false without an income.
class HasAmountFromDailyIncome : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_dailyIncome", dailyIncome); }
  std::optional<bool> Compute() override;
  DailyIncomeReference dailyIncome;
};

/// The amount of one currency the income holds now, the whole number not above `progress` × its limit; none
/// without an income or an entry for that currency.
std::optional<int32_t> DailyIncomeAmount(const model::DailyIncome& income, std::string_view currency);

/// Writes the amount of one currency into a label under `_format`, abbreviated if asked; the empty text without an
/// income or an entry for the currency.
class CurrencyFromDailyIncome : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  virtual std::string_view Currency() const = 0;
  DailyIncomeReference dailyIncome;
  std::string format = "{0}";
  bool abbreviate = false;
  Handle<Label> textField;
};
class VCFromDailyIncome : public CurrencyFromDailyIncome {
  std::string_view Currency() const override { return "VC"; }
};
class FameFromDailyIncome : public CurrencyFromDailyIncome {
  std::string_view Currency() const override { return "FAME"; }
};

/// While enabled, recomputes the income's share once a second of real time from its last collection and the
/// current time, within [0, 1] (a device clock behind the last collection shows none, not a negative amount), and
/// sets the variable to the same record so that every value of it follows.
class IncreaseProgressFromDailyIncome : public Component {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override { ticking_ = Ticking(++generation_); }
  void OnDisable() override { ++generation_; }
  /// One tick: nothing without an income or a time.
  void Tick();
  Handle<DailyIncomeGlobalVariable> dailyIncome;
  DateTimeReference now;

 private:
  /// A timer a second of real time long, again and again, until the component is disabled: the game stays idle
  /// between ticks.
  Task<void> Ticking(uint64_t generation);
  uint64_t generation_ = 0;
  Task<void> ticking_;
};

/// Sends the collection; the answer's game state brings the new income and balances.
class DailyIncomeSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  /// Starts the collection and returns at once.
  void CollectDailyIncome();
  Task<void> CollectDailyIncomeAsync();
  Handle<backend::TolvaAPI> _api;
  /// Sends a request through `_api`, or through the sender a test gives.
  RequestSender<backend::TolvaHttpRequest> send;

 private:
  std::vector<Task<void>> running_;
};

}  // namespace tolva
