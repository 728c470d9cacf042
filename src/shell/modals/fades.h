#pragma once
// Fades, named curves and scrolling to a row: small components that screens and modals share.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/enum_members.h"
#include "engine/core/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"

namespace tolva {

/// Fades a canvas group in and out over `speed` seconds.
class ObjectFader : public Component {
 public:
  void Describe(Fields& f) override;
  /// Restarts from alpha 0 and fades to 1.
  void FadeIn();
  /// Stops the running fades and sets alpha 1.
  void SetToInitialAlpha();
  /// Fades to 0 and calls `callback` after `speed` seconds of game time. A missing callback is an error.
  void FadeOut(std::function<void()> callback);
  /// Waits `delay` whole seconds of game time, then fades out.
  void FadeOut(int delay, std::function<void()> callback);

  float speed = 1;
  Handle<CanvasGroup> canvasToFade;

 private:
  void FadeOutNow() {
    FadeOut([] {});
  }
  Task<void> CallAfter(double seconds, std::function<void()> callback);
  Task<void> FadeOutAfter(int delay, std::function<void()> callback);
  void SetAlpha(float a);
  Task<void> routine_;
};

/// Flashes an image and lets it fade away.
class EnableFadeOut : public Component {
 public:
  void Describe(Fields& f) override;
  void Start() override;
  /// Restarts at full alpha: waits `_delayTime`, fades over `_fadeTime`, then switches the image off.
  void Play();

  Handle<Image> _image;
  float _delayTime = 0;
  float _fadeTime = 0.5f;
  Tween _tween;
};

/// The shared library of named curves. The first instance to start registers and stays across scene loads.
class CurveUtils : public Component {
 public:
  struct NamedCurve {
    Curve curve;
    std::string name;
    void Describe(Fields& f) { f("curve", curve)("name", name); }
  };
  void Describe(Fields& f) override { f("defaultCurve", defaultCurve)("curves", curves); }
  void Start() override;
  void OnDestroy() override;

  /// The registered instance, or null.
  static CurveUtils* Instance() { return instance.get(); }
  /// The first curve of that name (the map is built once, on the first lookup); `defaultCurve` for others.
  const Curve& GetCurve(const std::string& curveName);
  /// The curve at that position; throws std::out_of_range outside the list.
  const Curve& GetCurve(int curveIndex) const;

  static Handle<CurveUtils> instance;
  Curve defaultCurve;
  std::vector<NamedCurve> curves;

 private:
  std::map<std::string, const Curve*> curvesMap;
  bool mapBuilt_ = false;
};

/// Scrolls a scroll view so that one of its content's rows comes into view, or to a position. Positions run
/// from 0 (the content's top in view) upwards.
class ScrollToRect : public Component {
 public:
  enum class Alignment : int32_t { Center = 0, Top = 1, Bottom = 2 };
  void Describe(Fields& f) override;

  void Scroll(Object& target, float duration) { ScrollToYPos(TargetPosition(target), duration); }
  /// Stops the previous scroll, then tweens to `y` over `duration` seconds; `IsComplete` is set at its end.
  void ScrollToYPos(float y, float duration);
  void ResetToTop();
  /// The position that shows the target as `alignment` asks, within the scrollable range. A target that is no
  /// direct child of the content leaves the row found before; with none found, 0.
  float TargetPosition(Object& target);

  Handle<ScrollView> scrollView;
  Alignment alignment = Alignment::Center;
  Ease ease = Ease::OutQuad;
  bool IsComplete = true;
  Tween tweener;
  Handle<Object> targetElement;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::ScrollToRect::Alignment, Center, Top, Bottom);
