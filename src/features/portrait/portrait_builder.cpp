/*
 * Lets a user compose a portrait or trophy from dropdowns and export it as a PNG. Start puts fresh
 * records in the shared variables, Bind finds the dropdowns by object name and attaches handlers,
 * and PrepareDropdown gives each its first index from the settings store, at random or as NONE.
 * From then on a changed index runs a handler that edits the held record in place, sets the same
 * pointer again for its readers, and stores the index. An export resizes the view, draws a frame,
 * cuts the view's square out of it and puts the view back.
 */
#include "features/portrait/portrait_builder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/gfx/image.h"
#include "engine/gfx/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/services/files.h"
#include "engine/ui/ui_system.h"
#include "framework/enum_util.h"
#include "framework/feature_flags.h"
#include "framework/loca.h"
#include "model/picture_edits.h"

namespace tolva {

namespace fs = std::filesystem;
using MImage = model::ImageType;
using model::ProfilePictureSetup;
using model::SpriteDefinition;

namespace {
// Stands for no choice in three places: as an option PrepareDropdown adds to a list that lacks it,
// as the sprite of an empty layer, and as the palette of a layer without colours.
constexpr const char* kNone = "NONE";
}

// ---- dropdown ---------------------------------------------------------------------------------------------------

void Dropdown::Describe(Fields& f) {
  f("options", options)("_label", _label);
  f.Op("Back", &Dropdown::Back).Op("Forward", &Dropdown::Forward);
}

std::string Dropdown::Selected() const { return Option(index_); }

// A duplicate text gives its first index. A missing one gives none, which ClearPortrait turns into
// index 0.
std::optional<int> Dropdown::Find(const std::string& text) const {
  auto at = std::find(options.begin(), options.end(), text);
  if (at == options.end()) return std::nullopt;
  return static_cast<int>(at - options.begin());
}

// Stores the nearest valid index before running the handler, so a handler that calls Selected sees
// the new choice. With an empty list the upper bound is held at 0, not -1, and the index becomes
// 0. Setting the index already held redraws the label but runs no handler; callers that need the
// handler regardless run it themselves.
void Dropdown::SetIndex(int i) {
  i = std::clamp(i, 0, std::max(0, OptionCount() - 1));
  bool changed = i != index_;
  index_ = i;
  Refresh();
  if (changed) RunChange();
}

void Dropdown::RunChange() {
  if (onChanged) onChanged(index_);
}

// The steps wrap round: with three options, Back from 0 goes to 2 and Forward from 2 goes to 0. A
// list of one option stays at 0 and runs no handler.
void Dropdown::Back() {
  if (options.empty()) return;
  SetIndex(index_ == 0 ? OptionCount() - 1 : index_ - 1);
}

void Dropdown::Forward() {
  if (options.empty()) return;
  SetIndex(index_ >= OptionCount() - 1 ? 0 : index_ + 1);
}

void Dropdown::Refresh() {
  if (_label) _label->SetText(Selected());
}

// ---- categories and export paths -------------------------------------------------------------------------------

namespace portrait_tool {

// The list is static because the handlers made in Bind keep references to its elements. A name is
// at once the row's object name, the category name matched against the tool data and the start of
// the settings keys, so a rename has to follow in those places too.
const std::vector<PortraitCategory>& Categories() {
  static const std::vector<PortraitCategory> categories{
      {"HairBack", &ProfilePictureSetup::hairBack},
      {"Body", &ProfilePictureSetup::body},
      {"Head", &ProfilePictureSetup::head},
      {"Face", &ProfilePictureSetup::face},
      {"HairMid", &ProfilePictureSetup::hairMid},
      {"Shirt", &ProfilePictureSetup::shirt},
      {"Forearms", &ProfilePictureSetup::forearms},
      {"NeckAccessory", &ProfilePictureSetup::neckAccessory},
      {"Vest", &ProfilePictureSetup::vest},
      {"Jacket", &ProfilePictureSetup::jacket},
      {"FaceAccessory", &ProfilePictureSetup::faceAccessory},
      {"Glasses", &ProfilePictureSetup::glasses},
      {"HairFront", &ProfilePictureSetup::hairFront},
      {"Hat", &ProfilePictureSetup::hat},
  };
  return categories;
}

// Returns the folder to write into, or none with error set to a translation key; on success error
// is left alone. An empty pick means the data folder. The file checks take an error code, so a
// path that cannot be examined counts as no folder instead of throwing.
std::optional<fs::path> ExportFolder(const std::string& picked, const fs::path& dataDir, std::string& error) {
  fs::path folder = picked.empty() ? dataDir : fs::path(picked);
  std::error_code ec;
  // A file picked in the field stands for the folder that holds it: the export goes beside it, never over it.
  if (fs::is_regular_file(folder, ec)) folder = folder.parent_path();
  // A bare file name such as "a.png" has an empty parent path; the folder is then the current
  // directory.
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    error = "Portrait/Export/NoFolder";
    return std::nullopt;
  }
  // Creating a file in a directory needs both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "Portrait/Export/NotWritable";
    return std::nullopt;
  }
  return folder;
}

