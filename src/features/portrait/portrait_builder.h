#pragma once
// The portrait and trophy builder, a developer tool of its own scene: one row of choices per portrait layer, the
// jersey, the trophy, size and background switches, choices remembered in the settings store, and the export of
// what the view shows as a PNG file.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "framework/basic_payloads.h"
#include "model/model_vars.h"
#include "shell/transitions/scene_transition.h"
#include "widgets/portrait/palette_table.h"

namespace tolva {

class ISettingsStore;

/// A list of text options with one selected, shown in `_label`. Setting the index clamps it to the options and
/// runs `onChanged` when it changes; `Back` and `Forward` step through the options, wrapping around.
class Dropdown : public Component {
 public:
  void Describe(Fields& f) override;
  int Index() const { return index_; }
  int OptionCount() const { return static_cast<int>(options.size()); }
  /// The selected option's text; empty without options.
  std::string Selected() const;
  std::string Option(int i) const { return i >= 0 && i < OptionCount() ? options[i] : std::string(); }
  /// The index of the first option of that text, or none.
  std::optional<int> Find(const std::string& text) const;
  void Append(std::string option) { options.push_back(std::move(option)); }
  /// Clamps to the options; runs the change handler when the index changes.
  void SetIndex(int i);
  /// Runs the change handler with the current index.
  void RunChange();
  void Back();
  void Forward();
  /// Shows the selected text.
  void Refresh();

  std::vector<std::string> options;
  Handle<Label> _label;
  std::function<void(int)> onChanged;

 private:
  int index_ = 0;
};

/// The dropdowns of one portrait layer: its item and two palettes.
struct DropdownData {
  Dropdown* itemDropdown = nullptr;
  Dropdown* colorDropdown = nullptr;
  Dropdown* color2Dropdown = nullptr;
  std::function<void(int)> onItemChange, onColorChange, onColor2Change;
};

/// The jersey's dropdowns: its pattern and three colours.
struct DropdownDataJersey {
  Dropdown* itemDropdown = nullptr;
  Dropdown* color1Dropdown = nullptr;
  Dropdown* color2Dropdown = nullptr;
  Dropdown* color3Dropdown = nullptr;
  std::function<void(int)> onItemChange, onColor1Change, onColor2Change, onColor3Change;
};

/// The item lists of the portrait categories, in the order the tool shows them. "Jersey" holds the jersey
/// patterns and "Background" the backgrounds, which the background switch cycles through on its own.
class PortraitToolData : public Asset {
 public:
  struct ItemList {
    std::string name;
    std::vector<std::string> items;
    void Describe(Fields& f) { f("name", name)("items", items); }
  };
  void Describe(Fields& f) override { f("categories", categories); }
  std::vector<ItemList> categories;
};

/// The trophies the tool composes, by their showcase sprite names.
class TrophyData : public Asset {
 public:
  void Describe(Fields& f) override { f("trophies", trophies); }
  std::vector<std::string> trophies;
};

namespace portrait_tool {
/// The categories with the layer each drives, in drawing order.
struct PortraitCategory {
  const char* name;
  model::Ptr<model::SpriteDefinition> model::ProfilePictureSetup::* layer;
};
const std::vector<PortraitCategory>& Categories();

/// Where an export goes: the data folder for an empty path, the folder itself, or the folder holding a file that
/// was picked. None, with `error` set to the term that says why, when that folder does not exist or cannot be
/// written to.
std::optional<std::filesystem::path> ExportFolder(const std::string& picked, const std::filesystem::path& dataDir,
                                                  std::string& error);
/// "{folder}/{stem}{n}.png" for the first n from 0 that names no file yet.
std::filesystem::path FreeExportPath(const std::filesystem::path& folder, const std::string& stem);
}  // namespace portrait_tool

/// The tool: builds the dropdowns from the tool's data and the palette table, restores or draws their first
/// choices, and writes the composition into the portrait, branding and trophy variables the scene's views draw.
class PortraitBuilder : public Component {
 public:
  static constexpr float kViewSize = 510, kBigCaptureSize = 1024;

