#include "widgets/portrait/portrait.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "engine/core/same_text.h"
#include "framework/enum_util.h"
#include "model/model_vars.h"
#include "model/picture_edits.h"

namespace tolva {

namespace portrait {
using model::ImageType;
using model::ProfilePictureSetup;

const std::array<Layer, 16>& Layers() {
  static const std::array<Layer, 16> layers{{
      {&ProfilePictureSetup::background, "Background", ImageType::PORTRAIT},
      {&ProfilePictureSetup::hairBack, "HairBack", ImageType::PORTRAIT},
      {&ProfilePictureSetup::body, "Body", ImageType::PORTRAIT},
      {&ProfilePictureSetup::head, "Head", ImageType::PORTRAIT},
      {&ProfilePictureSetup::face, "Face", ImageType::PORTRAIT},
      {&ProfilePictureSetup::hairMid, "HairMid", ImageType::PORTRAIT},
      {&ProfilePictureSetup::shirt, "Shirt", ImageType::PORTRAIT},
      {&ProfilePictureSetup::jersey, "Jersey", ImageType::PORTRAIT_BRANDED},
      {&ProfilePictureSetup::forearms, "Forearms", ImageType::PORTRAIT},
      {&ProfilePictureSetup::neckAccessory, "NeckAccessory", ImageType::PORTRAIT},
      {&ProfilePictureSetup::vest, "Vest", ImageType::PORTRAIT},
      {&ProfilePictureSetup::jacket, "Jacket", ImageType::PORTRAIT},
      {&ProfilePictureSetup::faceAccessory, "FaceAccessory", ImageType::PORTRAIT},
      {&ProfilePictureSetup::glasses, "Glasses", ImageType::PORTRAIT},
      {&ProfilePictureSetup::hairFront, "HairFront", ImageType::PORTRAIT},
      {&ProfilePictureSetup::hat, "Hat", ImageType::PORTRAIT},
  }};
  return layers;
}

/// "_backgroundSetup" for "Background".
const std::array<std::string, 16>& FieldNames() {
  static const std::array<std::string, 16> names = [] {
    std::array<std::string, 16> out;
    for (size_t i = 0; i < 16; ++i) {
      std::string n = Layers()[i].name;
      n[0] = static_cast<char>(n[0] - 'A' + 'a');
      out[i] = "_" + n + "Setup";
    }
    return out;
  }();
  return names;
}

std::array<model::Ptr<model::VanityItem>, 4> WornInOrder(const ProfilePictureSetup& setup) {
  const auto& v = setup.vanityitems;
  if (!v) return {};
  return {v->eye, v->beard, v->neck, v->head};
}

bool IsLayerInVanityItem(const std::string& layer, const model::VanityItem* item) {
  if (!item || !item->assets) return false;
  for (auto& a : *item->assets)
    if (a && a->layer == layer) return true;
  return false;
}

bool WillBeOverriddenByVanity(const ProfilePictureSetup* setup, const std::string& layer) {
  if (!setup) return false;
  for (auto& item : WornInOrder(*setup))
    if (IsLayerInVanityItem(layer, item.get())) return true;
  return false;
}

namespace {
std::string GradientColour() {
  char text[32];
  std::snprintf(text, sizeof text, "Emblem_Gradient_%02d", GameRandom().Range(1, 25));
  return text;
}

bool KeepsItsMode(const model::SpriteDefinition& d) {
  bool rawJersey = d.mode == ImageType::RAW_IMAGE && d.sprite && d.sprite->ends_with("__Raw");
  return rawJersey || d.mode == ImageType::PORTRAIT_BICHROMATIC;
}
}  // namespace

model::Ptr<model::SpriteDefinition> LayerDefinition(const model::Ptr<model::SpriteDefinition>& given, ImageType mode,
                                                    const std::string& layer, bool isBig,
                                                    const model::Ptr<model::SpriteDefinition>& shownNow) {
  if (!given || !given->sprite || *given->sprite == "NONE" || *given->sprite == "JerseyNONE") return nullptr;
  auto copy = std::make_shared<model::SpriteDefinition>(*given);
  if (!KeepsItsMode(*given)) copy->mode = mode;
  if (copy->mode == ImageType::PORTRAIT_BRANDED && !given->colorA) {
    copy->colorA = GradientColour();
    copy->colorB = GradientColour();
  }
  if (!copy->palette) copy->palette = shownNow ? shownNow->palette : std::nullopt;
  const std::string& name = *given->sprite;
  copy->sprite = isBig ? "Portrait/Large/" + layer + "/" + name : "Portrait/Small/" + layer + "/Atlas[" + name + "]";
  return copy;
}
}  // namespace portrait

namespace {
/// The layers' names as texts, in drawing order.
const std::array<std::string, 16>& LayerNames() {
  static const std::array<std::string, 16> names = [] {
    std::array<std::string, 16> out;
    for (size_t i = 0; i < 16; ++i) out[i] = portrait::Layers()[i].name;
    return out;
  }();
  return names;
}

/// The layers' indices in the order of their names, as a map by name lists them.
const std::array<size_t, 16>& ByName() {
  static const std::array<size_t, 16> order = [] {
    std::array<size_t, 16> out;
    for (size_t i = 0; i < 16; ++i) out[i] = i;
    std::sort(out.begin(), out.end(), [](size_t a, size_t b) { return LayerNames()[a] < LayerNames()[b]; });
    return out;
  }();
  return order;
}

/// A name's place in the table of `LayerIndex`, from its length and its first and last letters: the sixteen names'
/// places all differ.
size_t SlotOf(std::string_view name) {
  return (name.size() * 7 + size_t(uint8_t(name.front())) * 3 + uint8_t(name.back())) % 64;
}

/// The index of the layer of that name; none for a name not of the sixteen. The name's place in a table picks the
/// one layer it may be, which costs less than comparing it with every name or hashing it.
std::optional<size_t> LayerIndex(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Each place holds its layer's index and one more; 0: no layer.
  static const std::array<uint8_t, 64> table = [] {
    std::array<uint8_t, 64> out{};
    for (size_t i = 0; i < LayerNames().size(); ++i) {
      uint8_t& place = out[SlotOf(LayerNames()[i])];
      if (place) throw std::logic_error("two layers' names share a place");
      place = uint8_t(i + 1);
    }
    return out;
  }();
  const size_t at = table[SlotOf(name)];
  if (at && SameText(LayerNames()[at - 1], name)) return at - 1;
  return std::nullopt;
}

/// Each worn item's layers by index, in the order they are applied: every name is looked up once a composition.
struct WornLayers {
  uint32_t overridden = 0;  // bit i: a worn item replaces layer i
  struct Override {
    size_t layer;
    const model::Ptr<model::SpriteDefinition>* definition;
  };
  std::array<Override, 16> overrides;  // the first `count` are set
  size_t count = 0;
  /// The items of `portrait::WornInOrder`, read where the set-up holds them.
  explicit WornLayers(const model::ProfilePictureSetup& setup) {
    const auto& v = setup.vanityitems;
    if (!v) return;
    for (const model::VanityItem* item : {v->eye.get(), v->beard.get(), v->neck.get(), v->head.get()}) {
      if (!item || !item->assets) continue;
      for (auto& asset : *item->assets) {
        if (!asset || !asset->layer || asset->layer->empty()) continue;
        auto i = LayerIndex(*asset->layer);
        if (!i) continue;  // not one of the sixteen
        overridden |= 1u << *i;
        if (count < overrides.size()) overrides[count++] = {*i, &asset->definition};
      }
    }
  }
};

/// Draws each layer that no worn item replaces, then the worn items' layers, into the slots; `draw(slot, mode,
/// definition, layer)` does one. The slot map holds every layer; it is filled again only when it holds other slots
/// or was not filled here (`filled`).
template <class Slot, class SlotAt, class Draw>
void Compose(const model::ProfilePictureSetup& setup, const model::Ptr<model::Branding>& branding, SlotAt slotAt,
             std::map<std::string, Slot*>& slots, bool& filled, Draw draw) {
  // The map as filled here holds each layer's slot under its name, in the order of the names. Filled once, and
  // with its first and last entries where they were put, it is taken as it stands: its entries are not walked.
  const auto entryOf = [&](const auto& entry, size_t k) {
    const size_t i = ByName()[k];
    return entry.second == slotAt(i) && entry.first.size() == LayerNames()[i].size();
  };
  bool kept = filled && slots.size() == LayerNames().size() && entryOf(*slots.begin(), 0) &&
              entryOf(*slots.rbegin(), LayerNames().size() - 1);
  if (!kept) slots.clear();
  filled = true;
  const WornLayers worn(setup);
  for (size_t i = 0; i < portrait::Layers().size(); ++i) {
    const portrait::Layer& layer = portrait::Layers()[i];
    const std::string& name = LayerNames()[i];
    bool jersey = layer.field == &model::ProfilePictureSetup::jersey;
    Slot* slot = slotAt(i);
    // The set-up's definition is handed on where it is held: a copy of it would be counted in and out.
    if (worn.overridden >> i & 1) {
    } else if (jersey && branding) {
      draw(slot, layer.mode, branding->JerseySpriteDefinition(), name);
    } else {
      draw(slot, layer.mode, setup.*layer.field, name);
    }
    if (!kept) slots[name] = slot;
  }
  for (size_t o = 0; o < worn.count; ++o) {
    size_t i = worn.overrides[o].layer;
    draw(slotAt(i), model::ImageType::PORTRAIT, *worn.overrides[o].definition, LayerNames()[i]);
  }
}
}  // namespace

// ---- the widget -----------------------------------------------------------------------------------------------------

void PortraitLayerSlot::Set(model::Ptr<model::SpriteDefinition> definition, bool isGreyedOut) {
  spriteDefinition_ = std::move(definition);
  greyed_ = isGreyedOut;
  made_.key = 0;
  drawnValid_ = false;
  Show(true);
}

namespace {
/// `SameText` of two names that may be missing, with a missing name read as one of a length no name has: one
/// comparison of lengths says both whether both are there and whether they are as long.
[[gnu::always_inline]] inline bool SameName(const model::Str& a, const model::Str& b) {
  constexpr size_t kMissing = ~size_t(0);
  const size_t n = a ? a->size() : kMissing;
  if (n != (b ? b->size() : kMissing)) return false;
  return n == kMissing || SameBytes(a->data(), b->data(), n);
}
}  // namespace

[[gnu::always_inline]] inline bool PortraitLayerSlot::ShowsDrawn() const {
  return drawnValid_ && drawn_ && image && drawnEmblemColors_ == emblemColors && drawnJerseyColors_ == jerseyColors &&
         shownImage_ == image && image->Revision(index) == shownRevision_;
}

[[gnu::always_inline]] inline bool PortraitLayerSlot::Composed(const model::SpriteDefinition* given,
                                                               model::ImageType mode, const std::string& layer,
                                                               bool isBig, bool isGreyedOut) const {
  if (made_.key != KeyOf(given != nullptr, mode, isBig, isGreyedOut) ||
      (&layer != made_.layerName && made_.layer != layer))
    return false;
  if (!given) return true;
  const model::SpriteDefinition& d = made_.definition;
  // Random colours are drawn for a branded layer without colour A at each composition.
  if (!given->colorA &&
      (given->mode == model::ImageType::PORTRAIT_BRANDED || mode == model::ImageType::PORTRAIT_BRANDED))
    return false;
  return d.mode == given->mode && SameName(d.sprite, given->sprite) && SameName(d.palette, given->palette) &&
         SameName(d.colorA, given->colorA) && SameName(d.colorB, given->colorB);
}

// Inlined where the portrait composes: a layer as it was costs its comparisons alone, with no call.
[[gnu::always_inline]] inline void PortraitLayerSlot::Compose(const model::Ptr<model::SpriteDefinition>& given,
                                                              model::ImageType mode, const std::string& layer,
                                                              bool isBig, bool isGreyedOut) {
  if (Composed(given.get(), mode, layer, isBig, isGreyedOut)) [[likely]] {
    if (image && !ShowsDrawn()) [[unlikely]]
      Draw();
    return;
  }
  ComposeAnew(given, mode, layer, isBig, isGreyedOut);
}

void PortraitLayerSlot::ComposeAnew(const model::Ptr<model::SpriteDefinition>& given, model::ImageType mode,
                                    const std::string& layer, bool isBig, bool isGreyedOut) {
  Set(portrait::LayerDefinition(given, mode, layer, isBig, spriteDefinition_), isGreyedOut);
  made_.key = KeyOf(given != nullptr, mode, isBig, isGreyedOut);
  if (given) {
    model::SpriteDefinition& d = made_.definition;
    model::AssignInPlace(d.sprite, given->sprite), model::AssignInPlace(d.palette, given->palette);
    model::AssignInPlace(d.colorA, given->colorA), model::AssignInPlace(d.colorB, given->colorB);
    d.mode = given->mode;
  }
  made_.layer.assign(layer);
  made_.layerName = &layer;
  made_.random = given && !given->colorA &&
                 (given->mode == model::ImageType::PORTRAIT_BRANDED || mode == model::ImageType::PORTRAIT_BRANDED);
}

void PortraitLayerSlot::Show(bool visible) {
  if (!image) return;
  if (!visible) return image->ClearLayer(index);
  // The layer worked out for the definition shown, which the image still shows as given: nothing to look at.
  if (!ShowsDrawn()) Draw();
}

void PortraitLayerSlot::Draw() {
  if (!SpritePaint::Drawable(spriteDefinition_)) return image->ClearLayer(index);
  // The layer is worked out once per definition shown, and given to the image only when it draws another.
  if (!drawnValid_ || drawnEmblemColors_ != emblemColors || drawnJerseyColors_ != jerseyColors) {
    drawn_ = LayerOf(*spriteDefinition_, greyed_, emblemColors, jerseyColors);
    drawnValid_ = true;
    drawnEmblemColors_ = emblemColors, drawnJerseyColors_ = jerseyColors;
    shownImage_ = nullptr;
  }
  if (!drawn_) return;
  // The image's layer is the one drawn here while it has not changed since: only a change is compared.
  if (shownImage_ == image && image->Revision(index) == shownRevision_) return;
  const auto& layers = image->Layers();
  if (index >= layers.size() || !(layers[index] == *drawn_)) image->SetLayer(index, *drawn_);
  shownImage_ = image;
  shownRevision_ = image->Revision(index);
}

void PortraitFromProfilePictureSetupWI::Describe(Fields& f) {
  f("_image", image)("_emblemColorConfig", emblemColorConfig)("_jerseyColorConfig", jerseyColorConfig);
}

void PortraitFromProfilePictureSetupWI::Bind() {
  if (!image && !image.Destroyed()) image = Handle<LayeredImage>(object().Get<LayeredImage>());
  LayeredImage* drawn = image.get();
  const PaletteTable *emblems = emblemColorConfig.get(), *jerseys = jerseyColorConfig.get();
  // The slots are pointed again only when the image or a table is another than they were pointed at.
  if (bound_ && drawn == layers[0].image && emblems == layers[0].emblemColors && jerseys == layers[0].jerseyColors)
    return;
  bound_ = true;
  for (size_t i = 0; i < layers.size(); ++i) {
    layers[i].image = drawn;
    layers[i].index = i;
    layers[i].emblemColors = emblems;
    layers[i].jerseyColors = jerseys;
  }
}

const PortraitLayerSlot* PortraitFromProfilePictureSetupWI::Layer(const std::string& name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (portrait::Layers()[i].name == name) return &layers[i];
  return nullptr;
}

[[gnu::always_inline]] inline void PortraitFromProfilePictureSetupWI::SetImage(
    PortraitLayerSlot* slot, model::ImageType mode, const model::Ptr<model::SpriteDefinition>& data,
    const std::string& layer, bool isBig, bool isGreyedOut) {
  slot->Compose(data, mode, layer, isBig, isGreyedOut);
}

bool PortraitFromProfilePictureSetupWI::ComposedAlready(const model::Ptr<model::ProfilePictureSetup>& setup,
                                                        const model::Ptr<model::Branding>& branding, bool isBig,
                                                        bool isGreyedOut) const {
  const Composed& c = composed_;
  const PortraitLayerSlot& slot = layers[0];
  return c.valid && c.setup == setup && c.branding == branding && c.isBig == isBig && c.isGreyedOut == isGreyedOut &&
         c.edits == model::PictureEdits() && c.image == slot.image && c.emblemColors == slot.emblemColors &&
         c.jerseyColors == slot.jerseyColors && (!slot.image || slot.image->Revision() == c.imageRevision);
}

void PortraitFromProfilePictureSetupWI::Set(const model::Ptr<model::ProfilePictureSetup>& setup,
                                            const model::Ptr<model::Branding>& branding, bool isBig, bool isGreyedOut) {
  if (!setup) throw std::invalid_argument("a portrait needs its set-up");
  Bind();
  if (ComposedAlready(setup, branding, isBig, isGreyedOut)) return;
  Compose(
      *setup, branding, [this](size_t i) { return &layers[i]; }, vanitySlotData, slotsFilled_,
      [&](PortraitLayerSlot* slot, model::ImageType mode, const model::Ptr<model::SpriteDefinition>& data,
          const std::string& layer) { SetImage(slot, mode, data, layer, isBig, isGreyedOut); });
  const PortraitLayerSlot& first = layers[0];
  Composed& c = composed_;
  // Kept as they are when they stay: only a composition with another set-up or branding counts them in and out.
  if (c.setup != setup) c.setup = setup;
  if (c.branding != branding) c.branding = branding;
  c.edits = model::PictureEdits();
  c.image = first.image;
  c.imageRevision = first.image ? first.image->Revision() : 0;
  c.emblemColors = first.emblemColors, c.jerseyColors = first.jerseyColors;
  c.isBig = isBig, c.isGreyedOut = isGreyedOut;
  c.valid = std::none_of(layers.begin(), layers.end(), [](const PortraitLayerSlot& l) { return l.Random(); });
}

void PortraitFromProfilePictureSetupWI::OnDisable() {
  WidgetInterface::OnDisable();
  Bind();
  for (auto& slot : layers) slot.Show(false);
}

void PortraitFromProfilePictureSetupWI::OnVisibilityChanged(bool visible) {
  WidgetInterface::OnVisibilityChanged(visible);
  Bind();
  for (auto& slot : layers) slot.Show(visible);
}

// ---- the binding ----------------------------------------------------------------------------------------------------

void PortraitFromProfilePictureSetup::Describe(Fields& f) {
  f("_profilePictureSetup", profilePictureSetup)("_branding", branding)("_isBig", isBig);
  for (size_t i = 0; i < layers.size(); ++i) f(portrait::FieldNames()[i].c_str(), layers[i]);
}

void PortraitFromProfilePictureSetup::OnEnable() {
  Binding::OnEnable();
  if (hasNewData) WantUpdates(true);
}

void PortraitFromProfilePictureSetup::OnValueChanged() {
  hasNewData = true;
  WantUpdates(true);
}

void PortraitFromProfilePictureSetup::LateUpdate(float) {
  WantUpdates(false);
  if (!hasNewData) return;
  hasNewData = false;
  Draw();
}

void PortraitFromProfilePictureSetup::Draw() {
  auto setup = profilePictureSetup.Value();
  if (!setup) return;
  bool big = isBig.Value().value_or(false);
  Compose(
      *setup, branding.Value(), [this](size_t i) { return layers[i].get(); }, vanitySlotData, slotsFilled_,
      [&](SpriteDefinitionSceneVariable* var, model::ImageType mode, const model::Ptr<model::SpriteDefinition>& data,
          const std::string& layer) {
        if (var) var->Set(portrait::LayerDefinition(data, mode, layer, big, var->Value()));
      });
}

TOLVA_COMPONENT(PortraitFromProfilePictureSetupWI);
TOLVA_COMPONENT(PortraitFromProfilePictureSetup);
TOLVA_COMPONENT(ProfilePictureSetupFromPlayer);

}  // namespace tolva