// Takes the lowest free number, so gaps are filled: with Portrait0.png and Portrait2.png present,
// the result is Portrait1.png.
fs::path FreeExportPath(const fs::path& folder, const std::string& stem) {
  for (int n = 0;; ++n) {
    fs::path path = folder / (stem + std::to_string(n) + ".png");
    if (!files::Exists(path)) return path;
  }
}

}  // namespace portrait_tool

// ---- the builder ------------------------------------------------------------------------------------------------

void PortraitBuilder::Describe(Fields& f) {
  // The methods below use these without a null check. The reset names and backgrounds are less
  // strict: a name that is not found selects index 0, and an empty background list leaves the
  // portrait without one.
  f.Required("_portraitRect", portraitRect)
      .Required("_isBig", isBig)
      .Required("_pictureSetup", pictureSetup)
      .Required("_branding", branding)
      .Required("_jerseyColors", jerseyColors)
      .Required("_trophy", trophy)
      .Required("_portraitInterface", portraitInterface)
      .Required("_trophyInterface", trophyInterface)
      .Required("_portraitView", portraitView)
      .Required("_trophyView", trophyView)
      .Required("_rows", rows)
      .Required("_toolData", toolData)
      .Required("_trophyData", trophyData)
      .Required("_exportPath", exportPath)
      .Required("_status", status)
      .Required("_sceneTransition", sceneTransition);
  f("resetHead", resetHead)("resetFace", resetFace)("resetBody", resetBody)("resetColor", resetColor);
  f("backgrounds", backgrounds);
  f.Op("ToggleToolMode", &PortraitBuilder::ToggleToolMode)
      .Op("TogglePortraitMode", &PortraitBuilder::TogglePortraitMode)
      .Op("ToggleBackground", &PortraitBuilder::ToggleBackground)
      .Op("ClearPortrait", &PortraitBuilder::ClearPortrait)
      .Op("SavePortraitImage", &PortraitBuilder::SavePortraitImage)
      .Op("GotoMain", &PortraitBuilder::GotoMain);
}

// A store set on the builder takes the place of the shared settings store.
ISettingsStore& PortraitBuilder::Store() { return store ? *store : SettingsStore(); }

namespace {
/// The first descendant of that name, depth first, the inactive ones included.
Object* Descendant(const Object& o, std::string_view name) {
  for (auto& c : o.Children()) {
    if (c->name == name) return c.get();
    if (Object* found = Descendant(*c, name)) return found;
  }
  return nullptr;
}
}  // namespace

// Searches in two steps because the child names repeat from row to row: "Item" has to be looked up
// inside its own row. Gives null when the row, the child or its Dropdown is missing.
Dropdown* PortraitBuilder::Find(const std::string& row, const char* child) {
  Object* r = Descendant(*rows, row);
  Object* o = r ? Descendant(*r, child) : nullptr;
  return o ? o->Get<Dropdown>() : nullptr;
}

