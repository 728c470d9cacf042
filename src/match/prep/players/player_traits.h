#pragma once
// A player's trait: a short character line drawn from a table by the player's name, so that the same name always
// reads the same trait, on every screen and in every run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"

namespace tolva {

class TraitConfig : public Asset {
 public:
  struct Entry {
    std::string names;  // the trait's text or term
    void Describe(Fields& f) { f("names", names); }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// The entry a name draws; none while the table is empty. The draw depends on the name alone.
  std::optional<std::string> GetTraitNameByPlayerId(std::string_view playerName) const;

  std::vector<Entry> _entries;
};

/// The player's trait as its table gives it for the player's name; none without a player.
class TraitFromPlayer : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_player", _player).Required("_config", _config); }
  Val Compute() override;
  PlayerReference _player;
  Handle<TraitConfig> _config;
};

}  // namespace tolva
