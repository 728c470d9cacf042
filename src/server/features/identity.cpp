// The club's identity: "/setup/team" saves the name, tag, coach, nationality and branding the player chose,
// "/emblem/buy" buys branding items for hard currency, and the "emblemInventory" part lists what the club owns.
// The texts come as the player typed them: trimmed here, held to the lengths the name editor allows (in
// characters), and refused when they hold control or layout characters, markup or pictographs the game's type
// cannot show. A refusal names what was wrong ("name.length", "tag.characters") for the client to explain.
#include <algorithm>
#include <set>
#include <string_view>

#include "model/branding.h"
#include "model/config.h"
#include "model/team.h"
#include "server/call.h"
#include "server/economy.h"
#include "server/game/league.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

using model::Ptr;

/// The branding kinds by their wire names, in the order the inventory lists them.
constexpr std::string_view kEmblem = "EMBLEM", kColor = "COLOR_AB", kJerseyColor = "JERSEY_COLOR",
                           kJerseyPattern = "JERSEY_PATTERN";

const model::RefArray<model::EmblemConfig>* CatalogueOf(const MakerData& d, std::string_view kind) {
  if (!d.brandingCatalogue) return nullptr;
  const auto& c = *d.brandingCatalogue;
  if (kind == kEmblem) return &c.emblems;
  if (kind == kColor) return &c.colors;
  if (kind == kJerseyColor) return &c.jerseyBaseColors;
  if (kind == kJerseyPattern) return &c.jerseyPatterns;
  return nullptr;
}

Ptr<model::EmblemConfig> Entry(const MakerData& d, std::string_view kind, std::string_view id) {
  const auto* list = CatalogueOf(d, kind);
  if (!list || !*list) return nullptr;
  for (const auto& e : **list)
    if (e && e->id == id) return e;
  return nullptr;
}

using Item = std::pair<std::string, std::string>;  // kind, id

/// The items a branding wears, each once.
std::set<Item> Worn(const model::Branding& b) {
  std::set<Item> worn;
  auto add = [&](std::string_view kind, const model::Str& id) {
    if (id && !id->empty()) worn.emplace(std::string(kind), *id);
  };
  add(kEmblem, b.emblem);
  add(kColor, b.colorA);
  add(kColor, b.colorB);
  add(kJerseyColor, b.jerseyBaseColor);
  add(kJerseyPattern, b.jerseyPattern);
  return worn;
}

/// The items of an inventory's four lists.
std::set<Item> Items(const model::EmblemInventory& inventory) {
  std::set<Item> items;
  auto add = [&](std::string_view kind, const model::Array<std::string>& ids) {
    if (ids)
      for (const auto& id : *ids) items.emplace(std::string(kind), id);
  };
  add(kEmblem, inventory.emblems);
  add(kColor, inventory.colors);
  add(kJerseyColor, inventory.jerseyBaseColors);
  add(kJerseyPattern, inventory.jerseyPatterns);
  return items;
}

model::EmblemInventory InventoryOf(const std::set<Item>& items) {
  model::EmblemInventory inventory;
  inventory.emblems = std::make_shared<std::vector<std::string>>();
  inventory.colors = std::make_shared<std::vector<std::string>>();
  inventory.jerseyBaseColors = std::make_shared<std::vector<std::string>>();
  inventory.jerseyPatterns = std::make_shared<std::vector<std::string>>();
  for (const auto& [kind, id] : items) {
    auto& list = kind == kEmblem        ? inventory.emblems
                 : kind == kColor       ? inventory.colors
                 : kind == kJerseyColor ? inventory.jerseyBaseColors
                                        : inventory.jerseyPatterns;
    list->push_back(id);
  }
  return inventory;
}

/// What the club owns: what it bought, and what it wears (a new club's drawn branding, free or not, is its own).
std::set<Item> Owned(const model::Team& team) {
  std::set<Item> owned = team.boughtBranding ? Items(*team.boughtBranding) : std::set<Item>{};
  if (team.branding) owned.merge(Worn(*team.branding));
  return owned;
}