// Start calls this before filling the lists, so the handlers are in place when the first index is
// set. A layer row enters data_ only with its three dropdowns present, which lets later code use
// them unchecked; the jersey and trophy dropdowns may be null and are checked where they are used.
void PortraitBuilder::Bind() {
  data_.clear();
  for (const auto& c : portrait_tool::Categories()) {
    DropdownData row;
    row.itemDropdown = Find(c.name, "Item");
    row.colorDropdown = Find(c.name, "Color");
    row.color2Dropdown = Find(c.name, "Color2");
    if (!row.itemDropdown || !row.colorDropdown || !row.color2Dropdown) continue;
    // c refers to an element of the static category list, not to a copy made by the loop, so the
    // captured reference outlives this call. The handlers are also kept in the row because Start
    // passes them to PrepareDropdown.
    row.onItemChange = [this, &c](int i) { OnLayerItem(c, i); };
    row.onColorChange = [this, &c](int i) { OnLayerColor(c, i, "Color"); };
    row.onColor2Change = [this, &c](int i) { OnLayerColor(c, i, "Color2"); };
    row.itemDropdown->onChanged = row.onItemChange;
    row.colorDropdown->onChanged = row.onColorChange;
    row.color2Dropdown->onChanged = row.onColor2Change;
    data_[c.name] = std::move(row);
  }
  jerseyData_ = {};
  jerseyData_.itemDropdown = Find("Jersey", "Item");
  jerseyData_.color1Dropdown = Find("Jersey", "Color1");
  jerseyData_.color2Dropdown = Find("Jersey", "Color2");
  jerseyData_.color3Dropdown = Find("Jersey", "Color3");
  jerseyData_.onItemChange = [this](int i) { OnJersey(i); };
  jerseyData_.onColor1Change = [this](int i) { OnJerseyColor(1, i); };
  jerseyData_.onColor2Change = [this](int i) { OnJerseyColor(2, i); };
  jerseyData_.onColor3Change = [this](int i) { OnJerseyColor(3, i); };
  trophyData_ = {};
  trophyData_.itemDropdown = Find("Trophy", "Item");
  trophyData_.colorDropdown = Find("Trophy", "Color");
  trophyData_.color2Dropdown = Find("Trophy", "Color2");
  trophyData_.onItemChange = [this](int i) { OnTrophy("Trophy", i); };
  trophyData_.onColorChange = [this](int i) { OnTrophy("TrophyColor", i); };
  trophyData_.onColor2Change = [this](int i) { OnTrophy("TrophyColor2", i); };
  auto bind = [](Dropdown* d, const std::function<void(int)>& h) {
    if (d) d->onChanged = h;
  };
  bind(jerseyData_.itemDropdown, jerseyData_.onItemChange);
  bind(jerseyData_.color1Dropdown, jerseyData_.onColor1Change);
  bind(jerseyData_.color2Dropdown, jerseyData_.onColor2Change);
  bind(jerseyData_.color3Dropdown, jerseyData_.onColor3Change);
  bind(trophyData_.itemDropdown, trophyData_.onItemChange);
  bind(trophyData_.colorDropdown, trophyData_.onColorChange);
  bind(trophyData_.color2Dropdown, trophyData_.onColor2Change);
}

