/*
 * Puts sprites and downloaded pictures on images and gives them back when their widget is
 * disabled, hidden or destroyed. Widgets driven from code remember the last address, so that
 * enabling or a change of language can send it through the virtual `Set` again. The bindings take
 * their address from a value instead: one hands it to an addressable loader, the other downloads
 * in a coroutine and drops answers that are no longer wanted. Downloaded pictures are drawn by a
 * graphic that owns its renderer upload. The tables at the end turn keys into image names or
 * addresses.
 */
#include "widgets/images/image_widgets.h"

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/gfx/renderer.h"
#include "engine/scene/registry.h"
#include "engine/services/format.h"
#include "engine/world/world_objects.h"
#include "framework/loca.h"

namespace tolva {

using backend::AddressableAssetLoader;

// ---- sprites by address set from code ------------------------------------------------------------------------------

void ImageFromAddressableWI::Describe(Fields& f) { f("_image", _image)("_unloadMode", _unloadMode); }

// An image linked in `_image` wins; otherwise the object is searched on each call and nothing is
// cached. The result can be null, so callers check it.
Image* ImageFromAddressableWI::Target() const { return _image ? _image.get() : object().Get<Image>(); }

void ImageFromAddressableWI::OnEnable() {
  // Replays the last `Set`, because disabling may have freed the sprite. Colour and type are read
  // back from the image, so a tint given later through `SetColor` survives. The call is virtual:
  // the localized widget gets its plain address here and adds the suffix of the language current
  // now.
  if (!_lastUsedAddress.empty())
    if (Image* image = Target()) Set(_lastUsedAddress, _isGreyedOut, image->color, image->type, _unloadMode);
  WidgetInterface::OnEnable();
}

void ImageFromAddressableWI::OnDisable() {
  // `_lastUsedAddress` is kept on purpose, as `OnEnable` needs it to load the sprite again.
  if (_unloadMode == UnloadMode::WhenDisabled) _addressableAssetLoader.FreeResources(Target());
  WidgetInterface::OnDisable();
}

void ImageFromAddressableWI::OnDestroy() {
  // In the other mode `OnDisable` does the freeing, so nothing is freed here.
  if (_unloadMode == UnloadMode::WhenDestroyed) {
    _addressableAssetLoader.FreeResources(Target());
    _lastUsedAddress.clear();
  }
  WidgetInterface::OnDestroy();
}

void ImageFromAddressableWI::Set(const std::string& address, bool isGreyedOut, std::optional<Color> color,
                                 ImageType imageType, UnloadMode unloadMode) {
  Image* image = Target();
  // Thrown before anything is changed, so the remembered address and unload mode stay as they
  // were.
  if (!image) throw NullAccess("ImageFromAddressableWI on " + object().Path() + " has no image");
  // An empty address clears the image. It is also remembered below, which makes the next
  // `OnEnable` skip the reload.
  if (address.empty())
    _addressableAssetLoader.FreeResources(image);
  else
    _addressableAssetLoader.LoadSpriteAndSetImage(image, address, true);
  // No colour means opaque white, not "leave as is". A caller that wants to keep the tint passes
  // the image's own colour, as `OnEnable` does.
  SetColor(color);
  image->type = imageType;
  _unloadMode = unloadMode;
  _lastUsedAddress = address;
  SetIsGreyedOut(isGreyedOut);
}

void ImageFromAddressableWI::SetColor(std::optional<Color> color) {
  if (Image* image = Target()) image->SetColor(color.value_or(Color{1, 1, 1, 1}));
}

void ImageFromAddressableWI::SetIsGreyedOut(bool value) {
  // Recorded even without an image, so that the replay in `OnEnable` passes it on. The redraw is
  // requested just when the image's flag really changes.
  _isGreyedOut = value;
  if (Image* image = Target(); image && image->greyed != value) {
    image->greyed = value;
    image->object().MarkDrawDirty();
  }
}

void ImageFromAddressableWI::ShowDefinition(const model::Ptr<model::SpriteDefinition>& definition) {
  Image* image = Target();
  // Cleared first, so a definition without a palette does not inherit the one shown before it.
  if (image) image->palette.clear();
  if (image && definition && definition->palette) image->palette = {*definition->palette};
  std::string sprite = definition ? definition->sprite.value_or("") : "";
  // The short `Set` ends in the virtual one, so a localized widget adds its suffix here too. It
  // also resets greying, colour, type and unload mode to their defaults.
  Set(sprite == "NONE" ? "" : sprite);
}

void LocalizedImageFromAddressableWI::Setup() {
  ImageFromAddressableWI::Setup();
  Subscribe(LocaChangedVariable::Instance(), &LocalizedImageFromAddressableWI::OnLanguageChange);
}

std::string LocalizedImageFromAddressableWI::Suffixed(const std::string& address, const std::string& language) {
  std::string suffix = "_" + StringExtensions::ToLowerInvariant(language);
  // The emptiness test has to come first: `back()` on an empty string is undefined.
  if (!address.empty() && address.back() == ']') return address.substr(0, address.size() - 1) + suffix + "]";
  return address + suffix;
}

void LocalizedImageFromAddressableWI::Set(const std::string& address, bool isGreyedOut, std::optional<Color> color,
                                          ImageType imageType, UnloadMode unloadMode) {
  // An empty address must stay empty. With the suffix it would become "_de", which the base class
  // would try to load instead of clearing the image.
  std::string shown = address.empty() ? address : Suffixed(address, Loca::Current().CurrentLanguage());
  ImageFromAddressableWI::Set(shown, isGreyedOut, color, imageType, unloadMode);
  // The base class has just stored the suffixed address; the plain one replaces it. Otherwise a
  // switch from "de" to "en" would turn "Misc/Banner_de" into "Misc/Banner_de_en".
  _lastUsedAddress = address;
}

void LocalizedImageFromAddressableWI::OnLanguageChange() {
  if (_lastUsedAddress.empty()) return;
  Image* image = Target();
  // Passes the image's present look back in, so a change of language swaps the sprite and leaves
  // colour, type and unload mode alone.
  if (image) Set(_lastUsedAddress, IsGreyedOut(), image->color, image->type, _unloadMode);
}

// ---- a sprite by address from a value ------------------------------------------------------------------------------

/// Shows the sprite that `_address` names (through `_format` when asked) on the image of its object while its
/// screen is visible; the image is given back when hidden or disabled.
class ImageFromAddressable : public Binding, public LayoutEvent {
 public:
  void Describe(Fields& f) override {
    f("_addressReference", _addressReference)("_useReference", _useReference)("_useFormat", _useFormat);
    f("_address", _address)("_format", _format)("_useAspect", _useAspect)("_aspect", _aspect);
    f("_useLayout", _useLayout)("_layout", _layout)("_refreshLayoutOnLoad", _refreshLayoutOnLoad)("_image", _image);
  }
  void OnCreate() override {
    // Hooked up before the first load that `OnEnable` can start, so that load is reported as well.
    if (_refreshLayoutOnLoad) _addressableAssetLoader.AddressableLoadedEvent = [this] { OnAddressableLoaded(); };
  }
  void OnEnable() override {
    // A fixed address never arrives through `OnValueChanged`, which returns early for it, so it is
    // loaded on enabling and on becoming visible.
    if (_useReference) ApplyImage(_addressReference);
    Binding::OnEnable();
  }
  void OnDisable() override {
    _addressableAssetLoader.FreeResources(Target());
    Binding::OnDisable();
  }
  void OnValueChanged() override {
    if (_useReference) return;
    auto address = _address.Value();
    // An absent and an empty value mean the same: the sprite is given back and no load starts.
    if (!address || address->empty()) return _addressableAssetLoader.FreeResources(Target());
    ApplyImage(*address);
  }
  void ApplyImage(const std::optional<std::string>& address) {
    if (!address) return _addressableAssetLoader.FreeResources(Target());
    // Fixed and bound addresses both pass through the format. With "Icons/Atlas[{0}]" the address
    // "Flag" becomes "Icons/Atlas[Flag]"; the default "{0}" leaves it unchanged.
    std::string shown = _useFormat ? text::Format(_format, {*address}) : *address;
    _addressableAssetLoader.LoadSpriteAndSetImage(Target(), shown, _useReference, _aspect.get(), _layout.get());
  }
  void OnAddressableLoaded() {
    if (_refreshLayoutOnLoad) RaiseLayoutChange(true);
  }

