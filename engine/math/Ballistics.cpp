/*
 * Closed-form flight of a projectile without drag: where it lands and how high it is at a given
 * distance.
 */
#include "engine/math/Ballistics.h"

#include <cmath>

#include <glm/glm.hpp>

namespace parapet {

float ProjectileRange(float speed, float elevationDegrees, float gravity, float launchHeight) {
    if (!(gravity > 0.0f)) return 0.0f;
    const float theta = glm::radians(elevationDegrees);
    const float vy = speed * std::sin(theta);
    // With speed 10, 30 degrees, gravity 10 and height 0, vy is 5, `flight` is 10 (1 second times
    // gravity) and the range about 8.66.
    const float discriminant = vy * vy + 2.0f * gravity * launchHeight;
    if (discriminant < 0.0f) return 0.0f;
    // Proportional to the time of flight; negative when the only crossing lies in the past.
    const float flight = vy + std::sqrt(discriminant);
    if (flight < 0.0f) return 0.0f;
    return (speed * std::cos(theta) / gravity) * flight;
}

float ProjectileHeight(float distance, float speed, float elevationDegrees, float gravity) {
    // At speed 0 the formula below would divide zero by zero.
    if (distance == 0.0f) return 0.0f;
    const float theta = glm::radians(elevationDegrees);
    const float vx = speed * std::cos(theta);
    return distance * std::tan(theta) - gravity * distance * distance / (2.0f * vx * vx);
}

}  // namespace parapet