void PortraitBuilder::Start() {
  portraitInterface->SetActive(true);
  trophyInterface->SetActive(false);
  portraitView->SetActive(true);
  trophyView->SetActive(false);
  // The records go in before the lists are prepared: PrepareDropdown runs the handlers, and a
  // layer or jersey handler without its record returns before it writes or stores anything.
  branding->Set(std::make_shared<model::Branding>());
  pictureSetup->Set(std::make_shared<ProfilePictureSetup>());
  trophy->Set(std::make_shared<SpriteDefinition>());
  currentBackground_ = 0;
  if (exportPath->text.empty()) exportPath->SetText(files::DataDir().string());
  Bind();
  // Replaces the names but leaves the index as it was; PrepareDropdown sets it afterwards.
  auto fill = [&](Dropdown* d, const std::vector<std::string>& names) {
    if (!d) return;
    d->options.clear();
    for (auto& n : names) d->Append(n);
  };
  const std::vector<std::string>& palettes = jerseyColors->names;
  for (const auto& category : toolData->categories) {
    // The background has no dropdown; ToggleBackground steps through the builder's own list.
    if (category.name == "Background") continue;
    if (category.name == "Jersey") {
      auto& j = jerseyData_;
      if (!j.itemDropdown || !j.color1Dropdown || !j.color2Dropdown || !j.color3Dropdown) continue;
      fill(j.itemDropdown, category.items);
      PrepareDropdown(*j.itemDropdown, j.onItemChange, "Jersey", true);
      fill(j.color1Dropdown, palettes);
      fill(j.color2Dropdown, palettes);
      fill(j.color3Dropdown, palettes);
      PrepareDropdown(*j.color1Dropdown, j.onColor1Change, "JerseyColor1", true);
      PrepareDropdown(*j.color2Dropdown, j.onColor2Change, "JerseyColor2", true);
      PrepareDropdown(*j.color3Dropdown, j.onColor3Change, "JerseyColor3", true);
      continue;
    }
    DropdownData* row = Row(category.name);
    if (!row) {
      log::Warn("the portrait tool has no row for the category " + category.name);
      continue;
    }
    fill(row->itemDropdown, category.items);
    PrepareDropdown(*row->itemDropdown, row->onItemChange, category.name, true);
    fill(row->colorDropdown, palettes);
    PrepareDropdown(*row->colorDropdown, row->onColorChange, category.name + "Color", true);
    fill(row->color2Dropdown, palettes);
    // Without a stored index the second colour starts as NONE, so the palette comes from the first
    // colour alone. This call comes last and ends in the handler, which works out the palette with
    // both colour lists filled; before that GetPalette may meet an empty list and give NONE.
    PrepareDropdown(*row->color2Dropdown, row->onColor2Change, category.name + "Color2", false);
  }
  auto& t = trophyData_;
  if (t.itemDropdown && t.colorDropdown && t.color2Dropdown) {
    fill(t.itemDropdown, trophyData->trophies);
    PrepareDropdown(*t.itemDropdown, t.onItemChange, "Trophy", true);
    fill(t.colorDropdown, palettes);
    PrepareDropdown(*t.colorDropdown, t.onColorChange, "TrophyColor", true);
    fill(t.color2Dropdown, palettes);
    PrepareDropdown(*t.color2Dropdown, t.onColor2Change, "TrophyColor2", false);
  }
}

void PortraitBuilder::PrepareDropdown(Dropdown& dropdown, const std::function<void(int)>& handler,
                                      const std::string& key, bool randomStart) {
  // The names must be filled in by now, so that an added NONE comes last. It also guarantees at
  // least one option, which the clamp below needs for a valid upper bound.
  if (!dropdown.Find(kNone)) dropdown.Append(kNone);
  int index = 0;
  if (auto stored = Store().GetInt(key)) {
    // A stored index outside the options (the lists shrank since) selects the nearest: past the end, "NONE".
    dropdown.SetIndex(static_cast<int>(std::clamp<int64_t>(*stored, 0, dropdown.OptionCount() - 1)));
    index = dropdown.Index();
  } else {
    if (randomStart) {
      // The draw leaves out index 0 and an appended NONE. Five names and NONE make six options, so
      // last is 4 and the call is Range(1, 5). With NONE alone last is held at 1, and SetIndex
      // brings that index back to 0, which is why the index is read back before it is stored.
      int last = std::max(1, dropdown.OptionCount() - 2);
      index = GameRandom().Range(1, last + 1);
    } else {
      index = *dropdown.Find(kNone);
    }
    dropdown.SetIndex(index);
    index = dropdown.Index();
    Remember(key, index);
  }
  dropdown.Refresh();
  // SetIndex runs the handler only on a change, so a first index equal to the current one would
  // leave the record unwritten without this call. After a change the handler runs twice with the
  // same index and writes the same values.
  if (handler) handler(index);
}

