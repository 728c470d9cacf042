/*
 * Computes the placement of scene objects by walking their parent chains and multiplying GLM
 * matrices, then writes changes back as local position, Euler degrees or scale. Reading composes
 * ancestors from the object upwards; writing a world value first takes the parents' part out of
 * it. Rotations have their own chain without scales, so the turning functions work on pure
 * rotation matrices.
 */
#include "engine/world/transform_math.h"

#include <cmath>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/object.h"

namespace tolva {

namespace {

glm::vec3 G(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 T(glm::vec3 v) { return {v.x, v.y, v.z}; }

/// Rotation of Euler degrees: z first, then x, then y.
glm::mat4 RotationOf(Vec3 degrees) {
  return glm::eulerAngleYXZ(glm::radians(degrees.y), glm::radians(degrees.x), glm::radians(degrees.z));
}

Vec3 EulerOf(const glm::mat4& rotation) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(rotation, y, x, z);
  return {glm::degrees(x), glm::degrees(y), glm::degrees(z)};
}

glm::mat4 LocalMatrix(const Transform& t) {
  // Read right to left: scale, then turn, then move, so an object's own scale and rotation do not
  // shift its position.
  return glm::translate(glm::mat4(1), G(t.position)) * RotationOf(t.rotation) * glm::scale(glm::mat4(1), G(t.scale));
}

glm::mat4 WorldMatrix(const Object* o) {
  glm::mat4 m(1);
  // Each parent multiplies on the left, so the outermost applies last. A null object gives the
  // identity, which SetWorldPosition relies on for an object without a parent.
  for (; o; o = o->Parent()) m = LocalMatrix(o->transform()) * m;
  return m;
}

/// The rotation of every ancestor, without their scales.
glm::mat4 ParentRotation(const Object& o) {
  glm::mat4 m(1);
  for (const Object* p = o.Parent(); p; p = p->Parent()) m = RotationOf(p->transform().rotation) * m;
  return m;
}

/// Sets the object's rotation so that its world rotation is `world`.
void SetWorldRotation(Object& o, const glm::mat4& world) {
  // World rotation is parent times local, so the parent's inverse is taken off the left. For a
  // pure rotation the transpose is that inverse; a scale in the chain would break this.
  o.EditTransform().rotation = EulerOf(glm::transpose(ParentRotation(o)) * world);
}

glm::mat4 WorldRotation(const Object& o) { return ParentRotation(o) * RotationOf(o.transform().rotation); }

Vec3 Axis(const Object& o, glm::vec4 axis) { return Normalized(T(glm::vec3(WorldRotation(o) * axis))); }

}  // namespace

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 Normalized(Vec3 v) {
  float len = Length(v);
  // The negated test also catches a NaN length, which `len <= 0` would let through.
  if (!(len > 0) || !std::isfinite(len)) return {};
  return v * (1 / len);
}

Vec3 WorldPosition(const Object& o) { return LocalToWorld(o, {}); }

Vec3 LocalToWorld(const Object& o, Vec3 local) { return T(glm::vec3(WorldMatrix(&o) * glm::vec4(G(local), 1))); }

Vec3 LocalToAncestor(const Object& o, const Object* ancestor, Vec3 local) {
  glm::mat4 m(1);
  for (const Object* p = &o; p && p != ancestor; p = p->Parent()) m = LocalMatrix(p->transform()) * m;
  return T(glm::vec3(m * glm::vec4(G(local), 1)));
}

Vec3 ScaleToAncestor(const Object& o, const Object* ancestor) {
  Vec3 s{1, 1, 1};
  for (const Object* p = &o; p && p != ancestor; p = p->Parent()) {
    const Vec3& k = p->transform().scale;
    s = {s.x * k.x, s.y * k.y, s.z * k.z};
  }
  return s;
}

void SetWorldPosition(Object& o, Vec3 p) {
  glm::mat4 parent = WorldMatrix(o.Parent());
  // The determinant is the product of the scales up the chain: 0.00001 on all three axes gives
  // 1e-15, which counts as not invertible.
  if (std::abs(glm::determinant(parent)) < 1e-12f) return;
  o.EditTransform().position = T(glm::vec3(glm::inverse(parent) * glm::vec4(G(p), 1)));
}

Vec3 RightAxis(const Object& o) { return Axis(o, {1, 0, 0, 0}); }
Vec3 UpAxis(const Object& o) { return Axis(o, {0, 1, 0, 0}); }
Vec3 ForwardAxis(const Object& o) { return Axis(o, {0, 0, 1, 0}); }

void LookAt(Object& o, Vec3 target, Vec3 up) {
  Vec3 forward = Normalized(target - WorldPosition(o));
  if (forward == Vec3{}) return;
  // An up along the view gives no right axis: fall back to the scene's forward.
  Vec3 right = Normalized(Cross(up, forward));
  if (right == Vec3{}) right = Normalized(Cross(Vec3{0, 0, 1}, forward));
  // Reached when `up` and the view both run along z; x is then square to the view, so this product
  // cannot be zero.
  if (right == Vec3{}) right = Normalized(Cross(Vec3{1, 0, 0}, forward));
  Vec3 realUp = Cross(forward, right);
  glm::mat4 world(1);
  // The columns of a rotation matrix are the turned x, y and z axes, so they must be unit length
  // and square to each other.
  world[0] = glm::vec4(G(right), 0);
  world[1] = glm::vec4(G(realUp), 0);
  world[2] = glm::vec4(G(forward), 0);
  SetWorldRotation(o, world);
}

void RotateLocal(Object& o, Vec3 degrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  o.EditTransform().rotation = EulerOf(RotationOf(o.transform().rotation) * RotationOf(degrees));
}

void PointRight(Object& o, Vec3 direction) {
  Vec3 to = Normalized(direction);
  if (to == Vec3{}) return;
  // glm::rotation expects unit vectors. The turn is in the scene's space, so it goes on the left
  // of the world rotation.
  glm::quat turn = glm::rotation(G(RightAxis(o)), G(to));
  SetWorldRotation(o, glm::mat4_cast(turn) * WorldRotation(o));
}

void SetLocalScale(Object& o, Vec3 scale) { o.EditTransform().scale = scale; }

}  // namespace tolva
