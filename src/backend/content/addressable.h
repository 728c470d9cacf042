#pragma once
// Loading what an address names (a sprite of the catalogue, an object template) onto one display target, where
// only the newest request ever reaches the target.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "engine/scene/object.h"

namespace tolva {
class Image;
class AspectFit;
class LayoutElement;
class WorldSprite;
class ParticleGraphic;
}  // namespace tolva

namespace tolva::backend {

enum class AssetKind : uint8_t { Sprite, Template };

/// An asset that was loaded: whether the load succeeded, and for sprites the art's width to height.
struct LoadedAsset {
  bool succeeded = false;
  float aspect = 1;
};

/// Where addresses are found and loaded. The default answers from the sprite catalogue and the content's
/// templates, at once; another source may answer on a later frame.
class IAddressableSource {
 public:
  virtual ~IAddressableSource() = default;
  /// The locations of an address; empty when nothing of that kind has it.
  virtual Task<std::vector<std::string>> Locate(std::string address, AssetKind kind) = 0;
  virtual Task<LoadedAsset> Load(std::string location, AssetKind kind) = 0;
  /// Gives back a loaded asset.
  virtual void Release(const std::string& location) {}

  /// The source in use; the catalogue's unless another is installed.
  static IAddressableSource& Current();
  /// Installs a source (not owned); null returns to the catalogue's.
  static void Install(IAddressableSource* source);
};

/// Loads one asset at a time by address onto one target and holds what it shows. Every request and every free
/// takes a new number; after each wait a request that is no longer the newest releases what it loaded and leaves
/// the target alone. Targets are held weakly: one that dies meanwhile is skipped.
class AddressableAssetLoader {
 public:
  AddressableAssetLoader() = default;
  AddressableAssetLoader(const AddressableAssetLoader&) = delete;
  AddressableAssetLoader& operator=(const AddressableAssetLoader&) = delete;
  ~AddressableAssetLoader();

  /// A sprite on a UI image; `aspect` gets the art's ratio, `layout` a height that keeps it for its width. With a
  /// source that answers at once (the catalogue), the sprite is on the image when this returns.
  void LoadSpriteAndSetImage(Image* image, const std::string& address, bool loadSynchronous = false,
                             AspectFit* aspect = nullptr, LayoutElement* layout = nullptr);
  void LoadSpriteAndSetSpriteRenderer(WorldSprite* renderer, const std::string& address);
  /// The sprite on this particle graphic alone.
  void LoadSpriteAndSetParticleSystemRenderer(ParticleGraphic* renderer, const std::string& address);
  /// A copy of the template under `parent` at sibling position `childIndex`.
  void LoadObjectAndInstantiate(Object* parent, int childIndex, const std::string& address);

  void FreeResources(Image* image);
  void FreeResourcesSpriteRenderer(WorldSprite* renderer);
  void FreeResourcesParticleSystemRenderer(ParticleGraphic* renderer);
  /// Object templates: the instance is destroyed.
  void FreeResources();

  const std::optional<std::string>& CurrentAddress() const { return _currentAddress; }
  /// The location of the asset held, if any.
  const std::optional<std::string>& HeldAsset() const { return _currentAsset; }
  Object* Instance() const { return _instance.get(); }

  /// Raised when a sprite reached an image, and for a request of the address already current.
  std::function<void()> AddressableLoadedEvent;
  std::function<void(Object&)> ObjectLoadedEvent;

 private:
  Task<void> LoadImageSprite(Handle<Image> image, std::string address, uint64_t serial, Handle<AspectFit> aspect,
                             Handle<LayoutElement> layout);
  template <class Target>
  Task<void> LoadRendererSprite(Handle<Target> target, std::string address, uint64_t serial);
  Task<void> LoadTemplate(Handle<Object> parent, int childIndex, std::string address, uint64_t serial);
  void Hold(const std::string& location);
  void ReleaseHeld();
  void ReleaseHandle(Image* image);
  void ReleaseHandle();
  void ReleaseHandleSpriteRenderer(WorldSprite* renderer);
  void ReleaseHandleParticleSystemRenderer(ParticleGraphic* renderer);
  void Show(Image& image, const LoadedAsset& asset, const std::string& address, AspectFit* aspect,
            LayoutElement* layout);
  void Raise() const;

  std::optional<std::string> _currentAddress;
  Handle<AspectFit> _aspect;
  Handle<Object> _instance;
  std::optional<std::string> _currentAsset;
  uint64_t serial_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tolva::backend
