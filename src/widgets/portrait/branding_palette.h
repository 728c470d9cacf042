#pragma once
// The palette rows a branding's pictures draw in, held once for all of them.
#include <array>
#include <memory>

#include "engine/ui/image.h"
#include "model/model_vars.h"
#include "widgets/portrait/branding_edits.h"
#include "widgets/portrait/palette_table.h"

namespace tolva {

/// Follows a branding and holds the rows its pictures draw in: its emblem art's (the emblem table's base colours
/// and the branding's colours A and B) and its jersey art's (its jersey base colour and A and B, from the jersey
/// table), by the rules of the definitions a branding makes (`EmblemSpriteDefinition`, `JerseySpriteDefinition`).
/// A picture drawn with them (`DynamicImageFromSpriteDefinitionWI::DrawWith`) takes new colours when the rows are
/// written here, once a change, with nothing written into the picture. A row that is not found leaves the art in
/// its own grey, as a definition whose rows are not all found draws.
class BrandingPalette : public Asset, public IValueChangedListener {
 public:
  void Describe(Fields& f) override {
    f.Required("_branding", _branding)("_emblemColorConfig", _emblemColorConfig);
    f("_jerseyColorConfig", _jerseyColorConfig);
  }
  void OnEnable() override;
  void OnDisable() override;
  /// Writes the rows of the branding as it stands.
  void OnValueChanged() override;
  const std::shared_ptr<const SharedPalette>& Emblem() const { return emblem_; }
  const std::shared_ptr<const SharedPalette>& Jersey() const { return jersey_; }

  Handle<BrandingGlobalVariable> _branding;
  Handle<PaletteTable> _emblemColorConfig, _jerseyColorConfig;

 private:
  /// A colour name of the branding as its rows were last found for it, with its row in each table (0: not found).
  struct Named {
    bool valid = false;
    model::Str name;
    PaletteId emblem = 0, jersey = 0;
  };
  /// Colour A, colour B and the jersey's base colour: a change finds the rows of the names that changed alone.
  std::array<Named, 3> named_;
  /// The branding the names were compared in.
  BrandingSeen seen_;
  /// The last colours whose rows were found, in any of the three fields, the oldest replaced first: a colour picked
  /// again (back to the one before, or A's colour taken for B) finds both its rows by one comparison of its name.
  std::array<Named, 4> found_;
  size_t foundNext_ = 0;
  /// The rows of a name into `n`: from `found_`, else from the tables (and kept in `found_`).
  void Find(Named& n, const model::Str& name);
  /// The tables the names' rows were found in, and the emblem table's base colours' row.
  const PaletteTable *emblemTable_ = nullptr, *jerseyTable_ = nullptr;
  PaletteId emblemBase_ = 0;
  std::shared_ptr<SharedPalette> emblemRows_ = std::make_shared<SharedPalette>(),
                                 jerseyRows_ = std::make_shared<SharedPalette>();
  std::shared_ptr<const SharedPalette> emblem_ = emblemRows_, jersey_ = jerseyRows_;
};

}  // namespace tolva
