#pragma once
// The showcase's section of the game's numbers: the achievements that grant showcase items, the items a new club
// starts with, how often items drop after a match and at a season's end, and how full a bot's showcase is. Also
// the merging thresholds of its items. Also the calls through which the places where the team does something move
// its achievements on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace tolva::model {
struct Showcase;
struct Team;
}  // namespace tolva::model

namespace tolva::server {

class Call;

/// An achievement: the count of a kind of deed (`taskType`) that reaches `target`, and the catalogue item it grants.
struct ShowcaseAchievementRule {
  std::string achievementId, taskType;
  int target = 1;
  std::string reward;
  void Describe(Fields& f) {
    f("achievementId", achievementId)("taskType", taskType)("target", target)("reward", reward);
  }
};

/// A merging threshold of showcase items: the sum of merge values that reaches it and the box it opens
/// ("SHOWCASE_PRO" gives a Pro item).
struct ShowcaseMergeThreshold {
  int threshold = 0;
  std::string lootBox;
  void Describe(Fields& f) { f("threshold", threshold)("lootBox", lootBox); }
};

struct ShowcaseEconomy {
  /// The kinds of deeds: "MATCHES_PLAYED" (league and scrim), "LEAGUE_WINS", "SEASONS_FINISHED", "HOUSE_UPGRADES"
  /// (each finished room upgrade). The first of each kind comes within a new club's first days.
  std::vector<ShowcaseAchievementRule> showcaseAchievements = {
      {"Matches_1", "MATCHES_PLAYED", 1, "Showcase_Deco_Lamp"},
      {"Matches_25", "MATCHES_PLAYED", 25, "Showcase_Trophy_Shield"},
      {"Matches_100", "MATCHES_PLAYED", 100, "Showcase_Background_Arena"},
      {"Wins_1", "LEAGUE_WINS", 1, "Showcase_Medal_FirstWin"},
      {"Wins_10", "LEAGUE_WINS", 10, "Showcase_Deco_Arcade"},
      {"Wins_25", "LEAGUE_WINS", 25, "Showcase_Trophy_League"},
      {"Seasons_1", "SEASONS_FINISHED", 1, "Showcase_Medal_Season"},
      {"Seasons_5", "SEASONS_FINISHED", 5, "Showcase_Trophy_Cup"},
      {"House_1", "HOUSE_UPGRADES", 1, "Showcase_Background_Mountains"},
      {"House_5", "HOUSE_UPGRADES", 5, "Showcase_Deco_Sofa"},
  };
  /// What a new club's cabinet holds, not yet placed.
  std::vector<std::string> showcaseStarterItems = {"Showcase_Background_Loft", "Showcase_Deco_Plant"};
  /// The chance in percent that a match the team played drops an item (a win doubles it), and that a finished
  /// season does; a season finished in the promotion places always drops one.
  int showcaseMatchDropPercent = 6, showcaseSeasonDropPercent = 50;
  /// The weights of the rarities a drop draws from: Basic, Rookie, Pro, Star, Legend.
  std::vector<int> showcaseDropRarityWeights = {30, 40, 20, 8, 2};
  /// A bot's showcase: a trophy for each league level its players' strength stands at, a background from the
  /// second level on and a decoration a side from the third.
  int showcaseBotBackgroundLevel = 2, showcaseBotDecorationLevel = 3;
  /// Merging showcase items, whose merge values go by rarity (Basic 10, Rookie 15, Pro 30, Star 60, Legend 120): a
  /// new club's two starter items and the lamp of its first match reach the first box. Thresholds of nothing are
  /// left out; a list without one merges as its first threshold here does.
  std::vector<ShowcaseMergeThreshold> showcaseMergeThresholds = {
      {30, "SHOWCASE_ROOKIE"}, {60, "SHOWCASE_PRO"}, {120, "SHOWCASE_STAR"}, {240, "SHOWCASE_LEGEND"}};
  void Describe(Fields& f) {
    f("showcaseAchievements", showcaseAchievements)("showcaseStarterItems", showcaseStarterItems)(
        "showcaseMatchDropPercent", showcaseMatchDropPercent)("showcaseSeasonDropPercent", showcaseSeasonDropPercent)(
        "showcaseDropRarityWeights", showcaseDropRarityWeights)(
        "showcaseBotBackgroundLevel", showcaseBotBackgroundLevel)("showcaseBotDecorationLevel",
                                                                  showcaseBotDecorationLevel);
    f("showcaseMergeThresholds", showcaseMergeThresholds);
  }
};

namespace features {
/// The own team played a match (a league match when `league`) that ended at `atMs`; counts it, and a league win,
/// and may drop an item drawn from the match's seed. Each achievement reached is told in the inbox.
void ShowcaseAfterMatch(Call& call, bool league, bool won, uint64_t seed, int64_t atMs);
/// The own team finished a league season that ended at `atMs` in `place` (1 first); counts it and may drop an
/// item.
void ShowcaseAfterSeason(Call& call, int season, int place, bool promoted, int64_t atMs);
/// A room upgrade of the house was finished.
void ShowcaseAfterHouseUpgrade(Call& call);
/// The showcase a scout of `team` sees: the stored one of the own team, and for any other team one that its
/// strength makes plausible, the same each time.
std::shared_ptr<model::Showcase> ScoutedShowcase(Call& call, const model::Team& team);
}  // namespace features

}  // namespace tolva::server
