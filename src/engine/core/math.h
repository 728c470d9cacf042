/*
 * Small value types for vectors, colours, rectangles and insets, with component-wise arithmetic
 * and linear blending. They are passed by copy, and the operators return new values. Vectors,
 * rectangles and insets default to zero, a colour to opaque white. Equality is exact float
 * comparison, without tolerance.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace tolva {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vec4 a, Vec4 b) = default;
};

/// Linear RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  // Takes 0xRRGGBB and ignores the top eight bits; alpha comes separately. For example, 0xFF8000
  // gives r = 1, g = 128/255 (about 0.502) and b = 0.
  static Color Hex(uint32_t rgb, float alpha = 1) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  friend Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
  friend bool operator==(Color a, Color b) = default;
};

/// An axis-aligned rectangle; in layout space y grows upwards and (x, y) is the lower-left corner.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The left and bottom edges are inside, the right and top edges outside, so a point on the
  // border of two adjoining rectangles falls in just one. With x = 0 and w = 10, 0 is inside and
  // 10 is not; zero width or height contains nothing.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  float Right() const { return x + w; }
  float Top() const { return y + h; }
  friend bool operator==(Rect a, Rect b) = default;
};

/// Space inside an edge: `pad: 24`, `[vertical, horizontal]` or `[top, right, bottom, left]` in content.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

// t is not clamped, so values outside 0..1 extrapolate: Lerp(2, 6, 0.5) is 4 and Lerp(2, 6, 1.5)
// is 8. The overloads below apply this to each component.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

}  // namespace tolva