void PartEmblemInventory(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("emblemInventory", InventoryOf(Owned(*game::ViewOwnTeam(call))));
}

// ---- The texts the player types ---------------------------------------------------------------------------------

/// The code points of valid UTF-8, with where each starts; false for anything else (a stray byte, an overlong
/// form, a surrogate).
bool Decode(std::string_view s, std::vector<std::pair<char32_t, size_t>>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.emplace_back(c, i);
    i += n;
  }
  return true;
}

bool Space(char32_t c) { return c == ' ' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000; }

/// A character a club's name may hold: letters of any script, digits, spaces and punctuation. Control characters,
/// the marks that turn the direction of text or join and hide characters, markup's brackets, private and
/// unassigned planes, and the pictographs (emoji, dingbats, their variation selectors) are refused.
bool Allowed(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return false;
  if (c == '<' || c == '>') return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
      (c >= 0xFFF0 && c <= 0xFFFF))
    return false;
  if ((c >= 0x2300 && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
      (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0x1F000)
    return false;
  return true;
}

/// The text trimmed of spaces at both ends, checked for its length in characters and for its characters;
/// refuses with "<what>.length" or "<what>.characters".
std::string Checked(std::string_view text, int minChars, int maxChars, std::string_view what) {
  std::vector<std::pair<char32_t, size_t>> cps;
  if (!Decode(text, cps)) throw Refusal(400, std::string(what) + ".characters");
  size_t first = 0, last = cps.size();
  while (first < last && Space(cps[first].first)) ++first;
  while (last > first && Space(cps[last - 1].first)) --last;
  const auto chars = static_cast<int64_t>(last - first);
  if (chars < minChars || chars > maxChars) throw Refusal(400, std::string(what) + ".length");
  for (size_t i = first; i < last; ++i)
    if (!Allowed(cps[i].first)) throw Refusal(400, std::string(what) + ".characters");
  const size_t begin = first < cps.size() ? cps[first].second : text.size();
  const size_t end = last < cps.size() ? cps[last].second : text.size();
  return std::string(text.substr(begin, end - begin));
}

std::string Folded(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// ---- The routes -------------------------------------------------------------------------------------------------

struct TeamBody {
  std::string name, tag, nationalityId, coachName;
  model::Branding branding;
  void Describe(Fields& f) {
    f("name", name)("tag", tag)("nationalityId", nationalityId)("coachName", coachName)("branding", branding);
  }
};

std::string Json(const model::Team& t) { return ToJson(t, {.compact = true}); }

/// The own team after catching up, and a copy to change.
std::pair<Ptr<model::Team>, Ptr<model::Team>> Editable(Call& call) {
  game::Sync(call, true);
  auto before = game::OwnTeam(call);
  return {before, model::ReadRecord<model::Team>(Json(*before))};
}

Reply SetupTeam(Call& call) {
  auto body = call.Body<TeamBody>();
  const Economy& e = EconomyOf(call);
  const std::string name = Checked(body.name, e.teamNameMinChars, e.teamNameMaxChars, "name");
  const std::string tag = Checked(body.tag, e.teamTagMinChars, e.teamTagMaxChars, "tag");
  // A coach name or a nationality left out keeps the club's.
  const std::string coach = body.coachName.empty() ? "" : Checked(body.coachName, 1, e.coachNameMaxChars, "coach");
  const std::string& country = body.nationalityId;
  if (!country.empty() && (country.size() != 2 ||
                           !std::all_of(country.begin(), country.end(), [](char c) { return c >= 'A' && c <= 'Z'; })))
    throw Refusal(400, "nationality.unknown");
  const MakerData& d = game::Maker(call);
  const auto wanted = Worn(body.branding);
  const auto& b = body.branding;
  if (!b.emblem || !b.colorA || !b.colorB || !b.jerseyBaseColor || !b.jerseyPattern)
    throw Refusal(400, "branding.unknown");
  for (const auto& [kind, id] : wanted)
    if (!Entry(d, kind, id)) throw Refusal(400, "branding.unknown");
  auto [before, team] = Editable(call);
  const auto owned = Owned(*before);
  for (const auto& [kind, id] : wanted)
    if (!owned.count({kind, id}) && Entry(d, kind, id)->unlockState != "FREE") throw Refusal(409, "branding.locked");
  // Two clubs of one league never share a name, whatever its letters' case.
  if (Folded(name) != Folded(before->name.value_or("")))
    if (auto league = game::League(call); league && league->rankings)
      for (const auto& other : *league->rankings)
        if (other && other->teamId != before->teamId && other->name && Folded(*other->name) == Folded(name))
          throw Refusal(409, "name.taken");
  team->name = name;
  team->tag = tag;
  if (!country.empty()) team->nationalityId = country;
  if (!coach.empty()) team->coachName = coach;
  // The badge is the club's to earn, never the editor's to choose.
  const model::Str badge = before->branding ? before->branding->badge : std::string("");
  team->branding = std::make_shared<model::Branding>(body.branding);
  team->branding->badge = badge ? badge : std::string("");
  // What the club wore stays its own once taken off: a drawn emblem or colour is not lost with a change.
  if (Worn(*team->branding) != Worn(before->branding ? *before->branding : model::Branding{}))
    team->boughtBranding = std::make_shared<model::EmblemInventory>(InventoryOf(owned));
  if (Json(*before) == Json(*team)) return Reply::State();
  game::SaveOwnTeam(call, *team);
  call.state.Set("team", *team);
  // The league table names the club and shows its emblem: it follows at once.
  call.state.Set("league", game::League(call));
  call.Changed();
  return Reply::State();
}

struct BuyItem {
  std::string id, type;
  void Describe(Fields& f) { f("id", id)("type", type); }
};
struct BuyBody {
  std::vector<BuyItem> items;
  void Describe(Fields& f) { f("items", items); }
};

/// Buys every item of the list at once, or none: each must be in the catalogue for hard currency, not owned and
/// listed once, and the club must have the sum.
Reply EmblemBuy(Call& call) {
  auto body = call.Body<BuyBody>();
  if (body.items.empty() || body.items.size() > 8) throw Refusal(400, "emblem.list");
  const MakerData& d = game::Maker(call);
  auto [before, team] = Editable(call);
  const auto owned = Owned(*before);
  std::set<Item> buying;
  int64_t price = 0;
  for (const auto& item : body.items) {
    auto entry = Entry(d, item.type, item.id);
    if (!entry) throw Refusal(400, "emblem.unknown");
    if (!buying.emplace(item.type, item.id).second) throw Refusal(400, "emblem.repeated");
    if (owned.count({item.type, item.id})) throw Refusal(409, "emblem.owned");
    if (entry->unlockState != "BUY_HC" || entry->unlockValue <= 0) throw Refusal(409, "emblem.notForSale");
    price += entry->unlockValue;
  }
  if (team->hc < price) throw Refusal(409, "emblem.funds");
  ledger::Charge(call, *team, ledger::Money::Hard, price, "emblems");
  buying.merge(team->boughtBranding ? Items(*team->boughtBranding) : std::set<Item>{});
  team->boughtBranding = std::make_shared<model::EmblemInventory>(InventoryOf(buying));
  game::SaveOwnTeam(call, *team);
  call.state.Set("team", *team);
  call.state.Set("emblemInventory", InventoryOf(Owned(*team)));
  call.Changed();
  return Reply::State();
}

void RegisterIdentity(Routes& routes) {
  routes.Post("setup/team", SetupTeam);
  routes.Post("emblem/buy", EmblemBuy, {.once = true});
  routes.Part("emblemInventory", PartEmblemInventory);
}

const Feature kFeature{"identity", {.after = {"team"}}, RegisterIdentity};

}  // namespace

}  // namespace tolva::server::features