 protected:
  bool ReactToVisibility() const override { return true; }
  void OnVisibilityChanged(bool visible) override {
    if (!visible) {
      _addressableAssetLoader.FreeResources(Target());
      // Losing the sprite can change the size just as loading it can, so the layout is told in
      // both cases.
      if (_refreshLayoutOnLoad) RaiseLayoutChange(true);
    } else if (_useReference) {
      ApplyImage(_addressReference);
    }
    Binding::OnVisibilityChanged(visible);
  }

 private:
  Image* Target() {
    // Looked up on first need and then kept in the handle, so a link made in the editor is not
    // overridden.
    if (!_image) _image = object().Get<Image>();
    return _image.get();
  }
  std::string _addressReference;
  bool _useReference = false, _useFormat = false, _useAspect = false, _useLayout = false;
  bool _refreshLayoutOnLoad = false;
  StringReference _address;
  std::string _format = "{0}";
  Handle<AspectFit> _aspect;
  Handle<LayoutElement> _layout;
  Handle<Image> _image;
  AddressableAssetLoader _addressableAssetLoader;
};

// ---- pictures from the content host --------------------------------------------------------------------------------

/// A decoded picture drawn over the object's rectangle, tinted by `color`.
class TextureImage : public Graphic {
 public:
  ~TextureImage() override { Drop(); }
  void Draw(DrawContext& ctx) override {
    Renderer* r = Renderer::Current();
    if (!texture || !r || color.a <= 0) return;
    // Uploaded at the first draw that can be seen. A picture hidden by zero alpha returns above
    // and costs no upload.
    if (!uploaded_) uploaded_ = r->Upload(*texture);
    QuadCmd q;
    q.rect = ctx.pixels;
    q.color = color;
    // The two alphas multiply: 0.5 on the picture within a parent at 0.5 draws at 0.25.
    q.color.a *= ctx.alpha;
    q.texture = uploaded_;
    ctx.list.Quad(q);
  }
  void SetTexture(backend::Texture t) {
    if (t == texture) return;
    // The upload belongs to the old texture. Without dropping it, `Draw` would find `uploaded_`
    // set and go on showing the old picture.
    Drop();
    texture = std::move(t);
    object().MarkDrawDirty();
  }
  backend::Texture texture;

