/*
 * Derives what the interface shows of a player: power, attributes, contract time, role and the
 * texts and icons of proficiencies. The helpers in `player_values` sort a proficiency into
 * champion, class or role and build localization keys and sprite addresses from its specifier. The
 * `Compute` methods read their references, give none when a needed one is empty, and leave the
 * arithmetic to the player model where they can. Stat modifiers are optional throughout and go to
 * the model as a null pointer when absent.
 */
#include "widgets/player/player_values.h"

#include <algorithm>
#include <charconv>

#include "engine/core/sort.h"
#include "model/attributes.h"

namespace tolva {

namespace player_values {
namespace {
using Type = model::PlayerProficiencyType;

/// The word lower-cased with its first letter capitalised: "MAGE" gives "Mage".
std::string Capitalized(std::string_view word) {
  return StringExtensions::ToCapitalized(StringExtensions::ToLowerInvariant(word));
}

/// The proficiency's type; none for a type outside the three (which the backend may send as it grows).
const Type* TypeOf(const model::PlayerProficiency& p) {
  // The model throws for a type it does not know. Turning that into null lets the callers fall
  // through to "none" instead of failing on newer data.
  try {
    return p.GetProficiencyType();
  } catch (const model::InvalidCast&) {
    return nullptr;
  }
}

// Compares addresses, not contents, so it relies on `GetProficiencyType` returning the shared type
// objects themselves; a copy would never match.
bool Is(const model::PlayerProficiency& p, const Type& type) { return TypeOf(p) == &type; }
}  // namespace

std::optional<std::string> CapitalizedType(const model::PlayerProficiency& p) {
  // Stops an unknown type here, so its word cannot end up in a key.
  if (!TypeOf(p)) return std::nullopt;
  return Capitalized(*p.type);
}

std::optional<std::string> InfoboxKey(const model::PlayerProficiency& p, const char* end) {
  auto type = CapitalizedType(p);
  if (!type) return std::nullopt;
  // `end` has to bring its own slash: the type "CLASS" with "/Title" gives
  // "Modal/Info/Proficiency/Class/Title".
  return "Modal/Info/Proficiency/" + *type + end;
}

std::optional<int32_t> ChampionId(const model::PlayerProficiency& p) {
  if (!p.specifier) return std::nullopt;
  const std::string& s = *p.specifier;
  int32_t id = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), id);
  // The whole text has to be a number. "12" gives 12; "12a" is read as 12 but stops before the "a"
  // and gives none, as do an empty text and a number too large for 32 bits.
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return id;
}

std::optional<std::string> IconAddress(const model::PlayerProficiency& p) {
  if (Is(p, Type::CHAMPION)) {
    auto id = ChampionId(p);
    if (!id) return std::nullopt;
    return "Champions/Large/Img_Champ_" + std::to_string(*id);
  }
  // Class names are put in upper case for the atlas, as in
  // "Champions/Class/Atlas[Ico_Class_MAGE]"; role names below keep the spelling of the enum.
  if (Is(p, Type::CLASS))
    return "Champions/Class/Atlas[Ico_Class_" +
           StringExtensions::ToUpperInvariant(
               proto::TextName(model::EnumStringConvertUtil::ChampionClassFromString(p.specifier))) +
           "]";
  if (Is(p, Type::ROLE))
    return "Champions/Role/Atlas[Ico_Position_" +
           proto::TextName(model::EnumStringConvertUtil::RoleFromString(p.specifier)) + "]";
  return std::nullopt;
}

std::optional<std::string> SpecialInfoTitleKey(const model::PlayerProficiency& p) {
  // Champions share one title, so no id is needed here, unlike for the content key.
  if (Is(p, Type::CHAMPION)) return "Popup/ChampionDetail/SectionTitle";
  // Built from the specifier itself, not by way of the enum: "MAGE" gives
  // "Modal/Info/Proficiency/Class/Mage/Title".
  if (Is(p, Type::CLASS)) return "Modal/Info/Proficiency/Class/" + Capitalized(p.specifier.value_or("")) + "/Title";
  return std::nullopt;
}

