#include "app/DragAim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/battle/CameraController.h"

namespace parapet {

namespace {

float Wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

}  // namespace

Vec2 DragTowards(World& world, Vec3 point) {
    Input* input = world.GetSystem<Input>();
    CameraController* cam = CameraController::instance;
    if (!input || !cam) return Vec2(0);
    SceneObject* pivot = cam->coverDemmy.Get();
    // Yaw per pixel to the right and pitch (down) per pixel down, after the player's sensitivity.
    const float yawPerPixel = input->AxisScaleX() * cam->cameraSpeed;
    const float pitchPerPixel = input->AxisScaleY() * cam->cameraSpeed;
    if (!pivot || yawPerPixel == 0 || pitchPerPixel == 0) return Vec2(0);
    const Vec3 wanted = cam->PivotAnglesToward(point);
    const Vec3 now = pivot->transform.EulerAngles();
    // The aim eases after each move: what is still to come of the earlier moves is not asked again.
    const float tail = (1.0f - CameraController::kAimSmoothing) / CameraController::kAimSmoothing;
    const float yaw = Wrap180(wanted.y - now.y) - cam->tempX * tail;
    const float pitch = Wrap180(wanted.x - now.x) - cam->tempY * tail;
    return {yaw / yawPerPixel, pitch / pitchPerPixel};
}

bool MovePointerBy(World& world, Vec2 step) {
    Input* input = world.GetSystem<Input>();
    if (!input) return false;
    const Vec2 from = input->MousePosition();
    const Vec2 at{std::clamp(from.x + step.x, 0.0f, static_cast<float>(Screen::width - 1)),
                  std::clamp(from.y + step.y, 0.0f, static_cast<float>(Screen::height - 1))};
    if (at == from) return false;
    input->InjectPointer(PointerKind::Move, at);
    return true;
}

void DragAim::Start(std::string target, double seconds, double now) {
    target_ = std::move(target);
    found_.Reset();
    madeAtLookup_ = kNeverLookedUp;
    until_ = now + seconds;
}

bool DragAim::StepToward(World& world, SceneObject& target, Vec2& step) {
    Input* input = world.GetSystem<Input>();
    CameraController* cam = CameraController::instance;
    if (!input || !cam || !cam->coverDemmy || !input->GetMouseButton(0)) return false;
    step = DragTowards(world, CameraController::AimPointOf(target));
    const float length = glm::length(step);
    if (length > kMaxStepPixels) step *= kMaxStepPixels / length;
    return true;
}

void DragAim::BeginFrame(World& world) {
    if (target_.empty()) return;
    if (world.clock.time >= until_) {
        target_.clear();
        return;
    }
    // Looked up again when the object found last is gone (another of its name may stand), and
    // after a lookup that found nothing only once objects have been made since.
    if (found_ && found_->IsDestroyed()) madeAtLookup_ = kNeverLookedUp;
    if ((!found_ || found_->IsDestroyed()) && world.ObjectsMade() != madeAtLookup_) {
        found_ = world.FindIncludingInactive(target_);
        madeAtLookup_ = world.ObjectsMade();
    }
    SceneObject* target = found_.Get();
    Vec2 step{0.0f};
    if (!target || !StepToward(world, *target, step)) return;
    MovePointerBy(world, step);
}

}  // namespace parapet