 private:
  void Drop() {
    if (uploaded_ && Renderer::Current()) Renderer::Current()->Release(uploaded_);
    // Zero means "not uploaded" and makes the next `Draw` upload again.
    uploaded_ = 0;
  }
  TextureId uploaded_ = 0;
};

/// Shows the picture at `_imageUrl` (a full https URL, or a path below `baseUrl`) through the content cache. Only
/// the answer for the URL asked for last is shown.
class RemoteImageFromPath : public Binding, public LayoutEvent {
 public:
  void Describe(Fields& f) override {
    f("raw", raw)("aspect", aspect)("layout", layout)("_imageUrl", _imageUrl)
        .Required("_cdn", _cdn)("baseUrl", baseUrl);
  }
  void OnValueChanged() override {
    FillComponents();
    auto url = _imageUrl.Value();
    if (!url) return ClearImage();
    // Taken before each load, so `ClearImage` can undo size changes made since then.
    originalRectSize = object().transform().sizeDelta;
    LoadImage(*url);
  }
  void ClearImage() {
    FillComponents();
    // Also cancels a load in flight: its URL no longer equals `current_`, so its answer is
    // dropped.
    current_.reset();
    if (TextureImage* r = raw.get()) {
      r->SetTexture(nullptr);
      r->SetColor(Color{1, 1, 1, 0});
    }
    if (AspectFit* a = aspect.get()) a->SetEnabled(false);
    if (LayoutElement* l = layout.get()) {
      l->preferredHeight = 0;
      l->object().MarkLayoutDirty();
    }
    // Only a size recorded before a load can be put back.
    if (originalRectSize) object().EditTransform().sizeDelta = *originalRectSize;
    RaiseLayoutChange(false);
  }
  // The URL is taken by value because the coroutine still needs it after the caller's string is
  // gone.
  Task<void> LoadImage(std::string url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) url = baseUrl + url;
    // Stored after the base has been added, so the comparison below sees the full URL on both
    // sides.
    current_ = url;
    // Hides the graphic just when it has no picture yet. During a reload the previous picture
    // stays up until the new one arrives.
    if (TextureImage* r = raw.get(); r && !r->texture) r->SetColor(Color{1, 1, 1, 0});
    std::exception_ptr failure;
    backend::Texture texture;
    try {
      texture = co_await _cdn->GetTexture(url);
    } catch (...) {
      // Kept for later instead of handled here, so that the failure of an outdated URL is neither
      // logged nor allowed to clear the newer picture.
      failure = std::current_exception();
    }
    // If A is asked for, then B, and A answers last, `current_` holds B and A's answer ends here.
    if (current_ != url) co_return;  // a newer URL (or a clear) came meanwhile
    if (failure) {
      log::Exception(failure, "loading the picture " + url);
      co_return ClearImage();
    }
    co_await ApplyImage(texture);
  }
  Task<void> ApplyImage(backend::Texture texture) {
    if (TextureImage* r = raw.get()) {
      r->SetTexture(texture);
      r->SetColor(Color{1, 1, 1, 1});
    }
    if (AspectFit* a = aspect.get()) {
      a->SetEnabled(true);
      // Width over height as floats: 300 by 200 gives 1.5, where whole-number division would give
      // 1.
      a->ratio = static_cast<float>(texture->width) / static_cast<float>(texture->height);
      a->object().MarkLayoutDirty();
    }
    RaiseLayoutChange(false);
    co_await wait::EndOfFrame{};  // the layout has applied the ratio by then
    if (LayoutElement* l = layout.get()) {
      // Measured after the wait, since the height follows from the ratio set above. Read earlier,
      // it would still be the height from before this picture.
      l->preferredHeight = object().WorldRect().h;
      l->object().MarkLayoutDirty();
    }
  }
  const std::optional<std::string>& CurrentUrl() const { return current_; }