// Null means that Bind found no complete row for the category. The pointer leads into data_, so it
// must not be kept across another Bind.
DropdownData* PortraitBuilder::Row(const std::string& category) {
  auto at = data_.find(category);
  return at == data_.end() ? nullptr : &at->second;
}

void PortraitBuilder::Remember(const std::string& key, int index) { Store().SetInt(key, index); }

// The tool writes its set-up and branding where they are held, then tells their readers.
void PortraitBuilder::RefreshSetup() {
  // The record was edited in place and Set gets the pointer it already holds, so the pointer
  // itself cannot show a change. The edit is noted first, before readers hear of the set-up.
  model::NotePictureEdit();
  pictureSetup->Set(pictureSetup->Value());
}
void PortraitBuilder::RefreshBranding() {
  model::NotePictureEdit();
  branding->Set(branding->Value());
}

namespace {
// Fills a missing layer with a NONE one, so the callers can write to it directly. The reference
// leads into the set-up, and a layer made here stays there.
model::Ptr<SpriteDefinition>& LayerOf(ProfilePictureSetup& setup, const portrait_tool::PortraitCategory& c) {
  auto& layer = setup.*c.layer;
  if (!layer) layer = ProfilePictureSetup::Layer(kNone);
  return layer;
}
}  // namespace

void PortraitBuilder::OnLayerItem(const portrait_tool::PortraitCategory& c, int i) {
  auto setup = pictureSetup->Value();
  DropdownData* row = Row(c.name);
  if (!setup || !row) return;
  LayerOf(*setup, c)->sprite = row->itemDropdown->Option(i);
  RefreshSetup();
  Remember(c.name, i);
}

// The palette depends on both colour dropdowns, so i serves only for storing. The suffix must
// match the one Start uses: the second HairBack colour is stored and read back under
// "HairBackColor2".
void PortraitBuilder::OnLayerColor(const portrait_tool::PortraitCategory& c, int i, const char* suffix) {
  auto setup = pictureSetup->Value();
  DropdownData* row = Row(c.name);
  if (!setup || !row) return;
  auto& layer = LayerOf(*setup, c);
  layer->palette = GetPalette(*row, *layer);
  RefreshSetup();
  Remember(std::string(c.name) + suffix, i);
}

// Also sets the layer's mode to fit the palette. "Red" with NONE gives "Red" in PORTRAIT mode,
// whichever dropdown holds it; "Red" and "Blue" give "Red,Blue" in PORTRAIT_BICHROMATIC. While one
// of the lists is empty the mode is left alone.
std::string PortraitBuilder::GetPalette(const DropdownData& row, SpriteDefinition& layer) const {
  if (row.colorDropdown->OptionCount() == 0 || row.color2Dropdown->OptionCount() == 0) return kNone;
  std::string c1 = row.colorDropdown->Selected(), c2 = row.color2Dropdown->Selected();
  bool none1 = c1 == kNone, none2 = c2 == kNone;
  if (none1 || none2) {
    layer.mode = MImage::PORTRAIT;
    if (none1 && none2) return kNone;
    return none1 ? c2 : c1;
  }
  layer.mode = MImage::PORTRAIT_BICHROMATIC;
  return c1 + "," + c2;
}

// The branding gets the bare pattern and the set-up's layer the full sprite name: "JerseyStripes"
// gives the pattern "Stripes" and the sprite "JerseyStripes". The cut goes by length, so a name
// longer than six characters is expected to carry the prefix.
void PortraitBuilder::OnJersey(int i) {
  auto b = branding->Value();
  auto setup = pictureSetup->Value();
  if (!b || !setup || !jerseyData_.itemDropdown) return;
  std::string t = jerseyData_.itemDropdown->Option(i);
  // Patterns are named after their jersey, "Jersey" and the pattern; a shorter name is a pattern itself.
  b->jerseyPattern = t == kNone || t.size() <= 6 ? t : t.substr(6);
  RefreshBranding();
  if (!setup->jersey) setup->jersey = ProfilePictureSetup::Layer(kNone);
  setup->jersey->sprite = t;
  RefreshSetup();
  Remember("Jersey", i);
}

