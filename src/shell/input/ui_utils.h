#pragma once
// The shell's small visual pieces: tap ripples, the fixed palette by rarity and match kind, and transform helpers.
#include <map>
#include <vector>

#include "engine/platform/events.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "model/record.h"
#include "model/string_enums.h"

namespace tolva {

/// One ripple: free exactly while its alpha is 0.
class TapFeedbackAnimation : public Component {
 public:
  void Start() override;
  /// Shows the ripple at its present position.
  virtual void Spawn();
  bool Free() const { return canvas && canvas->alpha == 0; }
  Handle<Object> rect;
  Handle<CanvasGroup> canvas;

 protected:
  void Fetch();
};

/// A ripple that grows and fades out over half a second.
class TapFeedbackAnimationNothing : public TapFeedbackAnimation {
 public:
  void Spawn() override;
};

/// Adds a ripple at every tap, whatever it hits, from a pool of eleven.
class ArdentInputModule : public Component {
 public:
  /// What the module knows of one pointer.
  struct PointerEventData {
    int pointerId = 0;
    Vec2 position;
    bool pressed = false;
  };
  static constexpr int kPoolSize = 11;

  void Describe(Fields& f) override { f("canvasRect", canvasRect)("NothingClickedTemplate", NothingClickedTemplate); }
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The data of a pointer, made when missing.
  PointerEventData& GetPointerEventData(int pointerId);
  /// Spawns the first free ripple at a window position; none when all are busy.
  void SpawnAt(Vec2 pixel);

  Handle<Object> canvasRect;
  Handle<Object> NothingClickedTemplate;
  std::vector<Handle<TapFeedbackAnimation>> nothingAnimations;

 private:
  void Observe(const InputEvent& e);
  int observer_ = 0;
  std::map<int, PointerEventData> pointers_;
};

/// An opaque colour from 8-bit channels.
constexpr Color Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

/// The fixed palette and the colouring by rarity and match kind.
struct ColorUtils {
  static constexpr Color ScrimColor = Rgb(69, 179, 188), LeagueColor = Rgb(4, 137, 118),
                         WeeklyTournamentColor = Rgb(216, 130, 89), DailyTournamentColor = Rgb(216, 172, 89),
                         ChampionshopColor = Rgb(188, 101, 114), NoMatchColor = Rgb(117, 117, 117),
                         CommonPlayerColor = Rgb(153, 153, 153), ProPlayerColor = Rgb(0, 147, 255),
                         StarPlayerColor = Rgb(196, 0, 255), LegendPlayerColor = Rgb(255, 147, 0),
                         OwnBlue = Rgb(0, 136, 253), EnemyRed = Rgb(255, 0, 59), EasyScrim = Rgb(0, 255, 69),
                         MediumScrim = Rgb(216, 255, 0), ChallengingScrim = Rgb(255, 0, 59),
                         CantBuyColor = Rgb(255, 0, 59);

  static Color ColorFromRarity(proto::Rarity rarity);
  static void SetColorFromRarityType(proto::Rarity rarity, Image& image) { image.SetColor(ColorFromRarity(rarity)); }
  static void SetColorFromRarityType(proto::Rarity rarity, Label& text) { text.SetColor(ColorFromRarity(rarity)); }
  /// Null (no kind) and the kinds without a colour of their own get `NoMatchColor`.
  static Color ColorFromMatchType(const model::MatchType* type);
  static void SetColorFromMatchType(const model::MatchType* type, Image& image) {
    image.SetColor(ColorFromMatchType(type));
  }
};

/// Helpers on an object's transform.
namespace TransformEx {
/// Destroys every child (at the end of the frame) and returns the object.
Object& DestroyChildren(Object& o);
void SetLocalX(Object& o, float x);
void SetLocalY(Object& o, float y);
void SetLocalZ(Object& o, float z);
}  // namespace TransformEx

}  // namespace tolva
