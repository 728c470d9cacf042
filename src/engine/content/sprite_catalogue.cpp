// The sprite catalogue: YAML entries to SVG recipes or files, rasterised at the drawn size, recoloured by
// palettes (or, for a picture whose quads carry their palette, uploaded as it stands for the renderer to recolour),
// kept in a byte-bounded LRU cache of textures. It reads content files, so it lives beside the loader;
// drawing knows only the SpriteCatalogue interface.
//
// The bound is small: past it, the sprites no draw of the current frame asked for are released, so a screen left
// behind gives its art back while the one on show keeps all of its own whatever it needs. Vector art is rasterised
// at sixteen heights an octave, so a sprite that grows or shrinks on screen rasterises a few sizes, not one a
// pixel. Inline text sprites are kept for good: a laid-out label holds their textures until it is laid out again.
// A sprite held by a command of a draw list that may be kept (a picture's, `Hold`) is on show though no draw asks
// for it, so it stays past the bound until no command holds it.
// An address is looked up once per load of the catalogue (a family's file is looked for on disk then), and the
// proportions an image is placed by come from a raster of their own that is neither uploaded nor cached, so
// placing an image takes no room from the textures that are drawn.
#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/content/node.h"
#include "engine/core/log.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

namespace tolva {
namespace fs = std::filesystem;
namespace {

constexpr const char* kIconSet = "vendor/node_modules/@iconify-json/game-icons/icons.json";

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const char* BackdropShape(std::string_view kind) {
  if (kind == "circle") return R"(<circle cx="256" cy="256" r="256" fill="{}"/>)";
  if (kind == "rounded") return R"(<rect width="512" height="512" rx="96" ry="96" fill="{}"/>)";
  if (kind == "shield")
    return R"(<path d="M256 8L480 72V232C480 368 392 456 256 504C120 456 32 368 32 232V72Z" fill="{}"/>)";
  return nullptr;
}

struct Entry {
  std::string file, icon;
  std::string color = "#ffffff", backdrop = "none", backdropColor = "#000000";
  std::string outline;  // the backdrop's rim colour; none when empty
  float pad = -1;       // < 0: 0.15 with a backdrop, 0 without
  Vec4 slice;
  std::map<std::string, std::string> names;
  std::string prefix, suffix;  // families: the parts around '*'
  std::string where;
  bool vector = true;  // an icon or an SVG file: rasterised at the height it is drawn
};

bool IsVector(const std::string& file) { return file.empty() || fs::path(file).extension() == ".svg"; }

struct Cached {
  std::shared_ptr<HeldSprite> held;  // shared with the commands drawn with it: held elsewhere, it stays
  size_t bytes = 0;
  uint64_t frame = 0;  // the last frame that asked for it
  std::list<std::string>::iterator lru;
};

constexpr std::string_view kKeptPrefix = "TextSprites/";
constexpr float kAspectHeight = 64;

// Sixteen heights an octave: from 32 pixels up, a step of a sixteenth of the octave's floor, rounded up.
int RasterHeight(float pixelHeight) {
  int px = std::clamp(int(std::lround(pixelHeight)), 1, 4096);
  int step = 1;
  while (step * 32 <= px) step *= 2;
  return std::min((px + step - 1) / step * step, 4096);
}

// The frame a draw runs in; without a running game every call is a frame of its own.
uint64_t CurrentFrame() {
  static uint64_t calls = 0;
  return Runtime::HasCurrent() ? Runtime::Current().FrameCount() : ++calls;
}

class YamlCatalogue : public SpriteCatalogue {
 public:
  void Load(const std::string& contentRoot) override {
    Flush();
    exact_.clear(), families_.clear(), palettes_.clear(), errors_.clear(), icons_.clear(), reported_.clear();
    ClearPaletteRows();
    {
      std::lock_guard lock(foundMutex_);
      found_.clear(), aspects_.clear();
    }
    root_ = fs::path(contentRoot) / "art";
    // Content without art (a tool's or a test's) needs no icon set.
    if (fs::is_directory(root_)) LoadIcons(fs::path(contentRoot) / kIconSet);
    std::vector<fs::path> files;
    if (fs::is_directory(root_))
      for (auto& e : fs::directory_iterator(root_))
        if (e.path().extension() == ".yaml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) LoadFile(f);
  }

  bool Exists(std::string_view address) const override { return Find(address) != nullptr; }

  std::optional<SpriteInfo> Resolve(std::string_view address, float pixelHeight, const PaletteKey& palette) override {
    auto held = Lookup(address, pixelHeight, palette);
    return held ? std::optional<SpriteInfo>(held->info) : std::nullopt;
  }

  SpriteHold Hold(std::string_view address, float pixelHeight, const PaletteKey& palette) override {
    return Lookup(address, pixelHeight, palette);
  }

  void Flush() override {
    Renderer* r = Renderer::Current();
    for (auto& [k, c] : cache_) Drop(*c.held, r);
    for (auto& [k, held] : kept_) Drop(*held, r);
    bool dropped = !cache_.empty() || !kept_.empty();
    cache_.clear(), lru_.clear(), kept_.clear();
    bytes_ = 0;
    // What a kept draw list holds is gone with them: nothing drawn before may be kept.
    if (dropped) {
      Object::NoteChange();
      if (Runtime::HasCurrent()) Runtime::Current().drawDirty = true;
    }
  }

  std::optional<float> Aspect(std::string_view address) override {
    const Entry* entry = Find(address);
    if (!entry) {
      Fail(address, "no sprite at this address");
      return std::nullopt;
    }
    // An icon is drawn into a square.
    if (!entry->icon.empty()) return 1.f;
    {
      std::lock_guard lock(foundMutex_);
      if (auto it = aspects_.find(address); it != aspects_.end()) return it->second;
    }
    // Measured as a draw at 64 pixels high would measure it.
    bool vector = fs::path(entry->file).extension() == ".svg";
    std::string error;
    auto image = Rasterize(*entry, vector ? RasterHeight(kAspectHeight) : 0, &error);
    if (!image) {
      Fail(address, error);
      return std::nullopt;
    }
    float aspect = float(image->width) / float(image->height);
    std::lock_guard lock(foundMutex_);
    aspects_.emplace(std::string(address), aspect);
    return aspect;
  }

  const std::vector<std::string>& Errors() const override { return errors_; }
  size_t CacheBytes() const override { return bytes_; }
  void SetCacheLimit(size_t bytes) override {
    limit_ = bytes;
    Trim();
  }
  void Release() override { Trim(0); }

 private:
  // ---- loading

  void LoadIcons(const fs::path& path) {
    auto text = ReadFile(path);
    if (!text) return Error(path.string() + ": the icon set is missing; run `npm ci` in content/vendor");
    try {
      auto doc = boost::json::parse(*text).as_object();
      for (auto& [name, v] : doc.at("icons").as_object()) icons_[name] = std::string(v.at("body").as_string());
      if (auto* aliases = doc.if_contains("aliases"))
        for (auto& [name, v] : aliases->as_object())
          if (auto it = icons_.find(std::string(v.at("parent").as_string())); it != icons_.end())
            icons_[name] = it->second;
    } catch (const std::exception& e) {
      Error(path.string() + ": cannot read the icon set: " + e.what());
    }
  }

  void LoadFile(const fs::path& path) {
    try {
      Node doc = ParseYamlFile(path.string());
      if (doc.IsNull()) return;
      if (!doc.IsMapping()) throw ContentError(doc, "an art file is a mapping of addresses");
      for (auto& [key, node] : doc.entries) {
        try {
          if (key == "palettes")
            LoadPalettes(node);
          else
            LoadEntry(key, node);
        } catch (const ContentError& e) {
          Error(e.what());
        }
      }
    } catch (const ContentError& e) {
      Error(e.what());
    }
  }

  void LoadPalettes(const Node& node) {
    if (!node.IsMapping()) throw ContentError(node, "palettes is a mapping of names to colour stops");
    for (auto& [name, stops] : node.entries) {
      std::vector<std::string> texts;
      for (auto& s : stops.items) texts.push_back(s.text);
      auto row = stops.IsSequence() ? PaletteFromStops(texts) : std::nullopt;
      if (!row)
        throw ContentError(stops, "palette " + name + ": give a list of \"#rrggbb\" or \"#rrggbb@level\" stops");
      palettes_[name] = *row;
      SetPaletteRow(name, *row);
    }
  }

  static std::string Scalar(const Node& entry, std::string_view key, std::string fallback = {}) {
    const Node* n = entry.Get(key);
    if (!n) return fallback;
    if (!n->IsScalar()) throw ContentError(*n, std::string(key) + " must be a single value");
    return n->text;
  }

  void LoadEntry(const std::string& address, const Node& node) {
    if (!node.IsMapping()) throw ContentError(node, address + ": an entry is a mapping (file or icon)");
    Entry e;
    e.where = node.Where();
    e.file = Scalar(node, "file");
    e.icon = Scalar(node, "icon");
    e.color = Scalar(node, "color", e.color);
    e.backdrop = Scalar(node, "backdrop", e.backdrop);
    e.backdropColor = Scalar(node, "backdropColor", e.backdropColor);
    e.outline = Scalar(node, "outline");
    for (auto& [k, v] : node.entries)
      if (k != "file" && k != "icon" && k != "color" && k != "backdrop" && k != "backdropColor" && k != "outline" &&
          k != "pad" && k != "slice" && k != "names")
        throw ContentError(v, address + ": unknown key " + k);
    if (e.file.empty() == e.icon.empty()) throw ContentError(node, address + ": give either file or icon");
    e.vector = IsVector(e.file);
    if (!HexRgba(e.color) || !HexRgba(e.backdropColor) || (!e.outline.empty() && !HexRgba(e.outline)))
      throw ContentError(node, address + ": colours are \"#rrggbb\"");
    if (e.backdrop != "none" && !BackdropShape(e.backdrop))
      throw ContentError(*node.Get("backdrop"), address + ": backdrop is circle, rounded, shield or none");
    if (auto* pad = node.Get("pad")) e.pad = std::clamp(std::stof(pad->text), 0.f, 0.45f);
    if (auto* slice = node.Get("slice")) e.slice = Slice(*slice);
    if (auto* names = node.Get("names"))
      for (auto& [k, v] : names->entries) e.names[k] = v.text;
    size_t star = address.find('*');
    if (star == std::string::npos) {
      CheckIcon(e.icon, node);
      CheckFile(e.file, node);
      exact_[address] = std::move(e);
      return;
    }
    e.prefix = address.substr(0, star), e.suffix = address.substr(star + 1);
    for (auto& [k, v] : e.names) CheckIcon(Expand(e.icon, v), *names(node));
    families_.push_back(std::move(e));
  }

  static const Node* names(const Node& n) { return n.Get("names"); }

  static Vec4 Slice(const Node& n) {
    if (!n.IsSequence() || n.items.size() != 4) throw ContentError(n, "slice is [left, top, right, bottom]");
    return {std::stof(n.items[0].text), std::stof(n.items[1].text), std::stof(n.items[2].text),
            std::stof(n.items[3].text)};
  }

  void CheckIcon(const std::string& icon, const Node& at) const {
    if (!icon.empty() && icon.find('{') == std::string::npos && !icons_.empty() && !icons_.count(icon))
      throw ContentError(at, "no icon named " + icon + " in the icon set");
  }

  void CheckFile(const std::string& file, const Node& at) const {
    if (!file.empty() && file.find('{') == std::string::npos && !fs::exists(root_ / file))
      throw ContentError(at, "no art file " + (root_ / file).string());
  }

  void Error(const std::string& text) {
    errors_.push_back(text);
    log::Error("art: " + text);
  }

  // ---- resolving

  /// The cache's key of a sprite, written into a buffer that keeps its capacity: a lookup allocates nothing.
  std::string_view Key(const Entry& entry, std::string_view address, float pixelHeight, const PaletteKey& palette) {
    int px = entry.vector ? RasterHeight(pixelHeight) : 0;
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, px);
    key_.clear();
    key_.append(address).append(1, '|').append(digits, end);
    for (const std::string& row : palette.rows) key_.append(1, '|').append(row);
    key_.append(palette.greyed ? "|true" : "|false");
    if (palette.paletted) key_.append("|paletted");
    return key_;
  }