// Colour 1 goes to the branding alone as the base colour. Colours 2 and 3 go to both the branding
// and the jersey layer, as colorA and colorB, and the two must stay equal.
void PortraitBuilder::OnJerseyColor(int which, int i) {
  auto b = branding->Value();
  auto setup = pictureSetup->Value();
  Dropdown* d = which == 1   ? jerseyData_.color1Dropdown
                : which == 2 ? jerseyData_.color2Dropdown
                             : jerseyData_.color3Dropdown;
  if (!b || !setup || !d) return;
  std::string colour = d->Option(i);
  if (!setup->jersey) setup->jersey = ProfilePictureSetup::Layer(kNone);
  if (which == 1) {
    b->jerseyBaseColor = colour;
  } else if (which == 2) {
    b->colorA = colour;
    setup->jersey->colorA = colour;
  } else {
    b->colorB = colour;
    setup->jersey->colorB = colour;
  }
  RefreshBranding();
  // The base colour is not part of the set-up, so its readers need not hear of it.
  if (which != 1) RefreshSetup();
  Remember("JerseyColor" + std::to_string(which), i);
}

// The definition is rebuilt from the three dropdowns together; key and i only say which choice to
// store.
void PortraitBuilder::OnTrophy(const char* key, int i) {
  SetTrophyDefinition();
  Remember(key, i);
}

void PortraitBuilder::SetTrophyDefinition() {
  auto& t = trophyData_;
  if (!t.itemDropdown || !t.colorDropdown || !t.color2Dropdown) return;
  // While Start prepares the trophy lists one by one, the handlers already run with some lists
  // still empty. The record is built once the last list is filled.
  if (!t.itemDropdown->OptionCount() || !t.colorDropdown->OptionCount() || !t.color2Dropdown->OptionCount()) return;
  std::string item = t.itemDropdown->Selected();
  if (item == kNone) return;
  auto record = trophy->Value();
  if (!record) record = std::make_shared<SpriteDefinition>();
  record->sprite = "ShowcaseItems/Atlas[" + item + "]";
  record->palette = t.colorDropdown->Selected() + "," + t.color2Dropdown->Selected();
  record->mode = MImage::PORTRAIT_BICHROMATIC;
  model::NotePictureEdit();
  trophy->Set(record);
}

// The portrait interface's active flag is the tool's mode: the other three objects are set from
// it, and SavePortraitImage reads it to name the file.
void PortraitBuilder::ToggleToolMode() {
  bool portrait = portraitInterface->ActiveSelf();
  portraitInterface->SetActive(!portrait);
  trophyInterface->SetActive(portrait);
  portraitView->SetActive(!portrait);
  trophyView->SetActive(portrait);
}

// A flag without a value is not flipped, but the set-up's readers are still told.
void PortraitBuilder::TogglePortraitMode() {
  if (auto big = isBig->Value()) isBig->Set(!*big);
  RefreshSetup();
}

// currentBackground_ is the row the next press shows. With two rows, the first press shows row 0,
// the second row 1, the third removes the background, and the fourth starts again at row 0.
void PortraitBuilder::ToggleBackground() {
  auto setup = pictureSetup->Value();
  if (!setup) return;
  if (currentBackground_ < static_cast<int>(backgrounds.size())) {
    const auto& row = backgrounds[static_cast<size_t>(currentBackground_)];
    setup->background = SpriteDefinition::Make(row.sprite, row.palette, std::nullopt, std::nullopt, MImage::PORTRAIT);
    ++currentBackground_;
  } else {
    setup->background = nullptr;
    currentBackground_ = 0;
  }
  RefreshSetup();
}

