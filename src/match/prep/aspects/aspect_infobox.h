#pragma once
// The infobox behind each radar axis: where a team's or a player's aspect value comes from, and what the
// tactics of the match add to it in each phase.
#include <map>
#include <string>
#include <vector>

#include "backend/content/cdn_system.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "model/model_vars.h"
#include "rules/catalogue.h"
#include "shell/modals/infobox.h"

namespace tolva {

class AspectInfoboxWI : public DescribedWidget {
 public:
  using Params = std::map<std::string, std::string>;
  void Describe(Fields& f) override {
    f("_algorithmSettings", _algorithmSettings);
    Follow(f, "_ownTeamContext", _ownTeamContext, &AspectInfoboxWI::UpdateInfoboxParams);
    Follow(f, "_opponentTeamContext", _opponentTeamContext, &AspectInfoboxWI::UpdateInfoboxParams);
    Follow(f, "_playerTeamContext", _playerTeamContext, &AspectInfoboxWI::UpdateInfoboxParams);
    f("_infoboxClickArea", _infoboxClickArea)("_usePlayerContext", _usePlayerContext)("_useOwnTeam", _useOwnTeam)(
        "_aspect", _aspect);
  }
  void Set(proto::Aspect aspect, bool usePlayerContext, bool useOwnTeam);
  void UpdateInfoboxParams();

  /// The level of the team's tactic in the phase when it is the first catalogue tactic of the phase that boosts
  /// the aspect; 0 otherwise, also for a tactic the team has no level of.
  int32_t GetTacticsLevel(proto::MetaPhase metaPhase, const model::Team& team) const;
  /// One inline champion sprite per champion, each followed by a blank; "--" for none, as the box writes every figure
  /// it has not ("Banned: --" for a team that bans none of the aspect's champions).
  static std::string GetChampionIconsList(const std::vector<const rules::Champion*>& champions);
  /// (level / 100 + 1) × value, truncated toward zero.
  static int32_t PhaseTotal(int32_t value, int32_t level);

  // The parameters as the infobox receives them; public so that other views can show the same figures.
  Params TeamParams(const model::Team& team) const;
  Params PlayerParams(const model::PlayerWithTeam& context) const;

  IAlgorithmSettingsReference _algorithmSettings;
  TeamReference _ownTeamContext, _opponentTeamContext;
  PlayerWithTeamReference _playerTeamContext;
  Handle<InfoboxClickArea> _infoboxClickArea;
  bool _usePlayerContext = false;
  bool _useOwnTeam = true;
  proto::Aspect _aspect = proto::ASPECT_UNSPECIFIED;

 private:
  std::vector<const rules::Champion*> ChampionsOfAspect() const;
  void AddShared(Params& p) const;
  void AddTactics(Params& p, const model::Team& team, int32_t levels[3]) const;
  void Apply(const std::string& contentKey, Params params);
};

}  // namespace tolva