  /// The sprite drawn for these, rasterised and uploaded when not cached; null if it cannot be (logged).
  std::shared_ptr<HeldSprite> Lookup(std::string_view address, float pixelHeight, const PaletteKey& palette) {
    const Entry* entry = Find(address);
    if (!entry) return Fail(address, "no sprite at this address"), nullptr;
    std::string_view key = Key(*entry, address, pixelHeight, palette);
    if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    if (auto it = cache_.find(key); it != cache_.end()) {
      lru_.splice(lru_.begin(), lru_, it->second.lru);
      it->second.frame = CurrentFrame();
      auto held = it->second.held;
      if (bytes_ > limit_) Trim();
      return held;
    }
    return Insert(std::string(key), address, *entry, pixelHeight, palette);
  }

  static void Drop(HeldSprite& held, Renderer* r) {
    if (r) r->Release(held.info.texture);
    held.gone = true;
  }

  static std::string Expand(const std::string& pattern, const std::string& name) {
    std::string out = pattern;
    for (size_t at; (at = out.find("{name}")) != std::string::npos;) out.replace(at, 6, name);
    return out;
  }

  /// The entry of an address, found once per load; null for none.
  const Entry* Find(std::string_view address) const {
    std::lock_guard lock(foundMutex_);
    if (auto it = found_.find(address); it != found_.end()) return it->second ? &*it->second : nullptr;
    const auto& found = found_.emplace(std::string(address), Search(address)).first->second;
    return found ? &*found : nullptr;
  }

