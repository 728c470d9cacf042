/*
 * Turns a staff role into text keys and an icon address. The keys are built by RoleKey from the
 * role alone, whereas the icon is looked up in the asset's entries and is absent when none
 * matches. Two view components expose these results and yield nothing while their role has no
 * value.
 */
#include "features/staff/staff_roles.h"

#include <cctype>

#include "engine/core/log.h"

namespace tolva {

const StaffRoles::Entry* StaffRoles::DataForRole(StaffRole role) const {
  for (auto& e : _entries)
    if (e.role == role) return &e;
  return nullptr;
}

std::optional<std::string> StaffRoles::IconAddressForRole(StaffRole role) const {
  const Entry* e = DataForRole(role);
  if (!e) return std::nullopt;
  return e->iconAddress;
}

namespace {
// Four roles have key names that differ from the role, so they are spelled out: Business with
// "/Name" gives "Object/StaffRole/BusinessDev/Name".
std::string RoleKey(StaffRole role, const char* suffix) {
  switch (role) {
    case StaffRole::Business: return std::string("Object/StaffRole/BusinessDev") + suffix;
    case StaffRole::Strategic: return std::string("Object/StaffRole/TacticsCoach") + suffix;
    case StaffRole::Personal: return std::string("Object/StaffRole/PersonalCoach") + suffix;
    case StaffRole::Position: return std::string("Object/StaffRole/MechanicsCoach") + suffix;
    default: break;
  }
  // The others are named after the role itself, lower case with a capital first letter.
  std::string name(EnumName(role));
  // Lowering every letter first makes "STREAMER" and "Streamer" give the same key. The unsigned
  // char cast is needed because tolower is undefined for negative values other than EOF.
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return "Object/StaffRole/" + name + suffix;
}
}  // namespace

std::string StaffRoles::TitleLocaForRole(StaffRole role) { return RoleKey(role, "/Name"); }
std::string StaffRoles::DescriptionLocaForRole(StaffRole role) { return RoleKey(role, "/Desc"); }

TOLVA_ASSET(StaffRoles);

std::optional<std::string> StringFromStaffRole::Compute() {
  auto r = role.Value();
  if (!r) return std::nullopt;
  switch (type) {
    case TextType::Title: return StaffRoles::TitleLocaForRole(*r);
    case TextType::Description: return StaffRoles::DescriptionLocaForRole(*r);
  }
  // Reached only when the type holds a number outside the two named values.
  log::Error("Unknown text type: " + std::to_string(static_cast<int32_t>(type)));
  return std::nullopt;
}
TOLVA_COMPONENT(StringFromStaffRole);

std::optional<std::string> IconAddressFromStaffRole::Compute() {
  auto r = staffRole.Value();
  if (!r) return std::nullopt;
  return config->IconAddressForRole(*r);
}
TOLVA_COMPONENT(IconAddressFromStaffRole);

}  // namespace tolva
