#pragma once
// The payloads that features build for the economy events: the branding change with its builder, and the
// selections and results of a training.
#include <cstdint>
#include <string>
#include <vector>

#include "model/branding.h"
#include "model/config.h"
#include "model/effects.h"
#include "model/house.h"
#include "model/team.h"
#include "services/analytics/analytics_enums.h"

namespace tolva {

/// What a branding attempt changes: a flag and the new text for each field, the price and the outcome.
struct TeamBrandingChangeData {
  bool logoChange = false;
  std::string newlogo;
  bool jerseyChange = false;
  std::string newJersey;
  bool jerseyBaseColourChange = false;
  std::string newJerseyBaseColour;
  bool colourAChange = false;
  std::string newColourA;
  bool colourBChange = false;
  std::string newColourB;
  bool teamNameChange = false;
  std::string newTeamName;
  bool teamTagChange = false;
  std::string newTeamTag;
  bool userNameChange = false;
  std::string newUserName;
  bool nationalityChange = false;
  std::string newNationality;
  model::Price price;
  AnalyticsError errorType = AnalyticsError::NoError;
};

/// The base of payload builders: `Build()` makes the payload, and a builder converts to it.
template <class T>
class AnalyticsDataBuilder {
 public:
  virtual ~AnalyticsDataBuilder() = default;
  virtual T Build() const = 0;
  operator T() const { return Build(); }
};

/// Compares new name data or a new branding with the team's current ones.
class TeamBrandingChangeDataBuilder : public AnalyticsDataBuilder<TeamBrandingChangeData> {
 public:
  TeamBrandingChangeDataBuilder& SetTeamNameDataChanged(model::Ptr<model::TeamNameData> teamNameData,
                                                        model::Ptr<model::Team> currentTeam);
  /// Also keeps the price of the new branding's items the team does not own yet, and the balance of the team
  /// that would pay it (none: a team with nothing).
  TeamBrandingChangeDataBuilder& SetTeamBrandingDataChanged(model::Ptr<model::Branding> branding,
                                                            model::Ptr<model::Branding> currentBranding,
                                                            const model::EmblemInventory* emblemInventory,
                                                            const model::GameConfigData* gameConfigData,
                                                            const model::Team* payer = nullptr);
  /// The changed fields, exact text against exact text (a missing text counts as empty). A price sets the
  /// outcome by the currency the team lacks for it: `NotEnoughHC` when its hard currency is below the price's,
  /// else `NotEnoughVC` when its soft currency is, else `NoError`.
  TeamBrandingChangeData Build() const override;

 private:
  model::Ptr<model::TeamNameData> _teamNameData;
  model::Ptr<model::Team> _currentTeam;
  model::Ptr<model::Branding> _branding, _currentBranding;
  model::Ptr<model::Price> _price;
  model::Price _balance;
};

/// "selected_players" of a training start.
struct TrainingPlayersList {
  std::vector<int32_t> selected_players;
  void Describe(Fields& f) { f("selected_players", selected_players); }
};

/// "selected_tactic" of a training start: the tactics the training affects.
struct TrainingTacticsList {
  std::vector<int32_t> selected_tactics;
  void Describe(Fields& f) { f("selected_tactics", selected_tactics); }
};

/// An attribute gain: the player, the attribute's first two letters, the gain and the value after it.
struct TrainingResultPlayer {
  int64_t p = 0;
  std::string s;
  int32_t i = 0;
  int32_t v = 0;
  void Describe(Fields& f) { f("p", p)("s", s)("i", i)("v", v); }
};

/// A tactic boost: the tactic and the effect's value.
struct TrainingResultTactic {
  int32_t t = 0;
  int32_t v = 0;
  void Describe(Fields& f) { f("t", t)("v", v); }
};

/// "training_results" of a training start.
struct TrainingResults {
  std::vector<TrainingResultPlayer> p;
  std::vector<TrainingResultTactic> t;
  /// The attribute gains and tactic boosts of the training history, in order. A result that names no attribute,
  /// no player of the training or no numeric tactic is left out.
  void Populate(const model::TrainingData* trainingData, const std::vector<model::Ptr<model::Player>>& players);
  void Describe(Fields& f) { f("p", p)("t", t); }
};

/// "gear_effect" of a gear equip attempt.
struct GearEffectsData {
  model::RefArray<model::GearEffect> gearEffects;
  void Describe(Fields& f) { f("gearEffects", gearEffects); }
};

/// The training payloads as they travel: compact JSON with every field, zeros and empty lists included.
template <class T>
std::string TrainingPayloadJson(const T& payload) {
  return ToJson(payload, JsonWriteOptions{.omitDefaults = false, .compact = true});
}

}  // namespace tolva
