/*
 * Runs the render phase of a world over lists of components, one list per kind. Each frame closes
 * the holes in the lists, simulates, lets the backend draw, and closes the holes again. A
 * component that leaves in between reads as nullptr, so the loops test each pointer. Within the
 * simulation the order matters: virtual cameras move before the drivers that follow them, and
 * indicators are placed last, against the camera's final pose.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/QualityLevels.h"

namespace parapet {

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    Material unlit;
    unlit.unlit = true;
    materials_["Unlit"] = unlit;
}

RenderSystem::~RenderSystem() {
    // Components outliving the system must not call back into it.
    auto detach = [](auto& list) {
        for (auto* c : list.Items())
            if (c) {
                c->renderSystem_ = nullptr;
                // Add ignores an item that holds a slot, so the slot must be cleared before the
                // component can join another system.
                c->renderSlot_ = -1;
            }
    };
    detach(cameras_);
    detach(lights_);
    detach(meshes_);
    detach(particles_);
    detach(lines_);
    detach(trails_);
    detach(volumes_);
    detach(virtualCameras_);
    detach(drivers_);
    detach(indicators_);
}

int RenderSystem::ParticleBudget() const {
    // An override of 0 is a real budget that allows no particles; a negative one defers to the
    // quality level.
    return particleBudgetOverride >= 0 ? particleBudgetOverride : QualityLevels::Current().Settings().particleBudget;
}

int RenderSystem::LiveParticles() const {
    int n = 0;
    for (ParticleSystem* ps : particles_.Items())
        if (ps) n += ps->ParticleCount();
    return n;
}

// The budget can fall below the live count: with 600 alive, going from level 4 (1024) to level 2
// (256) gives -344, which becomes 0.
int RenderSystem::ParticleBudgetLeft() const { return std::max(0, ParticleBudget() - LiveParticles()); }

bool RenderSystem::IndicatorsVisible() const {
    if (!indicatorLayer) return true;
    return indicatorLayer->ActiveInHierarchy();
}

void RenderSystem::DefineMaterial(const std::string& name, const Material& material) { materials_[name] = material; }

// The pointer survives later definitions, since unordered_map does not move its elements;
// redefining the same name changes the material behind it.
const Material* RenderSystem::FindMaterial(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

std::vector<Camera*> RenderSystem::CamerasInOrder() const {
    std::vector<Camera*> out;
    CamerasInOrder(out);
    return out;
}

void RenderSystem::CamerasInOrder(std::vector<Camera*>& out) const {
    out.clear();
    for (Camera* c : cameras_.Items())
        if (c && c->Enabled()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in list order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

// Components that already joined by themselves hold a slot and are passed over.
template <class T>
void RenderSystem::PickUp(World& world, RenderList<T>& list) {
    for (T* c : world.FindObjectsOfType<T>())
        if (c->renderSlot_ < 0) JoinList(list, c);
}

void RenderSystem::Simulate(World& world) {
    const Clock& clock = world.clock;

    for (VirtualCamera* v : virtualCameras_.Items())
        if (v && v->Enabled()) v->UpdatePose(clock.deltaTime);
    if (drivers_.Count() > 0) {
        VirtualCamera* chosen = HighestPriorityVirtualCamera(world);
        for (CameraDriver* d : drivers_.Items())
            if (d && d->Enabled()) d->Drive(chosen, clock.deltaTime);
    }

    // Systems share the budget in the order they became active, so the same run drops the same
    // particles every time.
    int budgetLeft = ParticleBudgetLeft();
    int live = 0;
    for (ParticleSystem* ps : particles_.Items()) {
        if (!ps || !ps->Enabled()) continue;
        // With a budget of 256 and 200 alive, 50 of them its own, the first system is handed 56 +
        // 50 = 106.
        budgetLeft += ps->ParticleCount();  // its own particles may die this step and free budget for it
        ps->Simulate(ps->useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime, budgetLeft);
        live += ps->ParticleCount();
    }
    stats.particles = live;

    for (TrailRenderer* t : trails_.Items())
        if (t && t->Enabled()) t->Record(clock.time);

    if (indicators_.Count() > 0) {
        Camera* main = Camera::Main(world);
        for (OffscreenIndicator* i : indicators_.Items()) {
            if (!i || !i->Enabled()) continue;
            // Without a main camera the placement from an earlier frame is dropped.
            if (main)
                i->UpdatePlacement(*main);
            else
                i->hasPlacement_ = false;
        }
    }
}

// Moves entries and renumbers their slots, so it must not run while a list is being walked.
void RenderSystem::CompactAll() {
    cameras_.Compact();
    lights_.Compact();
    meshes_.Compact();
    particles_.Compact();
    lines_.Compact();
    trails_.Compact();
    volumes_.Compact();
    virtualCameras_.Compact();
    drivers_.Compact();
    indicators_.Compact();
}

void RenderSystem::Render(World& world) {
    if (!pickedUp_) {
        pickedUp_ = true;
        PickUp(world, cameras_);
        PickUp(world, lights_);
        PickUp(world, meshes_);
        PickUp(world, particles_);
        PickUp(world, lines_);
        PickUp(world, trails_);
        PickUp(world, volumes_);
        PickUp(world, virtualCameras_);
        PickUp(world, drivers_);
        PickUp(world, indicators_);
    }
    CompactAll();
    Simulate(world);
    if (backend_ && drawFrames) backend_->Draw(world, *this);
    // Closes the holes left by components that went during simulation or drawing.
    CompactAll();
}

}  // namespace parapet