  std::optional<Entry> Search(std::string_view address) const {
    if (auto it = exact_.find(std::string(address)); it != exact_.end()) return it->second;
    for (const Entry& f : families_) {
      if (address.size() < f.prefix.size() + f.suffix.size() || !address.starts_with(f.prefix) ||
          !address.ends_with(f.suffix))
        continue;
      std::string name(address.substr(f.prefix.size(), address.size() - f.prefix.size() - f.suffix.size()));
      if (name.empty()) continue;
      auto mapped = f.names.find(name);
      Entry e = f;
      e.icon = Expand(f.icon, mapped != f.names.end() ? mapped->second : name);
      e.file = Expand(f.file, mapped != f.names.end() ? mapped->second : name);
      if (!e.icon.empty() && !icons_.count(e.icon)) continue;
      if (!e.file.empty() && !fs::exists(root_ / e.file)) continue;
      e.vector = IsVector(e.file);
      // The family's names are not the member's: a found entry is kept for the catalogue's life.
      e.names.clear();
      return e;
    }
    return std::nullopt;
  }

  std::nullopt_t Fail(std::string_view address, const std::string& why) {
    std::lock_guard lock(mutex_);
    if (reported_.insert(std::string(address)).second) log::Error(fmt::format("art: {}: {}", address, why));
    return std::nullopt;
  }

