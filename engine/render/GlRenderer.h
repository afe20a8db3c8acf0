#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/DrawList.h"
#include "engine/render/EffectTessellator.h"
#include "engine/render/GlShaders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/UiBatch.h"

namespace parapet {

class Camera;
class PostVolume;
class Window;

/// The OpenGL backend (3.3 core or ES 3.0, through libepoxy); it only issues GL calls, what to
/// draw comes from DrawList, EffectTessellator and UiPainter. Each frame, for every camera in
/// depth order, into an offscreen target at the quality level's resolution scale (multisampled
/// when the level asks, on a graphics processor): a shadow map from the sun at levels with
/// shadows (kept from the last frame while no caster, the light or the shadowed region moved),
/// the meshes instanced by kind (opaque first, blended ones back to front) lit by the sun with
/// ambient light and fog, then trails and lines as camera-facing strips and particles as
/// camera-facing billboards. Then the picture goes into the window's back buffer at the window's
/// size (through the depth-of-field pass while a camera's post volume asks for it, else a copy
/// drawn as one textured rectangle, or the multisample resolve itself), and the off-screen
/// indicators and the UI go on top at full resolution; the app calls Window::SwapBuffers after
/// the frame. The finished picture is readable for screenshots until the buffers are swapped.
/// Needs the window's context current on the main thread.
class GlRenderer : public RenderBackend {
public:
    /// Sets up shaders, meshes and fonts in the window's current context; nullptr with the
    /// reason in `error` when something fails (a shader that does not compile, no fonts).
    static std::unique_ptr<GlRenderer> Create(Window& window, std::string* error = nullptr);
    ~GlRenderer() override;

    void Draw(World& world, RenderSystem& system) override;

    /// Writes the last finished frame as a PNG. False when nothing was drawn yet or the file
    /// cannot be written.
    bool SaveScreenshot(const std::string& path);
    /// The last finished frame as RGBA rows, top first. False before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// The GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string GpuName() const;
    GlslDialect Dialect() const { return dialect_; }
    /// Whether the picture is drawn by a software rasteriser (Mesa's llvmpipe or softpipe,
    /// SwiftShader), from the GL_RENDERER string.
    bool SoftwareRasteriser() const { return software_; }

    /// Multisample on a software rasteriser too, as a graphics processor does. Off by default:
    /// there four samples a pixel cost about as much as all the rest of a 1280x720 frame
    /// (clearing, testing and resolving every sample), so the levels that ask for multisampling
    /// draw without it. Read when the quality level is applied.
    bool multisampleOnSoftware = false;

    /// Texts use the bold face (the HUD reads better on a busy battle picture).
    bool boldText = true;
    /// Metres in front of the camera that the shadow map covers.
    float shadowDistance = 60;

private:
    GlRenderer() = default;
    struct Target;
    struct Program {
        unsigned id = 0;
        int Uniform(const char* name) const;
    };
    bool Init(Window& window, std::string* error);
    void ApplyQuality();
    void EnsureTargets(int width, int height);
    void DrawCamera(RenderSystem& system, Camera& camera, bool firstCamera);
    void DrawShadowMap(RenderSystem& system, const Camera& camera, Vec3 lightDir, Mat4& shadowMatrix);
    void DrawInstances(const std::vector<MeshInstance>& instances, MeshKind kind);
    void DrawEffects(RenderSystem& system, const Camera& camera, const Mat4& viewProj);
    /// Resolves the multisampled scene; its depth only when the post pass reads it.
    void Resolve(bool withDepth);
    void BuildResolve(int samples);
    /// Draws into the whole window with `program`, its "uScene" on texture unit 0, no depth,
    /// culling or blending.
    void BeginWindowPass(const Program& program);
    /// Averages the multisampled scene straight into the window (desktop GL, no post pass).
    void ResolveIntoWindow();
    void PostProcess(Camera* dofCamera, PostVolume* volume);
    void DrawUi(World& world, RenderSystem& system);

    Window* window_ = nullptr;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    Program mesh_, meshOneTap_, meshUnshadowed_, shadow_, effects_, post_, ui_, dof_, present_;
    unsigned presentSamplers_[2] = {0, 0};  ///< nearest for a copy, linear for a scaled picture
    Program resolve_;  ///< desktop GL only, built for the samples the scene's target holds
    int resolveSamples_ = 0;
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    std::array<MeshBuffers, kMeshKindCount> meshes_{};
    unsigned instanceBuffer_ = 0;
    unsigned effectsVao_ = 0, effectsBuffer_ = 0;
    unsigned uiVao_ = 0, uiBuffer_ = 0;
    unsigned emptyVao_ = 0;
    unsigned atlasTexture_ = 0;
    unsigned dummyShadow_ = 0;
    std::unique_ptr<Target> target_;
    int msaa_ = 0;
    int shadowSize_ = 0;
    float resolutionScale_ = 1;
    int qualityChangesSeen_ = -1;
    bool shadowsOn_ = false;
    bool software_ = false;
    bool haveFrame_ = false;

    DrawList drawList_;
    ShadowMapContents shadowContents_;
    EffectTessellator effectTessellator_;
    // Scratch lists refilled every frame; kept here so the frame allocates nothing once they have grown.
    std::vector<Camera*> cameras_;
    std::vector<MeshInstance> blendedRun_;
    TextAtlas atlas_{1024};
    UiBatch uiBatch_;
    struct SunState {
        Vec3 direction{0.3f, -0.8f, 0.5f};
        Vec3 color{1};
        Vec3 ambient{0.4f};
        bool shadows = false;
        bool fog = false;
        Vec3 fogColor{0.6f};
        float fogStart = 0, fogEnd = 1;
    } sun_;
};

}  // namespace parapet
