/*
 * Puts a sprite or an instantiated template on a display target by address, through coroutines
 * that may finish on a later frame. A public load call takes a new serial number and starts a
 * coroutine, which locates the address, releases what was shown before, loads the location, holds
 * it and shows it. After each wait the coroutine compares its serial with the loader's, so an
 * overtaken request changes nothing on the target. The shared state is the current address, the
 * held location and the serial. The source behind it is either the installed one or a built-in
 * catalogue.
 */
#include "backend/content/addressable.h"

#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/world/mesh_graphic.h"
#include "engine/world/world_objects.h"

namespace tolva::backend {

namespace {

/// The sprite catalogue and the content's templates: both answer at once.
class CatalogueSource : public IAddressableSource {
 public:
  // Each address is its own location here, so a hit gives back a list of one and a miss an empty
  // list. HasCurrent is asked before Current, so a template lookup without a content library is a
  // plain miss.
  Task<std::vector<std::string>> Locate(std::string address, AssetKind kind) override {
    bool found = kind == AssetKind::Sprite
                     ? SpriteCatalogue::Get().Exists(address)
                     : ContentLibrary::HasCurrent() && ContentLibrary::Current().Template(address);
    co_return found ? std::vector<std::string>{address} : std::vector<std::string>{};
  }
  Task<LoadedAsset> Load(std::string location, AssetKind kind) override {
    LoadedAsset asset{.succeeded = true};
    // The aspect is looked up only for sprites and while a renderer exists; otherwise it keeps the
    // default of 1 and the load still succeeds.
    if (kind == AssetKind::Sprite && Renderer::Current())
      if (auto aspect = SpriteCatalogue::Get().Aspect(location)) asset.aspect = *aspect;
    co_return asset;
  }
};

// Not owned. A running load keeps a reference to the source it began with, so an installed source
// must outlive those loads and not merely its own installation.
IAddressableSource* installed = nullptr;

void HideImage(Image* image) {
  if (!image) return;
  image->SetSprite("");
  image->SetEnabled(false);
}
void HideSpriteRenderer(WorldSprite* renderer) {
  if (!renderer) return;
  renderer->SetSprite("");
  renderer->SetEnabled(false);
}
void HideParticleRenderer(ParticleGraphic* renderer) {
  // Each particle graphic holds its own sprite, so clearing it touches no other emitter.
  if (!renderer) return;
  renderer->sprite.clear();
  // The sprite field is written directly here, so the redraw has to be requested by hand.
  renderer->object().MarkDrawDirty();
  renderer->SetEnabled(false);
}

// The two overloads let LoadRendererSprite show its result without knowing which kind of renderer
// it has.
void Put(WorldSprite& renderer, const std::string& address) {
  renderer.SetSprite(address);
  renderer.SetEnabled(true);
}
void Put(ParticleGraphic& renderer, const std::string& address) {
  renderer.sprite = address;
  renderer.object().MarkDrawDirty();
  renderer.SetEnabled(true);
}

}  // namespace

IAddressableSource& IAddressableSource::Current() {
  static CatalogueSource catalogue;
  return installed ? *installed : catalogue;
}
void IAddressableSource::Install(IAddressableSource* source) { installed = source; }

// Coroutines still waiting share the flag behind alive_. Setting it to false makes them stop at
// their next check, before they touch a member of this destroyed loader.
AddressableAssetLoader::~AddressableAssetLoader() {
  *alive_ = false;
  if (_currentAsset) IAddressableSource::Current().Release(*_currentAsset);
}

void AddressableAssetLoader::Raise() const {
  if (AddressableLoadedEvent) AddressableLoadedEvent();
}

void AddressableAssetLoader::Hold(const std::string& location) { _currentAsset = location; }

// The location is reset after its release, so calling this twice gives the asset back once.
void AddressableAssetLoader::ReleaseHeld() {
  if (!_currentAsset) return;
  IAddressableSource::Current().Release(*_currentAsset);
  _currentAsset.reset();
}

// Gives back the held asset, hides the image and resets the ratio of the aspect component
// remembered from the last request. A null image is allowed: the asset is still given back.
void AddressableAssetLoader::ReleaseHandle(Image* image) {
  ReleaseHeld();
  HideImage(image);
  if (AspectFit* a = _aspect.get()) a->ratio = 1000;
}

// The template form destroys the instance as well. The handle may already be empty if the object
// died elsewhere, and then only the held location is released.
void AddressableAssetLoader::ReleaseHandle() {
  ReleaseHeld();
  if (Object* o = _instance.get()) o->Destroy();
  _instance = nullptr;
}

void AddressableAssetLoader::ReleaseHandleSpriteRenderer(WorldSprite* renderer) {
  ReleaseHeld();
  HideSpriteRenderer(renderer);
}

void AddressableAssetLoader::ReleaseHandleParticleSystemRenderer(ParticleGraphic* renderer) {
  ReleaseHeld();
  HideParticleRenderer(renderer);
}

// ---- images --------------------------------------------------------------------------------------------------------

void AddressableAssetLoader::LoadSpriteAndSetImage(Image* image, const std::string& address, bool loadSynchronous,
                                                   AspectFit* aspect, LayoutElement* layout) {
  // Loads are synchronous whenever the source answers at once; a slower source cannot be waited for here.
  (void)loadSynchronous;
  // The address already current is not loaded again: the image is marked for redraw and listeners
  // are told at once.
  if (_currentAddress == address) {
    if (image) image->object().MarkDrawDirty();
    return Raise();
  }
  // The address becomes current before the load starts, so a second request for it while the first
  // still waits joins it instead of starting another load.
  _currentAddress = address;
  LoadImageSprite(Handle<Image>(image), address, ++serial_, Handle<AspectFit>(aspect), Handle<LayoutElement>(layout));
}

Task<void> AddressableAssetLoader::LoadImageSprite(Handle<Image> image, std::string address, uint64_t serial,
                                                   Handle<AspectFit> aspect, Handle<LayoutElement> layout) {
  auto alive = alive_;  // the loader may die during a wait; this copy does not
  auto& source = IAddressableSource::Current();
  std::vector<std::string> locations = co_await source.Locate(address, AssetKind::Sprite);
  // alive is tested first because serial_ belongs to the loader and may not be read once that is
  // gone. Nothing has been loaded yet, so there is nothing to release.
  if (!*alive || serial != serial_) co_return;
  if (locations.empty()) {
    ReleaseHandle(image.get());
    co_return log::Error("Addressable does not exist: " + address);
  }
  // The old sprite goes before the new load begins, so a slow source leaves the image hidden
  // meanwhile. This must precede the next line, as it resets the ratio of the earlier request's
  // aspect component.
  ReleaseHandle(image.get());
  _aspect = aspect;
  std::string location = locations.front();
  LoadedAsset asset = co_await source.Load(location, AssetKind::Sprite);
  // An overtaken load has still finished, so its asset goes back to the source it came from. The
  // local reference is used because the loader may no longer exist.
  if (!*alive || serial != serial_) co_return source.Release(location);
  if (!asset.succeeded) {
    log::Error("Failed to load addressable sprite: " + address);
    co_return source.Release(location);
  }
  ReleaseHandle(image.get());
  Hold(location);
  Image* target = image.get();
  // The image died during the wait, so the asset held a moment ago is given back.
  if (!target) co_return ReleaseHandle(nullptr);
  Show(*target, asset, address, aspect.get(), layout.get());
  Raise();
}

void AddressableAssetLoader::Show(Image& image, const LoadedAsset& asset, const std::string& address, AspectFit* aspect,
                                  LayoutElement* layout) {
  image.SetSprite(address);
  image.SetEnabled(true);
  // A ratio of zero or less falls back to 1, which also keeps the division below from dividing by
  // zero.
  float ratio = asset.aspect > 0 ? asset.aspect : 1;
  if (aspect) {
    aspect->ratio = ratio;
    aspect->object().MarkLayoutDirty();
  }
  if (layout) {
    // The height follows from the current width: 300 wide at a ratio of 1.5 gives 200.
    float height = layout->object().WorldRect().w / ratio;
    layout->ignore = false;
    layout->minHeight = layout->preferredHeight = height;
    layout->object().MarkLayoutDirty();
  }
}

void AddressableAssetLoader::FreeResources(Image* image) {
  // Without this reset, a later request for the same address would count as already shown and load
  // nothing.
  _currentAddress.reset();
  ++serial_;  // a load in flight is no longer the newest
  ReleaseHandle(image);
}

// ---- renderers -----------------------------------------------------------------------------------------------------

template <class Target>
Task<void> AddressableAssetLoader::LoadRendererSprite(Handle<Target> target, std::string address, uint64_t serial) {
  auto alive = alive_;
  auto& source = IAddressableSource::Current();
  // Picks the release that fits the target type at compile time. It captures this, so it may be
  // called only after the alive check has passed.
  auto release = [this](Target* t) {
    if constexpr (std::is_same_v<Target, WorldSprite>)
      ReleaseHandleSpriteRenderer(t);
    else
      ReleaseHandleParticleSystemRenderer(t);
  };
  std::vector<std::string> locations = co_await source.Locate(address, AssetKind::Sprite);
  if (!*alive || serial != serial_) co_return;
  if (locations.empty()) {
    release(target.get());
    co_return log::Error("Addressable does not exist: " + address);
  }
  release(target.get());
  // Unlike the image path, the address becomes current only once it has been located, so an
  // unknown address leaves the earlier one in place.
  _currentAddress = address;
  std::string location = locations.front();
  LoadedAsset asset = co_await source.Load(location, AssetKind::Sprite);
  if (!*alive || serial != serial_) co_return source.Release(location);
  if (!asset.succeeded) {
    log::Error("Failed to load addressable sprite: " + address);
    co_return source.Release(location);
  }
  release(target.get());
  Hold(location);
  if (Target* t = target.get()) co_return Put(*t, address);
  // The target died, so only the held asset is released; a null renderer is skipped by the hide
  // functions.
  release(nullptr);
}

void AddressableAssetLoader::LoadSpriteAndSetSpriteRenderer(WorldSprite* renderer, const std::string& address) {
  if (_currentAddress == address) return Raise();
  LoadRendererSprite<WorldSprite>(Handle<WorldSprite>(renderer), address, ++serial_);
}

void AddressableAssetLoader::LoadSpriteAndSetParticleSystemRenderer(ParticleGraphic* renderer,
                                                                    const std::string& address) {
  if (_currentAddress == address) return Raise();
  LoadRendererSprite<ParticleGraphic>(Handle<ParticleGraphic>(renderer), address, ++serial_);
}

void AddressableAssetLoader::FreeResourcesSpriteRenderer(WorldSprite* renderer) {
  _currentAddress.reset();
  ++serial_;
  ReleaseHandleSpriteRenderer(renderer);
}

void AddressableAssetLoader::FreeResourcesParticleSystemRenderer(ParticleGraphic* renderer) {
  _currentAddress.reset();
  ++serial_;
  ReleaseHandleParticleSystemRenderer(renderer);
}

// ---- templates -----------------------------------------------------------------------------------------------------

void AddressableAssetLoader::LoadObjectAndInstantiate(Object* parent, int childIndex, const std::string& address) {
  // Asking again for the current address makes no second copy; it raises AddressableLoadedEvent
  // and not ObjectLoadedEvent.
  if (_currentAddress == address) return Raise();
  LoadTemplate(Handle<Object>(parent), childIndex, address, ++serial_);
}

Task<void> AddressableAssetLoader::LoadTemplate(Handle<Object> parent, int childIndex, std::string address,
                                                uint64_t serial) {
  auto alive = alive_;
  auto& source = IAddressableSource::Current();
  std::vector<std::string> locations = co_await source.Locate(address, AssetKind::Template);
  if (!*alive || serial != serial_) co_return;
  if (locations.empty()) {
    ReleaseHandle();
    co_return log::Error("Addressable does not exist: " + address);
  }
  // The earlier instance is destroyed before the new template loads, so two instances of one
  // loader never stand side by side.
  ReleaseHandle();
  _currentAddress = address;
  std::string location = locations.front();
  LoadedAsset asset = co_await source.Load(location, AssetKind::Template);
  if (!*alive || serial != serial_) co_return source.Release(location);
  if (!asset.succeeded) {
    log::Error("Failed to load addressable sprite: " + address);
    co_return source.Release(location);
  }
  ReleaseHandle();
  Hold(location);
  Object* p = parent.get();
  // With the parent gone there is nowhere to put a copy, so the template is given back.
  if (!p) co_return ReleaseHandle();
  Object& made = ContentLibrary::Current().Instantiate(location, *p, childIndex);
  // Stored before the event is raised, so a listener that asks for Instance already gets the new
  // object.
  _instance = Handle<Object>(&made);
  if (ObjectLoadedEvent) ObjectLoadedEvent(made);
}

void AddressableAssetLoader::FreeResources() {
  _currentAddress.reset();
  ++serial_;
  ReleaseHandle();
}

}  // namespace tolva::backend
