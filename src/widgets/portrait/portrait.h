#pragma once
// Player portraits composed from sixteen layered sprite definitions, the club's jersey and the vanity items worn.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "engine/scene/runtime.h"
#include "model/model_vars.h"
#include "widgets/portrait/sprite_image.h"

namespace tolva {

namespace portrait {
/// One layer: its field in the set-up, its name (also the key of vanity overrides) and its mode.
struct Layer {
  model::Ptr<model::SpriteDefinition> model::ProfilePictureSetup::* field;
  const char* name;
  model::ImageType mode;
};
/// The sixteen layers in drawing order.
const std::array<Layer, 16>& Layers();

/// Whether a worn eye, beard, neck or head item replaces the layer.
bool WillBeOverriddenByVanity(const model::ProfilePictureSetup* setup, const std::string& layer);
bool IsLayerInVanityItem(const std::string& layer, const model::VanityItem* item);
/// The worn items in the order they are applied: eye, beard, neck, head.
std::array<model::Ptr<model::VanityItem>, 4> WornInOrder(const model::ProfilePictureSetup& setup);

/// The definition a layer draws, or none to clear it: a copy in the layer's mode (a raw jersey and a two-palette
/// layer keep theirs), with random gradient team colours for a branded layer without colour A, the palette
/// shown now when it has none, and the sprite's full address in the small atlas or among the large sprites.
/// The definition given is not changed.
model::Ptr<model::SpriteDefinition> LayerDefinition(const model::Ptr<model::SpriteDefinition>& given,
                                                    model::ImageType mode, const std::string& layer, bool isBig,
                                                    const model::Ptr<model::SpriteDefinition>& shownNow);
}  // namespace portrait

/// One layer of a portrait widget: the definition it shows, drawn into its slot of the portrait's layered image.
class PortraitLayerSlot {
 public:
  /// Shows a definition; a missing or "NONE" one empties the slot.
  void Set(model::Ptr<model::SpriteDefinition> definition, bool isGreyedOut);
  /// Shows the layer's definition of `given` (`portrait::LayerDefinition`). The layer is worked out again only when
  /// what it is made of changed since the last time: the definition given, its mode, name and size, and the grey-out.
  /// A branded layer without colour A takes new random colours each time, so it is always worked out again
  /// (`Random`).
  void Compose(const model::Ptr<model::SpriteDefinition>& given, model::ImageType mode, const std::string& layer,
               bool isBig, bool isGreyedOut);
  const model::Ptr<model::SpriteDefinition>& GetSpriteDefinition() const { return spriteDefinition_; }
  /// Whether the layer was last composed from a branded definition without colour A: composed again, it changes.
  bool Random() const { return made_.random; }
  /// Draws the definition given last into the slot, or empties it.
  void Show(bool visible);

  LayeredImage* image = nullptr;
  size_t index = 0;
  const PaletteTable* emblemColors = nullptr;
  const PaletteTable* jerseyColors = nullptr;

 private:
  /// Whether the image shows the layer worked out for the definition shown, as it was given: nothing to draw.
  bool ShowsDrawn() const;
  /// `Show(true)` where the image does not show the layer drawn.
  void Draw();
  /// `Compose` of a layer that is not as it was composed last.
  void ComposeAnew(const model::Ptr<model::SpriteDefinition>& given, model::ImageType mode, const std::string& layer,
                   bool isBig, bool isGreyedOut);
  /// Whether `Compose` with these would make the definition shown now.
  bool Composed(const model::SpriteDefinition* given, model::ImageType mode, const std::string& layer, bool isBig,
                bool isGreyedOut) const;
  model::Ptr<model::SpriteDefinition> spriteDefinition_;
  bool greyed_ = false;
  // What the shown definition was composed of: a copy of the definition given (none: it was missing), kept in
  // strings of its own so that the next comparison allocates nothing.
  struct Made {
    /// The mode, size, grey-out and whether a definition was given, as one number (`KeyOf`); 0: nothing made.
    uint32_t key = 0;
    model::SpriteDefinition definition;
    std::string layer;
    const std::string* layerName = nullptr;  // the name given, when it stays where it was: equal without a compare
    bool random = false;                     // drawn in random colours (`Random`)
  } made_;
  static uint32_t KeyOf(bool given, model::ImageType mode, bool isBig, bool isGreyedOut) {
    return 1u << 11 | uint32_t(given) << 10 | uint32_t(isBig) << 9 | uint32_t(isGreyedOut) << 8 | uint32_t(mode);
  }
  // The layer drawn for the shown definition, and the tables it was worked out with.
  std::optional<ImageLayer> drawn_;
  bool drawnValid_ = false;
  const PaletteTable *drawnEmblemColors_ = nullptr, *drawnJerseyColors_ = nullptr;
  // The image and the revision of its layer when it last showed the drawn layer.
  const LayeredImage* shownImage_ = nullptr;
  uint64_t shownRevision_ = 0;
};

/// Draws a portrait into the sixteen layers of one layered image; owners call `Set`. Disabled or hidden, it draws
/// nothing; shown again, it redraws what it was given last.
class PortraitFromProfilePictureSetupWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void OnDisable() override;
  /// Draws the set-up; with a branding its jersey replaces the set-up's. The set-up must be given.
  void Set(const model::Ptr<model::ProfilePictureSetup>& profilePictureSetup,
           const model::Ptr<model::Branding>& branding, bool isBig, bool isGreyedOut);
  /// The layer of that name, or none.
  const PortraitLayerSlot* Layer(const std::string& name) const;

