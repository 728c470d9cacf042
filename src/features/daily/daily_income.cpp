/*
 * Turns the income record's progress into what the screen shows: the share, a full flag, whole
 * amounts and a label text. The ticker rewrites that progress from the elapsed time and sets the
 * variable again, while the views and labels only read it. Collecting runs apart from this path:
 * it sends a request and changes no income itself.
 */
#include "features/daily/daily_income.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scheduler.h"
#include "engine/ui/label.h"
#include "framework/converter_util.h"
#include "framework/text_format.h"

namespace tolva {

std::optional<float> ProgressFromDailyIncome::Compute() {
  auto income = dailyIncome.Value();
  return income ? income->progress : 0.0f;
}

std::optional<bool> IsFullFromDailyIncome::Compute() {
  auto income = dailyIncome.Value();
  return income && income->progress >= 1.0f;
}

// Rounds down, so a started unit does not count: progress 0.5 with a limit of 25 gives 12.5 and so
// 12. The first entry with the currency decides.
std::optional<int32_t> DailyIncomeAmount(const model::DailyIncome& income, std::string_view currency) {
  if (!income.items) return std::nullopt;
  for (auto& item : *income.items)
    if (item && item->currency == currency)
      return static_cast<int32_t>(std::floor(income.progress * static_cast<float>(item->limit)));
  return std::nullopt;
}

std::optional<bool> HasAmountFromDailyIncome::Compute() {
  auto income = dailyIncome.Value();
  if (!income || !income->items) return false;
  for (auto& item : *income->items)
    if (item && std::floor(income->progress * static_cast<float>(item->limit)) >= 1) return true;
  return false;
}

void CurrencyFromDailyIncome::Describe(Fields& f) {
  f("_dailyIncome", dailyIncome)("_format", format)("_abbreviate", abbreviate)("_textField", textField);
}

void CurrencyFromDailyIncome::OnValueChanged() {
  auto income = dailyIncome.Value();
  auto amount = income ? DailyIncomeAmount(*income, Currency()) : std::nullopt;
  std::string text;
  // Without an amount the label is still written, with the empty text, so an earlier amount does
  // not stay on screen.
  if (amount)
    text = abbreviate ? Format(format, {NumericExtensions::ToAbbreviatedString(*amount)}) : Format(format, {*amount});
  TargetOf(*this, textField).SetText(text);
}

void IncreaseProgressFromDailyIncome::Describe(Fields& f) { f.Required("_dailyIncome", dailyIncome)("_now", now); }

Task<void> IncreaseProgressFromDailyIncome::Ticking(uint64_t generation) {
  for (;;) {
    co_await wait::RealSeconds{1};
    // Enabling and disabling both raise generation_, so a loop from an earlier enabling finds
    // another number when it wakes and ends before it touches the income.
    if (generation != generation_) co_return;
    Tick();
  }
}

void IncreaseProgressFromDailyIncome::Tick() {
  auto income = dailyIncome->Value();
  auto time = now.Value();
  if (!income || !time) return;
  const double seconds = static_cast<double>(time->ticks - income->lastCollected) / kTicksPerSecond;
  // hourlyRate is the share gained in an hour: at 0.5, 1800 seconds give 0.25. A share that is not
  // finite becomes 0, as clamping would let NaN through.
  const float share = income->hourlyRate / 3600.0f * static_cast<float>(seconds);
  // A device clock behind the last collection gives a negative share, and a rate of 0 none at all.
  income->progress = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
  dailyIncome->Set(income);
}

void DailyIncomeSystem::Describe(Fields& f) {
  f.Required("_api", _api);
  f.Op("CollectDailyIncome", &DailyIncomeSystem::CollectDailyIncome);
}

void DailyIncomeSystem::CollectDailyIncome() {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  auto task = CollectDailyIncomeAsync();
  if (!task.IsDone()) running_.push_back(std::move(task));
}

Task<void> DailyIncomeSystem::CollectDailyIncomeAsync() {
  try {
    co_await send(_api, std::make_shared<backend::DailyIncomeCollectRequest>());
  } catch (const TaskCancelled&) {
  } catch (const std::exception&) {
    // the API client has told the player; the income stays as it was
  }
}

TOLVA_COMPONENT(ProgressFromDailyIncome);
TOLVA_COMPONENT(IsFullFromDailyIncome);
TOLVA_COMPONENT(HasAmountFromDailyIncome);
TOLVA_COMPONENT(VCFromDailyIncome);
TOLVA_COMPONENT(FameFromDailyIncome);
TOLVA_COMPONENT(IncreaseProgressFromDailyIncome);
TOLVA_ASSET(DailyIncomeSystem);

}  // namespace tolva