  std::string IconSvg(const Entry& e) const {
    float pad = e.pad >= 0 ? e.pad : (e.backdrop == "none" ? 0.f : 0.15f);
    uint32_t color = *HexRgba(e.color), back = *HexRgba(e.backdropColor);
    std::string fill = fmt::format("#{:06x}", color >> 8), body = icons_.at(e.icon);
    for (size_t at; (at = body.find("currentColor")) != std::string::npos;) body.replace(at, 12, fill);
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)";
    // The rim is drawn inside the shape's edge, a sixteenth of the side wide.
    std::string rim;
    if (!e.outline.empty())
      rim = fmt::format(
          "\" stroke=\"#{:06x}\" stroke-width=\"32\" stroke-linejoin=\"round\" "
          "transform=\"translate(16 16) scale(0.9375)",
          *HexRgba(e.outline) >> 8);
    if (const char* shape = BackdropShape(e.backdrop))
      svg += fmt::format(fmt::runtime(shape),
                         fmt::format("#{:06x}\" fill-opacity=\"{:.3f}{}", back >> 8, (back & 255) / 255.f, rim));
    svg += fmt::format(R"svg(<g transform="translate({0} {0}) scale({1})" fill-opacity="{2:.3f}">)svg", 512 * pad,
                       1 - 2 * pad, (color & 255) / 255.f);
    return svg + body + "</g></svg>";
  }