std::optional<std::string> SpecialInfoContentKey(const model::PlayerProficiency& p) {
  if (Is(p, Type::CHAMPION)) {
    auto id = ChampionId(p);
    if (!id) return std::nullopt;
    return "Object/Champion/" + std::to_string(*id) + "/Info";
  }
  if (Is(p, Type::CLASS)) return "Modal/Info/Proficiency/Class/" + Capitalized(p.specifier.value_or("")) + "/Content";
  return std::nullopt;
}

// An empty string means there is no name to show; `InfoboxLocaParamFromPlayerProficiency` tests
// for it before translating.
std::string NameTerm(const model::PlayerProficiency& p) {
  if (Is(p, Type::CHAMPION)) {
    auto id = ChampionId(p);
    return id ? "Object/Champion/" + std::to_string(*id) + "/Name" : std::string();
  }
  if (Is(p, Type::CLASS))
    return "Object/ChampionClass/" +
           Capitalized(proto::TextName(model::EnumStringConvertUtil::ChampionClassFromString(p.specifier))) + "/Name";
  if (Is(p, Type::ROLE))
    return "Object/PlayerRole/Long/" + proto::TextName(model::EnumStringConvertUtil::RoleFromString(p.specifier));
  return {};
}

model::RefArray<model::PlayerProficiency> Sorted(const model::RefArray<model::PlayerProficiency>& list) {
  // An empty list becomes null, so users have a single case for "nothing to show".
  if (!list || list->empty()) return nullptr;
  // Copies the list of pointers, so sorting leaves the player's own order alone; the proficiencies
  // themselves are shared.
  auto out = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>(*list);
  // Moves champions to the end and, being stable, keeps the order within both groups: class,
  // champion 5, role, champion 7 becomes class, role, champion 5, champion 7. Null entries count
  // as non-champions.
  StableSort(*out, [](const auto& a, const auto& b) {
    auto champion = [](const auto& p) { return p && Is(*p, Type::CHAMPION); };
    return !champion(a) && champion(b);
  });
  return out;
}
}  // namespace player_values

// ---- a player -----------------------------------------------------------------------------------------------------

std::optional<int32_t> PlayerPowerFromPlayer::Compute() {
  auto p = player.Value();
  if (!p) return std::nullopt;
  auto mods = statMods.Value();
  return p->GetPowerLevel(mods.get(), true);
}

std::optional<int32_t> PotentialFromPlayer::Compute() {
  auto p = player.Value();
  if (!p) return std::nullopt;
  auto mods = statMods.Value();
  return p->GetPowerPotential(mods.get());
}

const std::vector<std::string>& AttributeFromPlayer::AttributeNames() {
  // Built once, on first use. A name's position equals its enum value, which needs the values to
  // run from 0 to CREATIVITY without gaps; an attribute added after CREATIVITY would not be found.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int i = 0; i <= static_cast<int>(model::PlayerAttributeType::CREATIVITY); ++i)
      out.emplace_back(EnumName(static_cast<model::PlayerAttributeType>(i)));
    return out;
  }();
  return names;
}

std::optional<int32_t> AttributeFromPlayer::Compute() {
  std::optional<std::string> name =
      useAttributeReference ? attributeReference.Value() : std::optional<std::string>(attributeStatic);
  if (!name || name->empty()) return std::nullopt;
  const auto& names = AttributeNames();
  // The match is exact, including upper and lower case. The position found is cast back to the
  // enum below.
  auto at = std::find(names.begin(), names.end(), *name);
  if (at == names.end()) return std::nullopt;
  auto p = player.Value();
  if (!p) return std::nullopt;
  auto mods = statmods.Value();
  return p->GetAttributeValue(static_cast<model::PlayerAttributeType>(at - names.begin()), mods.get());
}

