/*
 * Stores keyframed curves, evaluates them as cubic Hermite segments and converts them to and from
 * content text. Edits keep the keys strictly rising in time, drop the preset name and refresh
 * automatic tangents where keys remain, so Evaluate can search the keys and read their stored
 * slopes directly. Text and content nodes both pass through ReadCurve, which builds keys with Add
 * or takes a preset from FromEase. FromEase samples an easing at the joins of its pieces and
 * records the name that ToText then writes instead of keys.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/anim/ease.h"
#include "engine/content/library.h"
#include "engine/content/node.h"

namespace tolva {

Curve::Curve(std::initializer_list<CurveKey> keys) {
  for (auto& k : keys)
    if (!Add(k)) throw std::invalid_argument(fmt::format("a curve cannot take a key at time {}", k.time));
}

std::optional<Curve> Curve::Preset(std::string_view name) {
  auto e = EaseByName(name);
  if (!e) return std::nullopt;
  return FromEase(*e);
}

bool Curve::Add(const CurveKey& key) {
  if (!std::isfinite(key.time)) return false;
  auto at =
      std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const CurveKey& k, float t) { return k.time < t; });
  // lower_bound gives the first key not earlier than the new one, so a duplicate time can only sit
  // here, and inserting here keeps the order.
  if (at != keys_.end() && at->time == key.time) return false;
  keys_.insert(at, key);
  // The keys no longer match the named easing, and ToText would write the name and lose the edit.
  preset_.clear();
  anyAuto_ = anyAuto_ || key.autoTangents;
  UpdateAutoTangents();
  return true;
}

bool Curve::Assign(std::span<const CurveKey> keys) {
  bool autoKeys = false;
  // The whole input is checked before keys_ is touched, which is how a refusal leaves the curve
  // unchanged.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!std::isfinite(keys[i].time) || (i > 0 && !(keys[i - 1].time < keys[i].time))) return false;
    autoKeys = autoKeys || keys[i].autoTangents;
  }
  keys_.assign(keys.begin(), keys.end());
  preset_.clear();
  anyAuto_ = autoKeys;
  UpdateAutoTangents();
  return true;
}

bool Curve::RemoveAt(size_t index) {
  if (index >= keys_.size()) return false;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  preset_.clear();
  // The removed key's neighbours now have new neighbours themselves. anyAuto_ may stay set after
  // the last automatic key goes; that costs a pass that changes nothing.
  UpdateAutoTangents();
  return true;
}

void Curve::Clear() {
  keys_.clear();
  anyAuto_ = false;
  preset_.clear();
}

void Curve::UpdateAutoTangents() {
  if (!anyAuto_) return;
  size_t n = keys_.size();
  for (size_t i = 0; i < n; ++i) {
    CurveKey& k = keys_[i];
    if (!k.autoTangents) continue;
    // An end key stands in for its missing neighbour, so its slope is one-sided. Keys (0, 0), (1,
    // 2), (3, 3) get slopes 2, 1 and 0.5.
    const CurveKey& a = keys_[i > 0 ? i - 1 : i];
    const CurveKey& b = keys_[i + 1 < n ? i + 1 : i];
    // A lone key is its own neighbour on both sides; the time test then gives slope 0 instead of
    // dividing by zero.
    float slope = b.time > a.time ? (b.value - a.value) / (b.time - a.time) : 0;
    k.inTangent = k.outTangent = slope;
  }
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  // NaN would fail both range tests and make the search below return end(), so it is caught here.
  if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // t now lies strictly between the first and last times, so both keys of the segment exist. On a
  // middle key's exact time the segment starting there is chosen.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  // Checked before any arithmetic: an infinite tangent times zero would be NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float span = b.time - a.time;
  float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are per second, so span scales them to the 0..1 parameter. Keys (0, 0) and (2, 4)
  // with flat tangents at t = 0.5 give s = 0.25, h01 = 0.15625 and the value 0.625.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// ---- text form ----------------------------------------------------------------------------------------------------

namespace {

std::string Number(float v) {
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return fmt::format("{}", v);
}

bool ReadNumber(const std::string& text, float& out) {
  if (text == ".inf" || text == "inf" || text == "step" || text == "+.inf") {
    out = kStepTangent;
    return true;
  }
  if (text == "-.inf" || text == "-inf") {
    out = -kStepTangent;
    return true;
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed, so "1.5x" is refused; from_chars also accepts "nan", hence
  // the last test.
  return ec == std::errc() && end == text.data() + text.size() && !std::isnan(out);
}

/// Reads keys or a preset name from a parsed node; returns an error text or "".
std::string ReadCurve(const Node& node, Curve& out) {
  if (node.IsScalar()) {
    auto preset = Curve::Preset(node.text);
    if (!preset) return "\"" + node.text + "\" is not a curve preset (linear, outQuad, inOutCubic ...)";
    out = *preset;
    return "";
  }
  if (!node.IsSequence()) return "a curve is a preset name or a list of [time, value, inTangent, outTangent]";
  // Keys gather in a local curve, so an error halfway leaves `out` as it was; the loader relies on
  // this, as it passes its destination directly.
  Curve curve;
  for (auto& item : node.items) {
    size_t n = item.IsSequence() ? item.items.size() : 0;
    if (n != 2 && n != 4) return "each key is [time, value] or [time, value, inTangent, outTangent]";
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i)
      if (!item.items[i].IsScalar() || !ReadNumber(item.items[i].text, v[i]))
        return "expected a number in a curve key, got \"" + item.items[i].text + "\"";
    // Two numbers make an automatic key, four fix its tangents: [0.5, 1.2] follows its neighbours,
    // [0.5, 1.2, 0, 0] is flat.
    CurveKey key{v[0], v[1], v[2], v[3], n == 2};
    if (!curve.Add(key)) return fmt::format("two keys at time {} (or a time that is not finite)", v[0]);
  }
  out = std::move(curve);
  return "";
}

}  // namespace

std::string Curve::ToText() const {
  if (!preset_.empty()) return preset_;
  std::string s = "[";
  for (size_t i = 0; i < keys_.size(); ++i) {
    const CurveKey& k = keys_[i];
    if (i) s += ", ";
    s += "[" + Number(k.time) + ", " + Number(k.value);
    // Automatic slopes are left out because writing them would turn the key into a fixed one when
    // read back.
    if (!k.autoTangents) s += ", " + Number(k.inTangent) + ", " + Number(k.outTangent);
    s += "]";
  }
  return s + "]";
}

std::optional<Curve> Curve::FromText(std::string_view text, std::string& error) {
  try {
    Node node = ParseYaml(text, "curve");
    Curve c;
    error = ReadCurve(node, c);
    if (error.empty()) return c;
  } catch (const ContentError& e) {
    error = e.what();
  }
  return std::nullopt;
}

const TypeInfo& TypeOfCustom<Curve>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "curve"};
    t.assign = &detail::AssignAs<Curve>;
    t.parse = [](void* p, std::string_view text, std::string& error) {
      auto c = Curve::FromText(text, error);
      if (c) *static_cast<Curve*>(p) = std::move(*c);
      return c.has_value();
    };
    t.print = [](const void* p) { return static_cast<const Curve*>(p)->ToText(); };
    t.load = [](void* p, const Node& node, LoadContext& ctx) {
      std::string error = ReadCurve(node, *static_cast<Curve*>(p));
      if (!error.empty()) ctx.Error(node, error);
    };
    return t;
  }();
  return info;
}

}  // namespace tolva

namespace tolva {

namespace {
/// Key times at which the easing's pieces join; between them each piece is a polynomial or close to one.
std::vector<double> BreakTimes(Ease e) {
  switch (e) {
    case Ease::InOutQuad:
    case Ease::InOutCubic:
    case Ease::InOutBack:
    case Ease::InSine:
    case Ease::OutSine: return {0, 0.5, 1};
    case Ease::InOutSine: return {0, 0.25, 0.5, 0.75, 1};
    // These are the times at which the bounce formula changes from one parabola to the next.
    case Ease::OutBounce: return {0, 1 / 2.75, 2 / 2.75, 2.5 / 2.75, 1};
    case Ease::OutElastic: {
      std::vector<double> t;
      // The wave repeats every 0.3 of progress, so keys 0.025 apart give twelve to each period.
      for (int i = 0; i <= 40; ++i) t.push_back(i / 40.0);
      return t;
    }
    default: return {0, 1};
  }
}

/// One-sided slopes of second order: exact for quadratics, so the joins of piecewise easings keep their kinks.
double Slope(Ease e, double t, double side) {
  // `side` is -1 or 1 and puts the samples on that side of t. OutBounce at 1 / 2.75 has slope 5.5
  // from the left and -2.75 from the right.
  const double h = 1e-5 * side;
  return (-3 * ApplyPrecise(e, t) + 4 * ApplyPrecise(e, t + h) - ApplyPrecise(e, t + 2 * h)) / (2 * h);
}
}  // namespace

Curve Curve::FromEase(Ease e) {
  Curve c;
  for (double t : BreakTimes(e)) {
    CurveKey k{static_cast<float>(t), static_cast<float>(ApplyPrecise(e, t))};
    // The outer sides of the end keys stay 0: Evaluate does not read them, and the easing is
    // clamped flat out there.
    k.inTangent = t > 0 ? static_cast<float>(Slope(e, t, -1)) : 0;
    k.outTangent = t < 1 ? static_cast<float>(Slope(e, t, 1)) : 0;
    c.keys_.push_back(k);
  }
  c.preset_ = std::string(EaseName(e));
  return c;
}

}  // namespace tolva
