/*
 * Writes a match input as one JSON text in a single forward pass, with no document tree in
 * between. ToJson owns a JsonOut and hands it to the section writers in turn, so the member order
 * of the document is the order of those calls. JsonOut tracks the open levels and places commas
 * and indentation by itself; the writers must pair each Begin with an End and give a key before
 * every value inside an object.
 */
#include "rules/match_input_json.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/services/format.h"

namespace tolva::rules {

using proto::matchcalc::MatchInput;

namespace {

/// A small streaming writer: members in the order written, compact or indented.
class JsonOut {
 public:
  explicit JsonOut(bool pretty) : pretty_(pretty) {}

  // Value comes first so that the container counts as an element of its parent before its own
  // count starts at zero.
  void Begin(char bracket) {
    Value();
    out_ += bracket;
    counts_.push_back(0);
  }
  // The level is popped before the line break, so the closing bracket lines up with the parent's
  // indentation; an empty container stays "[]" or "{}" with no break inside. A level must be open.
  void End(char bracket) {
    bool empty = counts_.back() == 0;
    counts_.pop_back();
    if (!empty) Newline();
    out_ += bracket;
  }
  void Key(std::string_view key) {
    Separate();
    Quoted(key);
    out_ += pretty_ ? ": " : ":";
    afterKey_ = true;
  }
  void String(std::string_view s) { Value(), Quoted(s); }
  void Number(int64_t n) { Value(), out_ += std::to_string(n); }
  // The match id goes through here because Number takes int64_t, which cannot hold the upper half
  // of the unsigned range.
  void Unsigned(uint64_t n) { Value(), out_ += std::to_string(n); }
  void Float(float f) { Value(), out_ += text::ShortestFloat(f); }
  template <class T>
  void Member(std::string_view key, const T& value) {
    Key(key);
    if constexpr (std::is_same_v<T, float>)
      Float(value);
    else if constexpr (std::is_integral_v<T>)
      Number(value);
    else
      String(value);
  }
  std::string Take() { return std::move(out_); }

 private:
  void Newline() {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(2 * counts_.size(), ' ');
  }
  // The count goes up with each member or element: the first writes no comma, later ones do. At
  // the root no level is open and nothing is written.
  void Separate() {
    if (counts_.empty()) return;
    if (counts_.back()++ > 0) out_ += ',';
    Newline();
  }
  // After a key, Key has already written the separator, so only the flag is cleared; without one,
  // this is an array element or the root and needs its own.
  void Value() {
    if (afterKey_)
      afterKey_ = false;
    else
      Separate();
  }
  void Quoted(std::string_view s) {
    out_ += '"';
    for (char c : s) {
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        out_ += ControlEscape(c);
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }
  static std::string ControlEscape(char c) {
    static const char* hex = "0123456789abcdef";
    return std::string("\\u00") + hex[(c >> 4) & 0xf] + hex[c & 0xf];
  }

  std::string out_;
  bool pretty_;
  bool afterKey_ = false;
  std::vector<int> counts_;  // members or elements written at each open level
};

// The first character opens a piece even in lower case, so `back` has one to extend; an empty name
// gives no pieces. Each capital cuts: "LiveopsPvp" gives "Liveops" and "Pvp", but "LiveopsPVP"
// gives four pieces.
std::vector<std::string> Pieces(std::string_view name) {
  std::vector<std::string> pieces;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i == 0 || std::isupper(static_cast<unsigned char>(name[i]))) pieces.emplace_back();
    pieces.back() += name[i];
  }
  return pieces;
}

template <class E>
std::string Enum(E value) {
  return JsonEnumName(proto::TextName(value));
}

// Champion proficiencies are written as numbers and class proficiencies as names, in one list
// where "type" tells them apart. The player's side shows only through the lineup in which
// WriteTeams puts the entry.
void WritePlayer(JsonOut& out, const MatchInput::PlayerMatchData& p) {
  out.Begin('{');
  out.Member("currentRole", Enum(p.role()));
  out.Member("condition", p.condition());
  out.Key("attributes");
  out.Begin('[');
  for (const auto& a : p.attributes()) {
    out.Begin('{');
    out.Member("type", Enum(a.attribute()));
    out.Member("currentValue", a.value());
    out.End('}');
  }
  out.End(']');
  out.Key("proficiencies");
  out.Begin('[');
  for (int c : p.champion_proficiencies()) {
    out.Begin('{');
    out.Member("type", std::string("CHAMPION"));
    out.Member("specifier", c);
    out.End('}');
  }
  for (int c : p.class_proficiencies()) {
    out.Begin('{');
    out.Member("type", std::string("CLASS"));
    out.Member("specifier", Enum(static_cast<ChampionClass>(c)));
    out.End('}');
  }
  out.End(']');
  out.End('}');
}

/// "PlayerTopAttributeSrv" as "PlayerTOPAttributeSRV"; none, with a warning, for any other stat.
std::optional<std::string> PlayerStatId(proto::stats::StatId id) {
  std::string name = proto::TextName(id);
  std::vector<std::string> p = Pieces(name);
  std::string why;
  // The part count is tested first because the later tests index p[0] and p[2].
  // "PlayerTopAttributeSrv" has four parts and passes; "PlayerTopAttribute" has three and is
  // ignored.
  if (p.size() != 4)
    why = "has " + std::to_string(p.size()) + " parts";
  else if (text::AsciiLower(p[0]) != "player")
    why = "does not start with Player";
  else if (text::AsciiLower(p[2]) != "attribute")
    why = "3rd part is not Attribute";
  if (!why.empty()) {
    log::Warn("Ignoring non-player-attribute statmod " + name + " (" + why + ")");
    return std::nullopt;
  }
  return "Player" + text::AsciiUpper(p[1]) + "Attribute" + text::AsciiUpper(p[3]);
}

}  // namespace