  Handle<TextureImage> raw;
  Handle<AspectFit> aspect;
  Handle<LayoutElement> layout;
  std::optional<Vec2> originalRectSize;
  StringReference _imageUrl;
  Handle<backend::CdnSystem> _cdn;
  /// The content host's folder for relative paths, ending in "/".
  std::string baseUrl;

 private:
  // Fills just the empty handles, so components linked in the editor win over those found on the
  // object.
  void FillComponents() {
    if (!raw) raw = object().Get<TextureImage>();
    if (!aspect) aspect = object().Get<AspectFit>();
    if (!layout) layout = object().Get<LayoutElement>();
  }
  // The full URL asked for last; none after a clear or a failed load. It decides whether an
  // arriving answer still counts.
  std::optional<std::string> current_;
};

// ---- tables --------------------------------------------------------------------------------------------------------

/// Image names by id, in editor order.
class ImagesConfig : public Asset {
 public:
  struct Entry {
    std::string imageId, sprite;
    void Describe(Fields& f) { f("imageId", imageId)("sprite", sprite); }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// The first entry's image of exactly that id; none without one.
  std::optional<std::string> ImageForId(const std::string& imageId) const {
    for (auto& e : _entries)
      if (e.imageId == imageId) return e.sprite;
    return std::nullopt;
  }
  std::vector<Entry> _entries;
};

std::optional<std::string> SpriteAddressConfig::GetSpriteAddress(const std::optional<std::string>& name) const {
  if (!name || name->empty() || *name == "NONE") return std::nullopt;
  auto it = _sprites.find(*name);
  // A key that is present with an empty address gives an empty string, not none.
  return it == _sprites.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> SpriteConfig::GetSprite(const std::optional<std::string>& name) const {
  if (!name || name->empty() || *name == "NONE") return std::nullopt;
  auto it = _sprites.find(*name);
  return it == _sprites.end() ? std::nullopt : std::optional<std::string>(it->second);
}

TOLVA_COMPONENT(ImageFromAddressableWI);
TOLVA_COMPONENT(LocalizedImageFromAddressableWI);
// Written wholly in the header; just its registration is here.
TOLVA_COMPONENT(SpriteFromAddressableWI);
TOLVA_COMPONENT(ImageFromAddressable);
TOLVA_COMPONENT(TextureImage);
TOLVA_COMPONENT(RemoteImageFromPath);
TOLVA_ASSET(ImagesConfig);
TOLVA_ASSET(SpriteAddressConfig);
TOLVA_ASSET(SpriteConfig);

}  // namespace tolva
