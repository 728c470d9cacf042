#pragma once
// Transforms of world objects. Rotation is Euler degrees applied about z, then x, then y; +x is right, +y up
// and +z forward. An object's world placement is its parent chain's times its own.
#include "engine/core/math.h"

namespace tolva {

class Object;

float Length(Vec3 v);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
/// The unit vector along `v`; a zero (or non-finite) vector gives zero rather than NaN.
Vec3 Normalized(Vec3 v);

/// The position in the scene's space, through every parent's position, rotation and scale.
Vec3 WorldPosition(const Object& o);
/// Moves the object so that its world position is `p`; a parent that cannot be inverted (zero scale) leaves
/// it where it is.
void SetWorldPosition(Object& o, Vec3 p);
/// A point of the object's own space in the scene's space.
Vec3 LocalToWorld(const Object& o, Vec3 local);
/// A point of the object's own space in the space of `ancestor` (its parents' placements up to, not including,
/// `ancestor`); a null or unrelated ancestor gives the scene's space.
Vec3 LocalToAncestor(const Object& o, const Object* ancestor, Vec3 local);
/// The object's scale times its parents' up to, not including, `ancestor`, axis by axis (rotations ignored).
Vec3 ScaleToAncestor(const Object& o, const Object* ancestor);

/// The object's axes in the scene's space, unit length.
Vec3 RightAxis(const Object& o);
Vec3 UpAxis(const Object& o);
Vec3 ForwardAxis(const Object& o);

/// Turns the object so that its forward axis points at `target` with its up axis towards `up`. Looking at its
/// own position changes nothing.
void LookAt(Object& o, Vec3 target, Vec3 up = {0, 1, 0});
/// Turns the object by `degrees` about its own x, y and z axes (z, then x, then y).
void RotateLocal(Object& o, Vec3 degrees);
/// Turns the object the least way that points its right axis along `direction`; a zero direction changes nothing.
void PointRight(Object& o, Vec3 direction);
void SetLocalScale(Object& o, Vec3 scale);

}  // namespace tolva
