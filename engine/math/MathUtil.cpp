/*
 * Scalar, vector and quaternion helpers for clamping, wrapping, smoothing and rotation. Angles are
 * passed and returned in degrees and become radians only around the trigonometric and glm calls.
 * FromEuler and ToEuler depend on one shared axis order, and TRS, TransformPoint and
 * InverseTransformPoint on one order of scale, rotation and translation. The functions hold no
 * state; SmoothDamp keeps its velocity in a variable of the caller.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace parapet {

namespace {

// Wraps into [0, 360) in double, so that a tiny negative angle reads 0 rather than 360.
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 on the next line.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    // Narrowing to float can round 359.999999999 up to 360, which is returned as 0. The comparison
    // with 0 also turns -0 into plain 0.
    return (result >= 360.0f || result == 0.0f) ? 0.0f : result;
}

}  // namespace

float Clamp(float value, float min, float max) {
    // A NaN fails both comparisons and is returned unchanged.
    return value < min ? min : (value > max ? max : value);
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Avoids a division by zero. A reversed range works: from 10 to 0, the value 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor rounds towards negative infinity, so negative input wraps upward: -30 with length 360
    // gives 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can put r just outside [0, length); such results become 0.
    return (r >= length || r < 0.0f) ? 0.0f : r;
}

float MoveTowards(float current, float target, float maxDelta) {
    // A negative maxDelta counts as 0, so the value never moves away from the target.
    const float step = std::max(maxDelta, 0.0f);
    const float diff = target - current;
    if (std::fabs(diff) <= step) return target;
    return current + std::copysign(step, diff);
}

float DeltaAngle(float current, float target) {
    // The result lies in (-180, 180], the shorter way round: from 350 to 10 is 20, from 10 to 350
    // is 340 and then -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (std::fabs(delta) <= std::max(maxDelta, 0.0f)) return target;
    // Aims at the equivalent of target nearest to current, so the result is not wrapped: from 350
    // towards 20 by 15 gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float ClampAngle(float angle, float min, float max) {
    // Picks the whole turn that brings the limits closest to the angle. With limits -30 and 30, an
    // angle of 320 gives k = 1, so the limits become 330 and 390 and the result is 330.
    const float k = std::floor((angle - ((min + max) * 0.5f - 180.0f)) / 360.0f);
    const float s = 360.0f * k;
    if (angle < min + s) return min + s;
    if (angle > max + s) return max + s;
    return angle;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Without elapsed time, velocity is left untouched too.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x), which stays between 0 and 1 for the positive x used
    // here.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the goal is what enforces maxSpeed; `goal` may therefore lie short
    // of target.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;
    // Overshoot is tested against the real target, not `goal`. Moving from 0 to 10 with an output
    // of 10.2, both sides are true, so the value stops at 10 and the velocity is cleared to keep
    // the next call from carrying on past it.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    const float changeLength = glm::length(change);
    // Scales the whole vector instead of clamping each axis, which keeps the direction.
    if (changeLength > maxChange) change *= maxChange / changeLength;
    const Vec3 goal = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = goal + (change + temp) * decay;
    // A positive dot product means the output lies beyond the target in the direction of travel.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Vec3(0.0f);
    }
    return output;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 diff = target - current;
    const float distance = glm::length(diff);
    const float step = std::max(maxDistance, 0.0f);
    if (distance <= step || distance == 0.0f) return target;
    return current + diff * (step / distance);
}

float AngleBetween(Vec3 a, Vec3 b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (!(lengths > 0.0f)) return 0.0f;
    // atan2 keeps its precision for nearly parallel vectors, where acos of the dot does not.
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
    const float angle = AngleBetween(a, b);
    // Only the axis's direction matters, not its length. From +Z to +X about +Y is +90.
    return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const float length = glm::length(axis);
    // A zero-length axis gives no rotation; any other is normalised, since glm::angleAxis expects
    // a unit axis.
    if (!(length > 0.0f)) return glm::identity<Quat>();
    return glm::angleAxis(glm::radians(degrees), axis / length);
}

Quat FromEuler(Vec3 degrees) {
    // The rightmost factor applies first: roll about Z, then pitch about X, then yaw about Y.
    // ToEuler undoes exactly this order.
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 ToEuler(Quat rotation) {
    // Worked in double from the normalised quaternion, so that a pitch close to the poles
    // still separates yaw from roll accurately.
    double w = rotation.w, x = rotation.x, y = rotation.y, z = rotation.z;
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(norm > 0.0)) return Vec3(0.0f);
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;
    // These are the components of the rotated forward, right and up axes that the angles below
    // need.
    const double fwdX = 2.0 * (x * z + w * y);
    const double fwdY = 2.0 * (y * z - w * x);
    const double fwdZ = 1.0 - 2.0 * (x * x + y * y);
    const double rightX = 1.0 - 2.0 * (y * y + z * z);
    const double rightY = 2.0 * (x * y + w * z);
    const double rightZ = 2.0 * (x * z - w * y);
    const double upY = 1.0 - 2.0 * (x * x + z * z);

    const double horizontal = std::hypot(fwdX, fwdZ);
    double pitch;
    double yaw;
    double roll;
    // So close to vertical, a float quaternion no longer tells yaw from roll (its rounding
    // alone would move them by a degree), so roll is folded into yaw; the rotation read back
    // is off by at most 1e-4 radians.
    if (horizontal < 1e-4) {
        // A positive pitch tilts forward downward, so a forward pointing straight down reads 90.
        pitch = fwdY < 0.0 ? 90.0 : -90.0;
        // Forward has almost no horizontal part here, so yaw is read from the right axis.
        yaw = glm::degrees(std::atan2(-rightZ, rightX));
        roll = 0.0;
    } else {
        pitch = glm::degrees(std::atan2(-fwdY, horizontal));
        yaw = glm::degrees(std::atan2(fwdX, fwdZ));
        // rightY and upY both carry the factor cos(pitch), which is positive in this branch and
        // cancels in atan2.
        roll = glm::degrees(std::atan2(rightY, upY));
    }
    return Vec3(WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll));
}

Vec3 Forward(Quat rotation) { return rotation * kForward; }

Vec3 Right(Quat rotation) { return rotation * kRight; }

Vec3 Up(Quat rotation) { return rotation * kUp; }

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float length = glm::length(forward);
    if (!(length > 0.0f) || !std::isfinite(length)) return glm::identity<Quat>();
    const Vec3 z = forward / length;
    const Vec3 side = glm::cross(up, z);
    const float sideLength = glm::length(side);
    // When up is zero or parallel to forward there is no sideways axis, so the shortest turn from
    // kForward to z is used.
    if (!(sideLength > 1e-6f) || !std::isfinite(sideLength)) return glm::normalize(Quat(kForward, z));
    const Vec3 x = side / sideLength;
    // Up is rebuilt perpendicular to the other two axes, so the `up` argument is only a hint for
    // the roll.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(Quat a, Quat b) {
    // The rotation that leads from a to b; its vector part has length sin(angle / 2) and its w is
    // cos(angle / 2).
    const Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    const float s = glm::length(Vec3(d.x, d.y, d.z));
    // q and -q are the same rotation, hence the absolute w.
    return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

Quat Slerp(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(glm::normalize(a), glm::normalize(b), Clamp01(t)));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    const float step = std::max(maxDegrees, 0.0f);
    // This also catches an angle of 0, so the division below is by a positive number. For 90
    // degrees apart and a step of 30, Slerp gets 1/3.
    if (angle <= step) return glm::normalize(to);
    return Slerp(from, to, step / angle);
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    // Applied from right to left: scale, rotate, translate. TransformPoint follows the same order
    // without a matrix.
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation)) *
           glm::scale(Mat4(1.0f), scale);
}

Vec3 TransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 localPoint) {
    return position + glm::normalize(rotation) * (scale * localPoint);
}

Vec3 InverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 point) {
    const Vec3 unrotated = glm::inverse(glm::normalize(rotation)) * (point - position);
    Vec3 result(0.0f);
    for (int i = 0; i < 3; ++i) {
        // An axis scaled to 0 has lost its local coordinate, so it stays 0 instead of dividing by
        // zero.
        if (scale[i] != 0.0f) result[i] = unrotated[i] / scale[i];
    }
    return result;
}

}  // namespace parapet