void PortraitBuilder::OnBack(Dropdown* dropdown) {
  if (dropdown) dropdown->Back();
}

void PortraitBuilder::OnForward(Dropdown* dropdown) {
  if (dropdown) dropdown->Forward();
}

void PortraitBuilder::ClearPortrait() {
  for (auto& [name, row] : data_)
    for (Dropdown* d : {row.itemDropdown, row.colorDropdown, row.color2Dropdown}) {
      // SetIndex skips the handler when NONE is already selected, so RunChange is called as well
      // to have the layer written in that case too. The handlers store the index, so the cleared
      // choice also holds at the next start.
      d->SetIndex(d->Find(kNone).value_or(0));
      d->RunChange();
      d->Refresh();
    }
  auto select = [](Dropdown* d, const std::string& text) {
    if (d) d->SetIndex(d->Find(text).value_or(0));
  };
  for (Dropdown* d :
       {jerseyData_.itemDropdown, jerseyData_.color1Dropdown, jerseyData_.color2Dropdown, jerseyData_.color3Dropdown})
    select(d, kNone);
  // Must follow the loop above, which would otherwise set these three rows back to NONE. Their
  // second colour stays NONE, so the palette is resetColor alone when that name is in the list.
  for (auto [category, item] : {std::pair{"Head", &resetHead}, {"Face", &resetFace}, {"Body", &resetBody}})
    if (DropdownData* row = Row(category)) {
      select(row->itemDropdown, *item);
      select(row->colorDropdown, resetColor);
    }
  select(trophyData_.itemDropdown, kNone);
  select(trophyData_.colorDropdown, kNone);
  select(trophyData_.color2Dropdown, kNone);
}

void PortraitBuilder::Say(const std::string& text) { status->SetText(text); }

// Takes interface units, not pixels, and only marks the layout; Capture calls LayoutNow before it
// reads the new rectangle.
void PortraitBuilder::SetViewSize(float units) {
  auto& t = portraitRect->EditTransform();
  t.sizeDelta = {units, units};
  portraitRect->MarkLayoutDirty();
}

void PortraitBuilder::MoveView(Vec2 by) {
  auto& t = portraitRect->EditTransform();
  t.position.x += by.x;
  t.position.y += by.y;
  portraitRect->MarkLayoutDirty();
}

