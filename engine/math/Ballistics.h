#pragma once

namespace parapet {

// A projectile launched from a height, in the vertical plane of its throw, with no drag:
// distance is measured horizontally from the launch point, height relative to it.

/// Horizontal distance in metres at which a projectile launched at `speed` (m/s) and
/// `elevationDegrees` above the horizontal from `launchHeight` metres lands on the plane
/// y = 0, under a downward `gravity` given as a positive magnitude (9.81 for the world).
/// Periodic in the elevation: -330 lands where 30 does; negative for an elevation past the
/// vertical (thrown backward). Returns 0 when the projectile never comes down onto the plane
/// (launched downward from below it) or gravity is not positive.
float ProjectileRange(float speed, float elevationDegrees, float gravity, float launchHeight);

/// Height in metres, relative to the launch point, of the same projectile after covering
/// `distance` metres horizontally. 0 at distance 0; not finite for a straight-up throw.
float ProjectileHeight(float distance, float speed, float elevationDegrees, float gravity);

}  // namespace parapet