  std::optional<Bitmap> Rasterize(const Entry& e, int px, std::string* error) const {
    if (!e.icon.empty()) return RasterizeSvg(IconSvg(e), px, error);
    auto bytes = ReadFile(root_ / e.file);
    if (!bytes) return *error = "cannot read " + (root_ / e.file).string(), std::nullopt;
    if (fs::path(e.file).extension() == ".svg") return RasterizeSvg(*bytes, px, error);
    return DecodeImage(std::vector<uint8_t>(bytes->begin(), bytes->end()), error);
  }

  std::array<const PaletteRow*, 3> Rows(const PaletteKey& key) const {
    std::array<const PaletteRow*, 3> rows{};
    for (int i = 0; i < 3; ++i)
      if (auto it = palettes_.find(key.rows[i]); it != palettes_.end()) rows[i] = &it->second;
    return rows;
  }

  /// Rasterises, uploads and caches the sprite under `key`; null if it cannot be (logged).
  std::shared_ptr<HeldSprite> Insert(const std::string& key, std::string_view address, const Entry& e,
                                     float pixelHeight, const PaletteKey& palette) {
    Renderer* renderer = Renderer::Current();
    if (!renderer) return Fail(address, "no renderer to upload to"), nullptr;
    int px = e.vector ? RasterHeight(pixelHeight) : 0;
    std::string error;
    auto image = Rasterize(e, px, &error);
    if (!image) return Fail(address, error), nullptr;
    if (!palette.Empty()) *image = Recolour(*image, Rows(palette).data(), palette.greyed);
    TextureId id = renderer->Upload(*image, palette.paletted);
    if (!id) return nullptr;
    auto held = std::make_shared<HeldSprite>();
    SpriteInfo& info = held->info;
    info = {id, {float(image->width), float(image->height)}, float(image->width) / float(image->height), e.slice};
    if (px > 0 && !e.file.empty()) {
      // Vector slices are written in the art's own units at 512 high.
      float k = float(image->height) / 512.f;
      info.slice = {e.slice.x * k, e.slice.y * k, e.slice.z * k, e.slice.w * k};
    }
    if (address.starts_with(kKeptPrefix)) return kept_[key] = std::move(held);
    lru_.push_front(key);
    cache_[key] = {held, image->rgba.size(), CurrentFrame(), lru_.begin()};
    bytes_ += image->rgba.size();
    Trim();
    return held;
  }

  void Trim() { Trim(limit_); }
  void Trim(size_t limit) {
    Renderer* r = Renderer::Current();
    uint64_t now = CurrentFrame();
    for (auto at = lru_.end(); bytes_ > limit && at != lru_.begin();) {
      --at;
      auto it = cache_.find(*at);
      // The least recent was asked for in this frame, so is every other: the frame's draw keeps them all.
      if (it->second.frame == now) break;
      // Drawn by a command that a kept list holds: on show, though not asked for.
      if (it->second.held.use_count() > 1) continue;
      if (r) r->Release(it->second.held->info.texture);
      bytes_ -= it->second.bytes;
      cache_.erase(it);
      at = lru_.erase(at);
    }
  }

  fs::path root_;
  std::unordered_map<std::string, Entry> exact_;
  std::vector<Entry> families_;
  std::unordered_map<std::string, std::string> icons_;
  std::map<std::string, PaletteRow> palettes_;
  std::vector<std::string> errors_;
  std::set<std::string> reported_;
  std::mutex mutex_;
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  std::unordered_map<std::string, Cached, Hash, std::equal_to<>> cache_;
  std::list<std::string> lru_;
  std::unordered_map<std::string, std::shared_ptr<HeldSprite>, Hash, std::equal_to<>> kept_;
  std::string key_;
  size_t bytes_ = 0, limit_ = 4u << 20;
  // Lookups by address since the last load, unknown ones too, and the proportions measured of file art.
  mutable std::mutex foundMutex_;
  mutable std::unordered_map<std::string, std::optional<Entry>, Hash, std::equal_to<>> found_;
  std::unordered_map<std::string, float, Hash, std::equal_to<>> aspects_;
};

}  // namespace

static SpriteCatalogue* g_installedSprites = nullptr;

SpriteCatalogue& SpriteCatalogue::Get() {
  if (g_installedSprites) return *g_installedSprites;
  static YamlCatalogue catalogue;
  return catalogue;
}

void SpriteCatalogue::Install(SpriteCatalogue* catalogue) { g_installedSprites = catalogue; }

}  // namespace tolva
