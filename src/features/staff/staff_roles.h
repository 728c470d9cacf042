#pragma once
// The staff roles as the screens know them: a plain enumeration beside the data model's wire strings, each role's
// icon and texts, and the values that show a role.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/enum_members.h"
#include "framework/basic_payloads.h"
#include "model/model_rows.h"

namespace tolva {

/// A staff member's role; content and the wire write a role either way ("Accountant" or "ACCOUNTANT").
enum class StaffRole : int32_t {
  Accountant = 0,
  Business = 1,
  Streamer = 2,
  Strategic = 3,
  Personal = 4,
  Position = 5
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS_AND(tolva::StaffRole,
                       ({"ACCOUNTANT", tolva::StaffRole::Accountant}, {"BUSINESS", tolva::StaffRole::Business},
                        {"STREAMER", tolva::StaffRole::Streamer}, {"STRATEGIC", tolva::StaffRole::Strategic},
                        {"PERSONAL", tolva::StaffRole::Personal}, {"POSITION", tolva::StaffRole::Position}),
                       Accountant, Business, Streamer, Strategic, Personal, Position);

TOLVA_MODEL_ENUM_ROW(StaffRole, ::tolva::StaffRole)

namespace tolva {

/// Each staff role's icon and texts.
class StaffRoles : public Asset {
 public:
  struct Entry {
    StaffRole role = StaffRole::Accountant;
    std::string iconAddress, nameLoca, descriptionLoca;
    void Describe(Fields& f) {
      f("role", role)("iconAddress", iconAddress)("nameLoca", nameLoca)("descriptionLoca", descriptionLoca);
    }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// The first entry of that role, or none.
  const Entry* DataForRole(StaffRole role) const;
  std::optional<std::string> IconAddressForRole(StaffRole role) const;
  static std::string TitleLocaForRole(StaffRole role);
  static std::string DescriptionLocaForRole(StaffRole role);
  std::vector<Entry> _entries;
};

/// The role's title or description key; none without a role.
class StringFromStaffRole : public SceneStringViewBase {
 public:
  enum class TextType : int32_t { Title = 0, Description = 1 };
  void Describe(Fields& f) override { f("_role", role).Required("_config", config)("_type", type); }
  std::optional<std::string> Compute() override;
  StaffRoleReference role;
  Handle<StaffRoles> config;
  TextType type = TextType::Title;
};

/// The role's icon address from the roles' table; none without a role or an entry for it.
class IconAddressFromStaffRole : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_staffRole", staffRole).Required("_config", config); }
  std::optional<std::string> Compute() override;
  StaffRoleReference staffRole;
  Handle<StaffRoles> config;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::StringFromStaffRole::TextType, Title, Description);