std::string JsonEnumName(std::string_view memberName) {
  std::string out;
  for (const std::string& piece : Pieces(memberName)) out += (out.empty() ? "" : "_") + text::AsciiUpper(piece);
  return out;
}

namespace {

/// Writes `key` as an array of the entries `each` writes.
template <class List, class Each>
void Array(JsonOut& out, std::string_view key, const List& list, Each each) {
  out.Key(key);
  out.Begin('[');
  for (const auto& e : list) each(e);
  out.End(']');
}

void WriteBansPicksAndPlays(JsonOut& out, const MatchInput& input) {
  Array(out, "bans", input.bans(), [&](const MatchInput::ChampionBans& b) {
    out.Begin('{');
    out.Member("side", Enum(b.side()));
    Array(out, "bans", b.bans(), [&](int c) { out.Number(c); });
    out.End('}');
  });
  Array(out, "picks", input.picks(), [&](const MatchInput::ChampionPick& p) {
    out.Begin('{');
    out.Member("side", Enum(p.side()));
    out.Member("role", Enum(p.role()));
    out.Member("pick", static_cast<int>(p.champion_id()));
    out.End('}');
  });
  Array(out, "activePlays", input.power_plays(), [&](const MatchInput::PowerPlayPhaseSetup& p) {
    out.Begin('{');
    out.Member("phase", p.phase());
    out.Member("side", Enum(p.side()));
    out.Member("role", Enum(p.role()));
    out.Member("variant", p.variant());
    out.End('}');
  });
}

/// The first tactic of the catalogue with that name in that phase.
const TacticConfig& TacticOf(const IAlgorithmSettings& catalogue, const MatchInput::TacticSelection& t) {
  for (const TacticConfig& c : catalogue.AllTacticConfigs())
    if (c.name == t.tactic_id() && c.metaPhase == t.metaphase()) return c;
  throw std::invalid_argument("No tactic of the catalogue is " + proto::TextName(t.tactic_id()) + " in " +
                              proto::TextName(t.metaphase()));
}

void WriteTactics(JsonOut& out, const MatchInput& input, const IAlgorithmSettings& catalogue) {
  out.Key("tactics");
  out.Begin('{');
  for (auto [side, key] : {std::pair{proto::SIDE_BLUE, "blue"}, std::pair{proto::SIDE_RED, "red"}}) {
    out.Key(key);
    out.Begin('{');
    for (const auto& t : input.tactics()) {
      if (t.side() != side) continue;
      // The input names a tactic by enumeration value, the document by the catalogue's id, and the
      // lookup needs the phase as well as the name. The phase then becomes the key, so a side must
      // have at most one tactic per phase or the key would repeat.
      int id = TacticOf(catalogue, t).id;
      out.Key(text::AsciiLower(proto::TextName(t.metaphase())));
      out.Begin('{');
      out.Member("tacticId", id);
      out.Member("level", t.tactic_level());
      out.End('}');
    }
    out.End('}');
  }
  out.End('}');
}

void WriteTeams(JsonOut& out, const MatchInput& input) {
  for (auto [side, key] : {std::pair{proto::SIDE_BLUE, "lineupBlue"}, std::pair{proto::SIDE_RED, "lineupRed"}}) {
    out.Key(key);
    out.Begin('[');
    for (const auto& p : input.players())
      if (p.side() == side) WritePlayer(out, p);
    out.End(']');
  }
  auto bonus = [&](Side side) {
    for (const auto& b : input.teamplay_bonus())
      if (b.side() == side) return b.bonus();
    return 0;
  };
  out.Member("teamBlueTeamPlayBonus", bonus(proto::SIDE_BLUE));
  out.Member("teamRedTeamPlayBonus", bonus(proto::SIDE_RED));
}

void WriteBlueStats(JsonOut& out, const MatchInput& input) {
  out.Key("teamBlueStats");
  out.Begin('[');
  // Only Blue's first entry is read; the mods of a second one would not be merged in.
  auto blue = std::find_if(input.statmods().begin(), input.statmods().end(),
                           [](auto& entry) { return entry.side() == proto::SIDE_BLUE; });
  if (blue != input.statmods().end())
    for (const auto& mod : blue->statmods()) {
      auto id = PlayerStatId(mod.stat_id());
      // Skipping before Begin keeps an ignored mod from leaving an empty object in the list.
      if (!id) continue;
      out.Begin('{');
      out.Member("id", *id);
      out.Member("flat", mod.flat());
      out.Member("factor", mod.factor());
      out.Member("increased", mod.increased());
      out.End('}');
    }
  out.End(']');
}

}  // namespace

// When WriteTactics throws for an unmatched tactic, the local writer is destroyed with its partly
// written text, so the caller gets a whole document or none.
std::string MatchInputJsonConverter::ToJson(const MatchInput& input, bool pretty) const {
  JsonOut out(pretty);
  out.Begin('{');
  out.Key("matchId");
  out.Unsigned(input.match_id());
  WriteBansPicksAndPlays(out, input);
  WriteTactics(out, input, *catalogue_);
  WriteTeams(out, input);
  out.Member("matchType", Enum(input.match_type()));
  WriteBlueStats(out, input);
  out.End('}');
  return out.Take();
}

}  // namespace tolva::rules