  void Describe(Fields& f) override;
  void Start() override;

  void PrepareDropdown(Dropdown& dropdown, const std::function<void(int)>& handler, const std::string& key,
                       bool randomStart);
  void ToggleToolMode();
  void TogglePortraitMode();
  void ToggleBackground();
  void OnBack(Dropdown* dropdown);
  void OnForward(Dropdown* dropdown);
  void ClearPortrait();
  /// Exports the portrait (or, from the trophy interface, the trophy) into the folder of the path field, and says
  /// where in the status line; the view returns to its size whatever happens.
  void SavePortraitImage();
  void GotoMain();
  /// The palette text of two colour dropdowns, setting the layer's mode.
  std::string GetPalette(const DropdownData& row, model::SpriteDefinition& layer) const;
  void SetTrophyDefinition();

  /// The row of a category; null for one the tool has no row for.
  DropdownData* Row(const std::string& category);
  DropdownDataJersey& JerseyRow() { return jerseyData_; }
  DropdownData& TrophyRow() { return trophyData_; }
  int CurrentBackground() const { return currentBackground_; }
  /// The folder of the last export and the file written; empty when it failed.
  const std::filesystem::path& LastExport() const { return lastExport_; }

  Handle<Object> portraitRect;
  Handle<BoolGlobalVariable> isBig;
  Handle<ProfilePictureSetupGlobalVariable> pictureSetup;
  Handle<BrandingGlobalVariable> branding;
  Handle<PaletteTable> jerseyColors;
  Handle<SpriteDefinitionGlobalVariable> trophy;
  Handle<Object> portraitInterface, trophyInterface;
  /// The portrait and the trophy in the view, each shown with its interface.
  Handle<Object> portraitView, trophyView;
  /// The rows of the portrait categories, each named after its category, with children "Item", "Color" and
  /// "Color2"; the jersey's row "Jersey" has "Item", "Color1", "Color2" and "Color3", and the trophy's row
  /// "Trophy" "Item", "Color" and "Color2".
  Handle<Object> rows;
  Handle<PortraitToolData> toolData;
  Handle<TrophyData> trophyData;
  Handle<TextField> exportPath;
  Handle<Label> status;
  /// The items and palettes a reset selects.
  std::string resetHead = "Average_Male", resetFace = "Nice", resetBody = "Player_Male",
              resetColor = "Skin_Standard_01";
  /// The background switch's cycle: each press shows the next row, and the press after the last removes it.
  struct BackgroundRow {
    std::string sprite, palette;
    void Describe(Fields& f) { f("sprite", sprite)("palette", palette); }
  };
  std::vector<BackgroundRow> backgrounds;
  Handle<SceneTransitionSystem> sceneTransition;
  /// The settings store; the game's own unless a test gives another.
  ISettingsStore* store = nullptr;

 private:
  ISettingsStore& Store();
  Dropdown* Find(const std::string& row, const char* child);
  void Bind();
  void RefreshSetup();
  void RefreshBranding();
  void Remember(const std::string& key, int index);
  void OnLayerItem(const portrait_tool::PortraitCategory& c, int i);
  void OnLayerColor(const portrait_tool::PortraitCategory& c, int i, const char* suffix);
  void OnJersey(int i);
  void OnJerseyColor(int which, int i);
  void OnTrophy(const char* key, int i);
  void Say(const std::string& text);
  /// Draws the view at `pixels` and reads its rectangle from the frame.
  std::optional<Bitmap> Capture(float pixels);
  void SetViewSize(float units);
  void MoveView(Vec2 by);

  std::map<std::string, DropdownData> data_;
  DropdownData trophyData_;
  DropdownDataJersey jerseyData_;
  int currentBackground_ = 0;
  std::filesystem::path lastExport_;
};

}  // namespace tolva
