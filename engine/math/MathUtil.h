#pragma once
#include <limits>

#include "engine/math/MathTypes.h"

// Rotations follow the world's left-handed frame: a positive angle about an axis turns
// clockwise as seen from the axis' positive end, so a positive yaw turns forward toward right
// and a positive pitch turns forward toward down. All angles are degrees.
namespace parapet {

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

/// Clamps value into [min, max].
float Clamp(float value, float min, float max);
/// Clamps value into [0, 1].
float Clamp01(float value);
/// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// a + (b - a) * t; t may leave [0, 1] and extrapolate.
float LerpUnclamped(float a, float b, float t);
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
/// Wraps t into [0, length) (the result is never length itself); 0 when length <= 0.
float Repeat(float t, float length);
/// Steps current toward target by at most maxDelta, never past it. A negative maxDelta is
/// treated as zero.
float MoveTowards(float current, float target, float maxDelta);

/// Shortest signed turn from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
/// MoveTowards along the shorter way round. Returns target itself once within maxDelta,
/// otherwise current plus the step, so the result is not wrapped into [0, 360).
float MoveTowardsAngle(float current, float target, float maxDelta);
/// The aim limiter: compares angle with [min, max] shifted by the whole number of turns that
/// puts the limits' centre within half a turn of the angle, and clamps there. So with limits
/// -20 and 20, 350 stays 350, 30 becomes 20 and 200 becomes 340. The result keeps the
/// angle's turn (it is not wrapped into [0, 360)).
float ClampAngle(float angle, float min, float max);

/// Critically damped spring toward target that reaches it in roughly smoothTime seconds
/// (floored at 0.0001) and never overshoots it. velocity is the caller's state in units per
/// second, carried from call to call. deltaTime is the step in seconds; with deltaTime <= 0
/// nothing moves. maxSpeed caps the speed in units per second.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
/// The same spring for a point; maxSpeed caps its speed in units per second.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = std::numeric_limits<float>::infinity());

/// Steps current straight toward target by at most maxDistance metres, never past it.
/// A negative maxDistance is treated as zero.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
/// Unsigned angle between two directions in [0, 180]; 0 when either is zero.
float AngleBetween(Vec3 a, Vec3 b);
/// AngleBetween(a, b), positive when turning a toward b is a positive rotation about axis
/// (so SignedAngle(forward, right, up) is +90).
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);

/// Rotation of `degrees` about axis (normalised here); identity for a zero axis.
Quat AngleAxis(float degrees, Vec3 axis);
/// Euler angles (pitch about x, yaw about y, roll about z) applied roll first, then pitch,
/// then yaw: FromEuler(e) == AngleAxis(e.y, up) * AngleAxis(e.x, right) * AngleAxis(e.z, forward).
Quat FromEuler(Vec3 degrees);
/// Inverse of FromEuler, each angle in [0, 360). Pitch reads in [0, 90] or [270, 360): a hand
/// raised by 30 degrees reads 330. Within about 0.006 degrees of looking straight up or down,
/// where yaw and roll cannot be told apart, the pitch reads 270 or 90, the roll 0 and the yaw
/// carries the whole turn.
Vec3 ToEuler(Quat rotation);
/// Where the rotation takes (0, 0, 1).
Vec3 Forward(Quat rotation);
/// Where the rotation takes (1, 0, 0).
Vec3 Right(Quat rotation);
/// Where the rotation takes (0, 1, 0).
Vec3 Up(Quat rotation);
/// Rotation whose forward is `forward` and whose up leans toward `up`. Identity for a zero (or
/// non-finite) forward; when forward is parallel to up, the shortest turn from (0, 0, 1).
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Angle in degrees of the turn from a to b, in [0, 180].
float Angle(Quat a, Quat b);
/// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
/// Turns from toward to by at most maxDegrees, never past it. A negative maxDegrees is treated
/// as zero.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

/// Matrix that scales, then rotates, then translates.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
/// A point from the local space of (position, rotation, scale) into the parent space.
Vec3 TransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 localPoint);
/// The inverse of TransformPoint. A zero scale component gives 0 on that axis.
Vec3 InverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 point);

}  // namespace parapet
