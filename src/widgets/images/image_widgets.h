#pragma once
// Images by name: sprites by catalogue address on UI images and map sprites, pictures downloaded from the content
// host, and the tables from keys to image names.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/content/addressable.h"
#include "backend/content/cdn_system.h"
#include "engine/core/enum_members.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/world/world_objects.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/image_values.h"
#include "framework/layout_event.h"
#include "model/branding.h"

namespace tolva {

/// Whether a widget gives its sprite back when disabled, or keeps it until it is destroyed.
enum class UnloadMode : int32_t { WhenDisabled = 0, WhenDestroyed = 1 };

/// What shows a sprite definition: reward rows hand their icons to it.
class ISpriteDefinitionView {
 public:
  virtual ~ISpriteDefinitionView() = default;
  /// Shows the definition (none hides), not greyed out and without a colour override.
  virtual void ShowDefinition(const model::Ptr<model::SpriteDefinition>& definition) = 0;
};

/// A sprite by address on the UI image of its object, set by its parent widget. The sprite is on the image when
/// `Set` returns; it comes back when the widget is enabled again.
class ImageFromAddressableWI : public WidgetInterface, public ISpriteDefinitionView {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void Set(const std::string& address, bool isGreyedOut, std::optional<Color> color, ImageType imageType,
                   UnloadMode unloadMode);
  void Set(const std::string& address) {
    Set(address, false, std::nullopt, ImageType::Simple, UnloadMode::WhenDisabled);
  }
  void SetColor(std::optional<Color> color);
  void SetIsGreyedOut(bool value);
  bool IsGreyedOut() const { return Target() && Target()->greyed; }
  /// Raw definitions: the sprite with its palette.
  void ShowDefinition(const model::Ptr<model::SpriteDefinition>& definition) override;
  const std::string& LastUsedAddress() const { return _lastUsedAddress; }
  backend::AddressableAssetLoader& Loader() { return _addressableAssetLoader; }

  Handle<Image> _image;

 protected:
  Image* Target() const;
  backend::AddressableAssetLoader _addressableAssetLoader;
  UnloadMode _unloadMode = UnloadMode::WhenDisabled;
  bool _isGreyedOut = false;
  std::string _lastUsedAddress;
};

/// The same with the current language appended to the address ("_" and the code in lower case, inside the
/// brackets of an atlas address); reloads on every language change.
class LocalizedImageFromAddressableWI : public ImageFromAddressableWI {
 public:
  using ImageFromAddressableWI::Set;
  void Set(const std::string& address, bool isGreyedOut, std::optional<Color> color, ImageType imageType,
           UnloadMode unloadMode) override;
  void OnLanguageChange();
  /// "Icons/Atlas[Flag]" with "de" gives "Icons/Atlas[Flag_de]"; "Misc/Banner" gives "Misc/Banner_de".
  static std::string Suffixed(const std::string& address, const std::string& language);

 protected:
  void Setup() override;
};

/// A sprite by address on a map sprite, loaded asynchronously.
class SpriteFromAddressableWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override {
    f("_image", _image);
    f.Op("Set", &SpriteFromAddressableWI::Set);
    f.Op("SetAlpha", &SpriteFromAddressableWI::SetAlpha);
  }
  void Set(std::string address) {
    WorldSprite* target = _image ? _image.get() : object().Get<WorldSprite>();
    if (address.empty()) return _addressableAssetLoader.FreeResourcesSpriteRenderer(target);
    _addressableAssetLoader.LoadSpriteAndSetSpriteRenderer(target, address);
  }
  void SetAlpha(float alpha) {
    WorldSprite* target = _image ? _image.get() : object().Get<WorldSprite>();
    if (!target) return;
    Color c = target->tint;
    c.a = alpha;
    target->SetTint(c);
  }
  void OnDisable() override {
    _addressableAssetLoader.FreeResourcesSpriteRenderer(_image ? _image.get() : object().Get<WorldSprite>());
    WidgetInterface::OnDisable();
  }
  Handle<WorldSprite> _image;

 private:
  backend::AddressableAssetLoader _addressableAssetLoader;
};

/// Sprites the app ships, by key; a sprite is its catalogue address. Palette users link it as a `SpriteTable`.
class SpriteConfig : public SpriteTable {
 public:
  void Describe(Fields& f) override { f("_sprites", _sprites); }
  /// None for an empty or absent name, for "NONE" (even when the table has that key) and for a missing key.
  std::optional<std::string> GetSprite(const std::optional<std::string>& name) const;
  std::optional<std::string> GetSprite(const std::string& name) const override {
    return GetSprite(std::optional<std::string>(name));
  }
  const std::map<std::string, std::string>& GetAllSprites() const { return _sprites; }
  std::map<std::string, std::string> _sprites;
};

/// Asset addresses (catalogue addresses) by key, for what names its pictures by a key of its own (a message's
/// icon).
class SpriteAddressConfig : public Asset {
 public:
  void Describe(Fields& f) override { f("_sprites", _sprites); }
  /// None for an empty or absent name, for "NONE" and for a key the table lacks.
  std::optional<std::string> GetSpriteAddress(const std::optional<std::string>& name) const;
  const std::map<std::string, std::string>& GetAllSprites() const { return _sprites; }
  std::map<std::string, std::string> _sprites;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::UnloadMode, WhenDisabled, WhenDestroyed);