// Returns a square image of the view, or none without a renderer or room to draw. It leaves the
// view resized and perhaps moved; SavePortraitImage puts it back.
std::optional<Bitmap> PortraitBuilder::Capture(float pixels) {
  Renderer* renderer = Renderer::Current();
  if (!renderer) return std::nullopt;
  UiSystem& ui = UiSystem::Get();
  // The area drawn in: the view's topmost object (its canvas, over the column the window shows), within the window.
  const Object* top = portraitRect.get();
  while (top->Parent() && top->Parent()->Parent()) top = top->Parent();
  Rect area = top->WorldRect();
  Vec2 window = renderer->PixelSize();
  // Interface y grows upwards and pixel y downwards, so the top left corner becomes from and the
  // bottom right corner becomes to.
  Vec2 from = ui.ToPixels({area.x, area.Top()}), to = ui.ToPixels({area.Right(), area.y});
  from = {std::max(0.f, from.x), std::max(0.f, from.y)};
  to = {std::min(window.x, to.x), std::min(window.y, to.y)};
  // The view is drawn pixel for pixel at the size asked for, or as large as the area holds it, and moved into the
  // area where it would reach past an edge.
  int side = static_cast<int>(std::floor(std::min({pixels, to.x - from.x, to.y - from.y})));
  if (side <= 0) return std::nullopt;
  // side is in pixels and the view's size in units: 300 pixels at a scale of 1.5 make 200 units.
  SetViewSize(static_cast<float>(side) / ui.Scale());
  ui.LayoutNow();
  Rect placed = portraitRect->WorldRect();
  Vec2 corner = ui.ToPixels({placed.x, placed.Top()});
  // Gives the shift that brings one side of the square inside its limits. With limits 0 and 400
  // and a side of 300, a start at 150 would end at 450 and gives -50, a start at -20 gives 20, and
  // one at 50 gives 0. Since side fits between the limits, one shift satisfies both edges.
  auto into = [&](float at, float lo, float hi) { return at < lo ? lo - at : at + side > hi ? hi - (at + side) : 0.f; };
  Vec2 shift{into(corner.x, from.x, to.x), into(corner.y, from.y, to.y)};
  if (shift.x != 0 || shift.y != 0) {
    // The y shift changes sign because it was measured in pixels, which count downwards.
    MoveView({shift.x / ui.Scale(), -shift.y / ui.Scale()});
    ui.LayoutNow();
  }
  DrawList list;
  ui.BuildDrawList(list, true);
  renderer->Draw(list, Color{0, 0, 0, 1});
  Bitmap frame = renderer->ReadPixels();
  // Read again, since the move above may have changed it.
  Rect r = portraitRect->WorldRect();
  Vec2 topLeft = ui.ToPixels({r.x, r.Top()});
  // Rounds to the nearest pixel: plain truncation would turn a corner at 99.9996 into 99 and cut
  // the square one pixel off.
  int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
  Bitmap out;
  out.width = out.height = side;
  out.rgba.assign(static_cast<size_t>(side) * side * 4, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // A pixel is packed with red in its highest byte: 0x11223344 gives red 0x11, green 0x22 and
      // blue 0x33, and the lowest byte is dropped.
      uint32_t p = frame.Pixel(x0 + x, y0 + y);
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * side + x) * 4];
      o[0] = static_cast<uint8_t>(p >> 24);
      o[1] = static_cast<uint8_t>(p >> 16);
      o[2] = static_cast<uint8_t>(p >> 8);
      o[3] = 255;  // the export is opaque, as the screen showed it
    }
  return out;
}

void PortraitBuilder::SavePortraitImage() {
  std::string stem = portraitInterface->ActiveSelf() ? "Portrait" : "Trophy";
  std::string error;
  auto folder = portrait_tool::ExportFolder(exportPath->text, files::DataDir(), error);
  // Cleared before the first return, so after a failed export it does not still name an earlier
  // file.
  lastExport_.clear();
  if (!folder) {
    Say(LocaUtils::GetTranslationWithParam(error, "PATH", exportPath->text));
    return;
  }
  std::optional<Bitmap> image;
  {
    // The view goes back to its size however the capture ends.
    struct RestoreViewSize {
      PortraitBuilder* self;
      Vec3 position;
      ~RestoreViewSize() {
        // Runs at the end of the block, before the PNG is written, and also when Capture returns
        // none or throws. The position is restored apart from the size because Capture may have
        // moved the view. Drawing is marked dirty since the last frame drawn was the export's.
        self->SetViewSize(kViewSize);
        self->portraitRect->EditTransform().position = position;
        Runtime::Current().drawDirty = true;
        Object::NoteChange();
      }
    } restore{this, portraitRect->transform().position};
    auto big = isBig->Value();
    image = Capture(big && *big ? kBigCaptureSize : kViewSize);
  }
  fs::path path = portrait_tool::FreeExportPath(*folder, stem);
  // A missing image and a failed write give the same message, naming the resolved folder; the
  // check above names the path as typed.
  if (!image || !WritePng(*image, path.string())) {
    Say(LocaUtils::GetTranslationWithParam("Portrait/Export/Failed", "PATH", folder->string()));
    return;
  }
  lastExport_ = path;
  Say(LocaUtils::GetTranslationWithParam("Portrait/Export/Saved", "PATH", path.string()));
}

void PortraitBuilder::GotoMain() { sceneTransition->LoadScene("Main"); }

TOLVA_COMPONENT(Dropdown);
TOLVA_COMPONENT(PortraitBuilder);
TOLVA_ASSET(PortraitToolData);
TOLVA_ASSET(TrophyData);

}  // namespace tolva