  Handle<LayeredImage> image;
  Handle<PaletteTable> emblemColorConfig, jerseyColorConfig;
  std::array<PortraitLayerSlot, 16> layers;
  std::map<std::string, PortraitLayerSlot*> vanitySlotData;

 protected:
  bool ReactToVisibility() const override { return true; }
  void OnVisibilityChanged(bool visible) override;

 private:
  /// Points the slots at the image and the colour tables.
  void Bind();
  void SetImage(PortraitLayerSlot* slot, model::ImageType mode, const model::Ptr<model::SpriteDefinition>& data,
                const std::string& layer, bool isBig, bool isGreyedOut);
  /// Whether a composition filled `vanitySlotData`.
  bool slotsFilled_ = false;
  /// Whether the slots were pointed at the image and the tables (`Bind`).
  bool bound_ = false;
  /// What the last composition was made of. The set-up and the branding are held, so that no other record comes to
  /// stand where they stood: while they are the ones given, with the same size and grey-out, no edit was noted
  /// since (`model::PictureEdits`), the slots point where they pointed and the image is as the slots left it,
  /// composing again would change nothing, and no layer is looked at.
  struct Composed {
    model::Ptr<model::ProfilePictureSetup> setup;
    model::Ptr<model::Branding> branding;
    uint64_t edits = 0, imageRevision = 0;
    const LayeredImage* image = nullptr;
    const PaletteTable *emblemColors = nullptr, *jerseyColors = nullptr;
    bool isBig = false, isGreyedOut = false;
    bool valid = false;  // false: none was made, or a layer takes random colours at each composition
  } composed_;
  /// Whether composing these again would change nothing (`composed_`).
  bool ComposedAlready(const model::Ptr<model::ProfilePictureSetup>& setup, const model::Ptr<model::Branding>& branding,
                       bool isBig, bool isGreyedOut) const;
};

/// The portrait of a set-up variable drawn into sixteen layer variables, at most once a frame after any change.
class PortraitFromProfilePictureSetup : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void LateUpdate(float dt) override;
  /// Draws in the frame's late update; only a change asks for it, so a still portrait leaves the game idle.
  void OnValueChanged() override;
  /// Composes the layers now.
  void Draw();

  ProfilePictureSetupReference profilePictureSetup;
  BrandingReference branding;
  BoolReference isBig;
  std::array<Handle<SpriteDefinitionSceneVariable>, 16> layers;
  std::map<std::string, SpriteDefinitionSceneVariable*> vanitySlotData;
  bool hasNewData = false;

 protected:
  Sources EventSources() override { return {profilePictureSetup, branding}; }

 private:
  /// Whether a composition filled `vanitySlotData`.
  bool slotsFilled_ = false;
};

/// The player's portrait; none without a player.
class ProfilePictureSetupFromPlayer : public SceneProfilePictureSetupViewBase {
 public:
  void Describe(Fields& f) override { f("_player", player); }
  model::Ptr<model::ProfilePictureSetup> Compute() override {
    auto p = player.Value();
    return p ? p->profilePicture : nullptr;
  }
  PlayerReference player;
};

}  // namespace tolva
