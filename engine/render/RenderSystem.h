#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostVolume.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderListed.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace parapet {

/// Counts of the last frame, for benchmarks and the debug readout.
struct RenderStats {
    int meshes = 0;
    int particles = 0;
    int strips = 0;
    int drawCalls = 0;
    int uiQuads = 0;
};

/// The rendering facility of a world. Runs in the Render phase (after the late steps): advances
/// virtual cameras and drives the cameras that carry a CameraDriver, simulates particles on game
/// time within the quality level's particle budget, records trails, places off-screen
/// indicators against the main camera, and then lets its backend draw. Without a backend (the
/// null backend: headless runs and tests) it only simulates. Components join it when they
/// become active and leave when they stop; components that were active before the system was
/// added are picked up in its first frame.
class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    void Render(World& world) override;

    RenderBackend* Backend() const { return backend_.get(); }
    void SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

    /// Most live particles over all systems: the quality level's budget unless overridden with a
    /// non-negative value here (tests, benchmarks).
    int particleBudgetOverride = -1;
    int ParticleBudget() const;
    int LiveParticles() const;
    int ParticleBudgetLeft() const;

    /// While set, indicators are drawn only when this object is active in the hierarchy (the
    /// HUD's off-screen marker layer).
    Ref<SceneObject> indicatorLayer;
    /// Whether frames reach the backend. Off, the render phase still moves cameras and particles;
    /// only the drawing is skipped (a screenshot run draws just the frames it keeps).
    bool drawFrames = true;
    bool IndicatorsVisible() const;

    /// Named materials for MeshRenderer::material. "Unlit" is defined from the start.
    void DefineMaterial(const std::string& name, const Material& material);
    /// The material of a name, or nullptr for an empty or unknown name.
    const Material* FindMaterial(const std::string& name) const;

    /// The cameras to draw this frame, enabled and active, lowest depth first.
    std::vector<Camera*> CamerasInOrder() const;
    /// The same into `out` (cleared first), so a caller that keeps the vector allocates nothing.
    void CamerasInOrder(std::vector<Camera*>& out) const;

    const RenderList<Camera>& Cameras() const { return cameras_; }
    const RenderList<Light>& Lights() const { return lights_; }
    const RenderList<MeshRenderer>& MeshRenderers() const { return meshes_; }
    const RenderList<ParticleSystem>& ParticleSystems() const { return particles_; }
    const RenderList<LineRenderer>& LineRenderers() const { return lines_; }
    const RenderList<TrailRenderer>& TrailRenderers() const { return trails_; }
    const RenderList<PostVolume>& PostVolumes() const { return volumes_; }
    const RenderList<VirtualCamera>& VirtualCameras() const { return virtualCameras_; }
    const RenderList<CameraDriver>& CameraDrivers() const { return drivers_; }
    const RenderList<OffscreenIndicator>& Indicators() const { return indicators_; }

    RenderStats stats;

    /// Membership, called by the components' activation and deactivation steps.
    void Join(Camera* c) { JoinList(cameras_, c); }
    void Leave(Camera* c) { LeaveList(cameras_, c); }
    void Join(Light* c) { JoinList(lights_, c); }
    void Leave(Light* c) { LeaveList(lights_, c); }
    void Join(MeshRenderer* c) { JoinList(meshes_, c); }
    void Leave(MeshRenderer* c) { LeaveList(meshes_, c); }
    void Join(ParticleSystem* c) { JoinList(particles_, c); }
    void Leave(ParticleSystem* c) { LeaveList(particles_, c); }
    void Join(LineRenderer* c) { JoinList(lines_, c); }
    void Leave(LineRenderer* c) { LeaveList(lines_, c); }
    void Join(TrailRenderer* c) { JoinList(trails_, c); }
    void Leave(TrailRenderer* c) { LeaveList(trails_, c); }
    void Join(PostVolume* c) { JoinList(volumes_, c); }
    void Leave(PostVolume* c) { LeaveList(volumes_, c); }
    void Join(VirtualCamera* c) { JoinList(virtualCameras_, c); }
    void Leave(VirtualCamera* c) { LeaveList(virtualCameras_, c); }
    void Join(CameraDriver* c) { JoinList(drivers_, c); }
    void Leave(CameraDriver* c) { LeaveList(drivers_, c); }
    void Join(OffscreenIndicator* c) { JoinList(indicators_, c); }
    void Leave(OffscreenIndicator* c) { LeaveList(indicators_, c); }

    /// Room in the lists for a component loaded switched off (from its OnLoaded step).
    void Expect(ParticleSystem* c) { particles_.Expect(c); }
    void Expect(TrailRenderer* c) { trails_.Expect(c); }
    void Expect(VirtualCamera* c) { virtualCameras_.Expect(c); }
    void Expect(CameraDriver* c) { drivers_.Expect(c); }

private:
    template <class T>
    void JoinList(RenderList<T>& list, T* c) {
        c->renderSystem_ = this;
        list.Add(c);
    }
    template <class T>
    void LeaveList(RenderList<T>& list, T* c) {
        list.Remove(c);
        c->renderSystem_ = nullptr;
    }
    template <class T>
    void PickUp(World& world, RenderList<T>& list);
    void Simulate(World& world);
    void CompactAll();

    std::unique_ptr<RenderBackend> backend_;
    std::unordered_map<std::string, Material> materials_;
    RenderList<Camera> cameras_;
    RenderList<Light> lights_;
    RenderList<MeshRenderer> meshes_;
    RenderList<ParticleSystem> particles_;
    RenderList<LineRenderer> lines_;
    RenderList<TrailRenderer> trails_;
    RenderList<PostVolume> volumes_;
    RenderList<VirtualCamera> virtualCameras_;
    RenderList<CameraDriver> drivers_;
    RenderList<OffscreenIndicator> indicators_;
    bool pickedUp_ = false;
};

}  // namespace parapet
