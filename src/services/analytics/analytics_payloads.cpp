/*
 * Works out the data that branding and training events carry. For a branding change, the setters
 * keep the new and current records and price the branding, and `Build` then compares them field by
 * field and checks the price against the balance taken earlier. For training, `Populate` sorts the
 * history's results into attribute gains and tactic boosts, skipping with a warning those whose
 * attribute, player or tactic number cannot be resolved.
 */
#include "services/analytics/analytics_payloads.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/core/log.h"
#include "model/branding_price.h"

namespace tolva {

namespace {
std::string TextOf(const model::Str& s) { return s.value_or(""); }

/// Sets the flag when the new text differs from the current one, and the new text either way.
void Compare(const model::Str& next, const model::Str& current, bool& changed, std::string& newValue) {
  // A missing text counts as an empty one, so going from missing to "" is no change, while going
  // from "Red" to missing is a change with the new value "".
  newValue = TextOf(next);
  changed = newValue != TextOf(current);
}

/// The attribute whose member name is exactly `name`; the short codes that JSON also reads do not count.
std::optional<model::PlayerAttributeType> AttributeNamed(std::string_view name) {
  const EnumInfo& info = *TypeOf<model::PlayerAttributeType>().enumInfo;
  // The loop relies on the members being numbered from 0 with `CREATIVITY` as the highest; one
  // numbered above it would not be found.
  for (int64_t v = 0; v <= static_cast<int64_t>(model::PlayerAttributeType::CREATIVITY); ++v)
    if (info.Name(v) == name) return static_cast<model::PlayerAttributeType>(v);
  return std::nullopt;
}

int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

std::optional<int32_t> WholeNumber(std::string_view text) {
  int32_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text has to be the number: "12" gives 12, while "12a", " 12", "+12" and an empty
  // text give none, as does a number beyond int32_t.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return out;
}
}  // namespace

// ---- branding change ------------------------------------------------------------------------------------------------

TeamBrandingChangeDataBuilder& TeamBrandingChangeDataBuilder::SetTeamNameDataChanged(
    model::Ptr<model::TeamNameData> teamNameData, model::Ptr<model::Team> currentTeam) {
  _teamNameData = std::move(teamNameData);
  _currentTeam = std::move(currentTeam);
  return *this;
}

TeamBrandingChangeDataBuilder& TeamBrandingChangeDataBuilder::SetTeamBrandingDataChanged(
    model::Ptr<model::Branding> branding, model::Ptr<model::Branding> currentBranding,
    const model::EmblemInventory* emblemInventory, const model::GameConfigData* gameConfigData,
    const model::Team* payer) {
  _branding = std::move(branding);
  // The balance starts from zero on each call, so without a payer any price above 0 ends as a
  // shortfall in `Build`. The amounts are copied now, and later changes to the team do not count.
  _balance = {};
  if (payer) {
    _balance.hc = payer->hc;
    _balance.vc = payer->vc;
  }
  _currentBranding = std::move(currentBranding);
  // Without an inventory nothing counts as owned; without a catalogue nothing has a price.
  model::EmblemInventory none;
  model::GameConfigData noCatalogue;
  // Set even without a branding, then as a default price, so `_price` is null only if this setter
  // was never called.
  _price = std::make_shared<model::Price>(
      _branding ? model::TeamBrandingUtils::GetPrice(*_branding, emblemInventory ? *emblemInventory : none,
                                                     gameConfigData ? *gameConfigData : noCatalogue)
                : model::Price{});
  return *this;
}

// Each part is filled only if its setter supplied a record, so a change of name alone leaves the
// branding flags and the price at their defaults. The builder itself is not altered and can build
// again.
TeamBrandingChangeData TeamBrandingChangeDataBuilder::Build() const {
  TeamBrandingChangeData d;
  if (_teamNameData) {
    const model::TeamNameData& n = *_teamNameData;
    model::Team none;
    const model::Team& t = _currentTeam ? *_currentTeam : none;
    Compare(n.name, t.name, d.teamNameChange, d.newTeamName);
    Compare(n.tag, t.tag, d.teamTagChange, d.newTeamTag);
    Compare(n.coachName, t.coachName, d.userNameChange, d.newUserName);
    Compare(n.nationalityId, t.nationalityId, d.nationalityChange, d.newNationality);
  }
  if (_branding) {
    const model::Branding& b = *_branding;
    model::Branding none;
    none.jerseyBaseColor = none.jerseyPattern = std::nullopt;
    const model::Branding& c = _currentBranding ? *_currentBranding : none;
    Compare(b.emblem, c.emblem, d.logoChange, d.newlogo);
    Compare(b.jerseyPattern, c.jerseyPattern, d.jerseyChange, d.newJersey);
    Compare(b.jerseyBaseColor, c.jerseyBaseColor, d.jerseyBaseColourChange, d.newJerseyBaseColour);
    Compare(b.colorA, c.colorA, d.colourAChange, d.newColourA);
    Compare(b.colorB, c.colorB, d.colourBChange, d.newColourB);
  }
  // The hc amount is tested first and only one shortfall is reported: a price of 10 hc and 500 vc
  // against a balance of 5 hc and 100 vc gives `NotEnoughHC`.
  if (_price) {
    d.price = *_price;
    // A price the team can pay is no shortfall.
    d.errorType = d.price.hc > _balance.hc   ? AnalyticsError::NotEnoughHC
                  : d.price.vc > _balance.vc ? AnalyticsError::NotEnoughVC
                                             : AnalyticsError::NoError;
  }
  return d;
}

// ---- training results -----------------------------------------------------------------------------------------------

void TrainingResults::Populate(const model::TrainingData* trainingData,
                               const std::vector<model::Ptr<model::Player>>& players) {
  std::vector<TrainingResultPlayer> gains;
  std::vector<TrainingResultTactic> boosts;
  auto history = trainingData ? trainingData->trainingHistory : nullptr;
  // Missing training data or history yields an empty list here, so both results end up empty
  // instead of keeping old entries.
  for (auto& entry : history ? *history : std::vector<model::Ptr<model::TrainingResult>>{}) {
    if (!entry || !entry->results) continue;
    for (auto& r : *entry->results) {
      if (!r) continue;
      std::string type = TextOf(r->effectType), subType = TextOf(r->subType);
      if (type == model::EffectType::ATTRIBUTE.ToString()) {
        auto attribute = AttributeNamed(subType);
        auto player = std::find_if(players.begin(), players.end(),
                                   [&](const model::Ptr<model::Player>& p) { return p && p->playerId == r->playerId; });
        if (!attribute || player == players.end()) {
          log::Warn("Training result left out of analytics: attribute " + subType + " of player " +
                    std::to_string(r->playerId));
          continue;
        }
        // The sum is made in 64 bits and then clamped, so it cannot overflow: 40 with a gain of 3
        // gives 43, and INT32_MAX with a gain of 1 stays INT32_MAX. Without a known attribute
        // value 0 is reported.
        auto before = (*player)->GetAttributeValue(*attribute, nullptr);
        gains.push_back({.p = (*player)->playerId,
                         .s = subType.substr(0, 2),
                         .i = r->value,
                         .v = before ? Clamped(int64_t{*before} + r->value) : 0});
      } else if (type == model::EffectType::BOOST_TACTIC.ToString()) {
        auto tactic = WholeNumber(subType);
        if (!tactic) {
          log::Warn("Tactic boost left out of analytics: subtype " + subType);
          continue;
        }
        boosts.push_back({.t = *tactic, .v = r->value});
      }
    }
  }
  // The lists are built aside and replace the old ones, so calling this again does not add the
  // same results twice.
  p = std::move(gains);
  t = std::move(boosts);
}

}  // namespace tolva