std::optional<int32_t> AttributeIncreaseFromStatMods::Compute() {
  auto a = attribute.Value();
  auto p = player.Value();
  if (!a || !p) return std::nullopt;
  auto base = p->GetAttributeValue(*a, nullptr);
  if (!base) return std::nullopt;
  auto mods = statmods.Value();
  // A base of 40 that the modifiers raise to 46 gives 6. If the modified value is missing, the
  // base stands in for it and the increase is 0.
  return p->GetAttributeValue(*a, mods.get()).value_or(*base) - *base;
}

std::optional<TimeSpan> ContractLengthFromPlayer::Compute() {
  auto p = player.Value();
  auto t = now.Value();
  if (!p || !t) return std::nullopt;
  if (!showRemaining.Value().value_or(false)) return TimeSpan::FromDays(p->contractLength);
  // The expiry is converted to local time below, so the present must be local too; otherwise the
  // difference would be off by the zone's offset.
  const Ticks nowTicks = (t->kind == DateKind::Local ? *t : t->ToLocalTime()).ticks;
  return TimeSpan{model::TimestampToLocal(p->contractExpireAt) - nowTicks};
}

std::optional<bool> SelectionStateFromPlayer::Compute() {
  auto state = trainingState.Value();
  if (!state) return std::nullopt;
  auto p = player.Value();
  // Without a training state the answer is unknown, hence none above. With one, a missing player
  // or selection is plainly "not selected".
  if (!p || !state->selectedPlayerIds) return false;
  const auto& ids = *state->selectedPlayerIds;
  return std::find(ids.begin(), ids.end(), p->playerId) != ids.end();
}

std::optional<proto::Role> RoleProficiencyFromPlayer::Compute() {
  auto p = player.Value();
  if (!p) return std::nullopt;
  proto::Role role = p->GetProficiencyRole();
  // Turns the enum's placeholder into none, so that users need not know about it.
  if (role == proto::ROLE_UNSPECIFIED) return std::nullopt;
  return role;
}

model::RefArray<model::PlayerProficiency> PlayerProficiencyListFromPlayer::Compute() {
  auto p = player.Value();
  return p ? player_values::Sorted(p->proficiencies) : nullptr;
}

// ---- a role -------------------------------------------------------------------------------------------------------

std::optional<std::string> LocaFromPlayerRole::Compute() {
  auto r = role.Value();
  if (!r) return std::nullopt;
  // The long form builds the same key as `NameTerm` does for a role, so both show the same
  // translation.
  return std::string(isShort ? "Object/PlayerRole/Short/" : "Object/PlayerRole/Long/") + proto::TextName(*r);
}

// ---- a proficiency ------------------------------------------------------------------------------------------------

std::optional<std::string> InfoboxLocaParamFromPlayerProficiency::Compute() {
  auto p = proficiency.Value();
  // A proficiency of another type gives none, while one of the right type without a name gives an
  // empty string below.
  if (!p || !p->type || *p->type != playerProficiencyType) return std::nullopt;
  std::string term = player_values::NameTerm(*p);
  if (term.empty()) return std::string();
  // A term without a translation is shown as the term itself.
  return Loca::Current().Translate(term).value_or(term);
}

TOLVA_COMPONENT(IsPlayerNull);
TOLVA_COMPONENT(PlayerPowerFromPlayer);
TOLVA_COMPONENT(PotentialFromPlayer);
TOLVA_COMPONENT(AttributeFromPlayer);
TOLVA_COMPONENT(AttributeIncreaseFromStatMods);
TOLVA_COMPONENT(ContractLengthFromPlayer);
TOLVA_COMPONENT(SelectionStateFromPlayer);
TOLVA_COMPONENT(RoleProficiencyFromPlayer);
TOLVA_COMPONENT(PlayerProficiencyListFromPlayer);
TOLVA_COMPONENT(LocaFromPlayerRole);
TOLVA_COMPONENT(InfoboxLocaParamFromPlayerProficiency);

}  // namespace tolva
