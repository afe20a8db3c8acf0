#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace parapet {

// World space is left-handed: +X right, +Y up, +Z forward, in metres.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
/// Linear RGBA, each channel 0..1.
using Color = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

}  // namespace parapet
