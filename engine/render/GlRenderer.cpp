/*
 * Draws a whole frame with desktop OpenGL or OpenGL ES and leaves it in the window's back buffer.
 * Create runs Init, which compiles the shaders and builds the fixed buffers. Each Draw then
 * applies the quality level, makes the render targets fit, copies the sun's settings into sun_,
 * has DrawCamera add one camera after another to the scene target, brings that picture into the
 * window and paints the interface over it. ReadPixels and SaveScreenshot read the window picture
 * back, so they need a finished Draw. The GL context must be current throughout, destruction
 * included.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/PngWriter.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiPainter.h"

namespace parapet {

// Owns the GL objects whose size depends on the window, the resolution scale or the shadow
// setting. EnsureTargets replaces it as a whole, never piece by piece. Names left at 0 were not
// created, and the GL delete calls ignore them.
struct GlRenderer::Target {
    int width = 0, height = 0;                // the scene at the resolution scale
    int presentWidth = 0, presentHeight = 0;  // the window's drawable
    int samples = 0;
    // The single-sample scene, which the window passes sample; with multisampling it is filled by
    // Resolve.
    GLuint sceneFbo = 0, colorTex = 0, depthTex = 0;
    // The multisampled colour is a texture the resolve shader reads on desktop GL, a renderbuffer
    // resolved by a blit on ES 3.0 (which has no multisampled textures).
    GLuint msFbo = 0, msColor = 0, msColorTex = 0, msDepth = 0;
    GLuint blurFbo = 0, blurTex = 0;  // the depth-of-field blur at half the scene's resolution
    int blurWidth = 0, blurHeight = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;

    ~Target() {
        GLuint fbos[] = {sceneFbo, msFbo, blurFbo, shadowFbo};
        glDeleteFramebuffers(4, fbos);
        GLuint textures[] = {colorTex, depthTex, msColorTex, blurTex, shadowTex};
        glDeleteTextures(5, textures);
        GLuint rbs[] = {msColor, msDepth};
        glDeleteRenderbuffers(2, rbs);
    }
    // The framebuffer cameras draw into. With samples at 0 that is sceneFbo itself, so no resolve
    // is needed.
    GLuint DrawFbo() const { return samples > 0 ? msFbo : sceneFbo; }
};

namespace {

// Kept apart from unit 0, which the window passes and the interface use. PostProcess puts the
// scene depth on this unit too, so DrawCamera binds the shadow map again for each camera.
constexpr GLuint kShadowUnit = 1;

// Allocates storage without contents and leaves the new texture bound. There is only one mip
// level, so the filter must be one that does not use mipmaps.
GLuint MakeTexture(GLint internalFormat, int w, int h, GLenum format, GLenum type, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Sampling then returns the result of "reference <= stored depth" instead of the depth. With
// linear filtering the hardware blends several such results, which softens the shadow edge.
void MakeShadowCompare(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Checks whichever framebuffer is bound now, so call it right after attaching. It only logs and
// reports; the caller decides whether to fall back.
bool FramebufferComplete(const char* what) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error(std::string("render target incomplete: ") + what + " (" + std::to_string(status) + ")");
    return false;
}

Vec3 Rgb(Color c) { return {c.x, c.y, c.z}; }

// A vertex array over one new buffer of interleaved floats; attribute i has sizes[i] of them.
void MakeFloatLayout(GLuint& vao, GLuint& buffer, std::initializer_list<int> sizes, size_t stride) {
    // Offsets add up from the sizes: {3, 3, 4} puts attributes 0, 1 and 2 at bytes 0, 12 and 24,
    // for a stride of 40. The order must match the vertex struct and the shader's locations. The
    // vertex array stays bound on return.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLuint location = 0;
    size_t offset = 0;
    for (int size : sizes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
        ++location;
        offset += static_cast<size_t>(size) * sizeof(float);
    }
}

// The renderers that draw on the processor, by their GL_RENDERER names.
bool IsSoftwareRasteriser(std::string name) {
    // std::tolower is undefined for negative values, hence the cast through unsigned char.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

}  // namespace

// GL returns -1 for a name the linked program does not use, and glUniform calls ignore -1. That
// lets DrawCamera set the shadow uniforms on the unshadowed mesh program as well.
int GlRenderer::Program::Uniform(const char* name) const { return glGetUniformLocation(id, name); }

// If Init fails, the half-built renderer is destroyed here and the caller gets null, with the
// reason in error when one was passed.
std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(window, error)) return nullptr;
    return r;
}

// The window is kept as a plain pointer that Draw reads, so it must outlive its use here. The
// dialect and the software check come first because shader compilation and ApplyQuality depend on
// them.
bool GlRenderer::Init(Window& window, std::string* error) {
    window_ = &window;
    dialect_ = epoxy_is_desktop_gl() ? GlslDialect::Desktop330 : GlslDialect::Es300;
    software_ = IsSoftwareRasteriser(GpuName());
    // The two arrays are matched by index, and the loop bound must change along with them.
    Program* programs[] = {&mesh_, &shadow_, &effects_, &post_, &ui_, &dof_, &present_};
    const char* names[] = {"mesh", "shadow", "effects", "post", "ui", "dof", "present"};
    for (int i = 0; i < 7; ++i) {
        const ShaderProgramSource* src = FindBuiltinShader(names[i]);
        std::string log;
        programs[i]->id = CompileGlProgram(GlslSource(src->vertex, dialect_), GlslSource(src->fragment, dialect_), &log);
        if (!programs[i]->id) {
            if (error) *error = std::string("shader ") + names[i] + ": " + log;
            return false;
        }
    }
    // The mesh program without shadows and with one shadow lookup, beside the four-lookup one.
    const ShaderProgramSource* mesh = FindBuiltinShader("mesh");
    // The define is put in front of the fragment source, so one shader text yields the variants.
    // DrawCamera picks among them by shadow state and map size.
    for (auto [program, taps] : {std::pair{&meshUnshadowed_, 0}, std::pair{&meshOneTap_, 1}}) {
        std::string log;
        std::string fragment = "#define SHADOW_TAPS " + std::to_string(taps) + "\n" + mesh->fragment;
        program->id = CompileGlProgram(GlslSource(mesh->vertex, dialect_), GlslSource(fragment, dialect_), &log);
        if (!program->id) {
            if (error) *error = "shader mesh: " + log;
            return false;
        }
    }
    // A missing font is not fatal: the renderer still starts and only warns.
    std::string fontError;
    if (!atlas_.Open(TextAtlas::kRegularFont, TextAtlas::kBoldFont, &fontError))
        Log::Warning("texts will not be drawn: " + fontError);

    // Created before the loop because the vertex array of each mesh kind records this buffer for
    // its per-instance attributes.
    glGenBuffers(1, &instanceBuffer_);
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = BuildPrimitiveMesh(static_cast<MeshKind>(k));
        MeshBuffers& m = meshes_[static_cast<size_t>(k)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Each vertex is six floats, 24 bytes: attribute 0 reads the three at byte 0, attribute 1
        // the three at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &m.ibo);
        // The index buffer binding belongs to the bound vertex array, so DrawInstances only has to
        // bind the array. Indices are 16 bits wide, matching GL_UNSIGNED_SHORT there.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<int>(data.indices.size());
        // Per-instance attributes come from the shared instance buffer, refilled before each draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Nine attributes at locations 2 to 10. The first six take four floats each from the start
        // of MeshInstance, the last three take three floats each from its normal member. For
        // example c = 5 is location 7 at byte 80, and c = 7 is location 9 at 12 bytes past normal.
        // Changing the struct means changing this loop and the shaders.
        for (int c = 0; c < 9; ++c) {
            GLuint loc = static_cast<GLuint>(2 + c);
            int size = c < 6 ? 4 : 3;
            size_t offset = c < 6 ? static_cast<size_t>(c) * 4 * sizeof(float) : offsetof(MeshInstance, normal) + static_cast<size_t>(c - 6) * 3 * sizeof(float);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(offset));
            // Advance once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
    }

    // The sizes must add up to the struct: EffectVertex holds 3 + 3 + 4 floats.
    MakeFloatLayout(effectsVao_, effectsBuffer_, {3, 3, 4}, sizeof(EffectVertex));
    MakeFloatLayout(uiVao_, uiBuffer_, {2, 2, 4}, sizeof(UiVertex));

    // Full-screen passes feed no vertex attributes, but a core profile still refuses to draw
    // without a vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
    // The picture is copied pixel for pixel at full resolution, and filtered when scaled up.
    glGenSamplers(2, presentSamplers_);
    // Index 0 is the nearest sampler and index 1 the linear one; PostProcess chooses by these
    // positions.
    for (int i = 0; i < 2; ++i) {
        GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(presentSamplers_[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(presentSamplers_[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(presentSamplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(presentSamplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindVertexArray(0);

    // One byte per texel. The storage has no contents yet; DrawUi uploads the atlas when it is
    // marked as changed.
    atlasTexture_ = MakeTexture(GL_R8, atlas_.Size(), atlas_.Size(), GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR);
    // Bound in place of the shadow map when shadows are off, so the shader's shadow sampler still
    // has a depth texture in compare mode.
    dummyShadow_ = MakeTexture(GL_DEPTH_COMPONENT24, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    MakeShadowCompare(dummyShadow_);

    // GL errors stay queued until read, so this one check covers the calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error during set-up: " + std::to_string(err);
        return false;
    }
    return true;
}

// These are GL calls, so the renderer must be destroyed while its context is still current.
GlRenderer::~GlRenderer() {
    target_.reset();
    for (MeshBuffers& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint vaos[] = {effectsVao_, uiVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {instanceBuffer_, effectsBuffer_, uiBuffer_};
    glDeleteBuffers(3, buffers);
    GLuint textures[] = {atlasTexture_, dummyShadow_};
    glDeleteTextures(2, textures);
    glDeleteSamplers(2, presentSamplers_);
    // resolve_ is compiled only for multisampled targets on desktop GL, so its id may still be 0
    // here, as may others after a failed Init.
    for (Program* p : {&mesh_, &meshOneTap_, &meshUnshadowed_, &shadow_, &effects_, &post_, &ui_, &dof_, &resolve_, &present_})
        if (p->id) glDeleteProgram(p->id);
}

// glGetString returns null when it fails, for instance without a current context; the result is
// then an empty string.
std::string GlRenderer::GpuName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Runs at the start of each Draw. Switching shadows on or off takes effect at once, while scale,
// sample count and shadow map size only change here together with the expensive changes.
// EnsureTargets then notices the new values and rebuilds.
void GlRenderer::ApplyQuality() {
    const QualityLevels& q = QualityLevels::Current();
    const QualityLevel& level = q.Settings();
    shadowsOn_ = level.shadows;
    // A negative count means no level has been read yet, so the first frame takes the values
    // unconditionally.
    bool first = qualityChangesSeen_ < 0;
    // Without the expensive changes, a level change keeps the current targets until they are
    // rebuilt anyway (a resize).
    if (first || (q.Changes() != qualityChangesSeen_ && q.ExpensiveChangesApplied())) {
        resolutionScale_ = Clamp(level.resolutionScale, 0.1f, 1.0f);
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        msaa_ = std::min(level.msaaSamples, static_cast<int>(maxSamples));
        // One sample is no multisampling, so 0 is the single value for "off". A software
        // rasteriser gets it only when multisampleOnSoftware asks for it.
        if (msaa_ < 2 || (software_ && !multisampleOnSoftware)) msaa_ = 0;
        // With shadows off the previous size stays, so turning them off does not by itself force a
        // rebuild.
        shadowSize_ = level.shadows ? level.shadowMapSize : shadowSize_;
    }
    // Recorded even when the change was not applied, so a skipped change is not picked up on a
    // later frame by the test above.
    qualityChangesSeen_ = q.Changes();
}

// Keeps the current targets if nothing they depend on has changed, and otherwise replaces them
// all. Needs ApplyQuality to have run first, since it reads the scale, sample count and shadow
// size that sets.
void GlRenderer::EnsureTargets(int presentWidth, int presentHeight) {
    // A window may report a size of zero, for which no framebuffer can be complete.
    presentWidth = std::max(presentWidth, 1);
    presentHeight = std::max(presentHeight, 1);
    // A 1920 by 1080 window at scale 0.75 gets a 1440 by 810 scene.
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(presentWidth) * resolutionScale_)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(presentHeight) * resolutionScale_)));
    if (target_ && target_->presentWidth == presentWidth && target_->presentHeight == presentHeight &&
        target_->width == w && target_->height == h && target_->samples == msaa_ && target_->shadowSize == shadowSize_)
        return;
    if (target_ && (target_->presentWidth != presentWidth || target_->presentHeight != presentHeight)) {
        // A rebuild for a resize takes the quality level's current values too.
        const QualityLevel& level = QualityLevels::Current().Settings();
        resolutionScale_ = Clamp(level.resolutionScale, 0.1f, 1.0f);
        // The size was worked out with the old scale above, so it has to be computed again.
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(presentWidth) * resolutionScale_)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(presentHeight) * resolutionScale_)));
        if (level.shadows) shadowSize_ = level.shadowMapSize;
    }
    // The old targets go first, so that both sets never hold graphics memory at once.
    target_.reset();
    auto t = std::make_unique<Target>();
    t->width = w;
    t->height = h;
    t->presentWidth = presentWidth;
    t->presentHeight = presentHeight;
    t->samples = msaa_;

    // Without multisampling the picture is kept in the window's own byte order where GL lets us
    // ask for it (an unsized format given BGRA data), so that the software rasteriser's copy
    // into the window takes its fast path. A multisampled scene keeps the sized format: the
    // resolve blit needs the same one on both sides.
    if (t->samples == 0 && dialect_ == GlslDialect::Desktop330)
        t->colorTex = MakeTexture(GL_RGBA, w, h, GL_BGRA, GL_UNSIGNED_BYTE, GL_LINEAR);
    else
        t->colorTex = MakeTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    // The depth is a texture, not a renderbuffer, because the depth-of-field passes sample it.
    t->depthTex = MakeTexture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    glGenFramebuffers(1, &t->sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->colorTex, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t->depthTex, 0);
    FramebufferComplete("scene");

    // Multisampled textures are desktop GL; ES resolves with a blit.
    if (t->samples > 0) {
        if (dialect_ == GlslDialect::Desktop330) {
            glGenTextures(1, &t->msColorTex);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, t->msColorTex);
            // GL_TRUE asks for fixed sample locations. A framebuffer that mixes this texture with
            // the depth renderbuffer below is incomplete without it.
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, t->samples, GL_RGBA8, w, h, GL_TRUE);
            // The driver may store more samples than asked (llvmpipe keeps four for two); the
            // resolve averages all it has, as a blit does.
            GLint stored = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &stored);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            BuildResolve(std::max(static_cast<int>(stored), 1));
        } else {
            glGenRenderbuffers(1, &t->msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, t->msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, t->samples, GL_RGBA8, w, h);
        }
        glGenRenderbuffers(1, &t->msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->msDepth);
        // The sample count must be the one requested for the colour, or the framebuffer is
        // incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t->samples, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t->msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t->msFbo);
        if (t->msColorTex)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, t->msColorTex, 0);
        else
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->msDepth);
        if (!FramebufferComplete("multisampled scene")) {
            // Falls back to drawing without multisampling. Clearing msaa_ as well as samples keeps
            // the two equal; otherwise the comparison at the top would rebuild the targets on each
            // frame. The unused storage is freed with the Target.
            glDeleteFramebuffers(1, &t->msFbo);
            t->msFbo = 0;
            t->samples = 0;
            msaa_ = 0;
        }
    }

    // Rounded down but at least one texel: 1441 becomes 720, and 1 stays 1.
    t->blurWidth = std::max(1, w / 2);
    t->blurHeight = std::max(1, h / 2);
    t->blurTex = MakeTexture(GL_RGBA8, t->blurWidth, t->blurHeight, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    glGenFramebuffers(1, &t->blurFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->blurFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->blurTex, 0);
    FramebufferComplete("depth-of-field blur");

    if (shadowSize_ > 0) {
        t->shadowSize = shadowSize_;
        // Linear filtering together with the compare mode gives a filtered shadow lookup.
        t->shadowTex = MakeTexture(GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_LINEAR);
        MakeShadowCompare(t->shadowTex);
        glGenFramebuffers(1, &t->shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t->shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t->shadowTex, 0);
        // A depth-only target: no colour buffer to draw to or read from.
        GLenum none = GL_NONE;
        // Draw and read buffers are state of the bound framebuffer, so this must happen while
        // shadowFbo is bound.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        FramebufferComplete("shadow map");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The new textures hold no picture and no shadows yet. ReadPixels must refuse until the next
    // Draw, and the record of the shadow map's contents must go, or DrawShadowMap could skip
    // drawing into the empty map.
    haveFrame_ = false;
    shadowContents_.Forget();
    target_ = std::move(t);
}

// Produces one frame in the back buffer; presenting it is left to the caller. Quality comes before
// targets, and targets before any drawing, because each step reads what the one before it set.
void GlRenderer::Draw(World& world, RenderSystem& system) {
    ApplyQuality();
    EnsureTargets(window_->DrawableWidth(), window_->DrawableHeight());
    atlas_.BeginFrame();
    // Reset here because the camera passes add to these counts, one camera after another.
    system.stats.meshes = 0;
    system.stats.strips = 0;
    system.stats.drawCalls = 0;
    system.stats.uiQuads = 0;

    if (Light* light = Light::Sun(world)) {
        sun_.direction = glm::normalize(light->Direction());
        sun_.color = Rgb(light->color) * light->intensity;
        sun_.ambient = Rgb(light->ambientColor);
        sun_.shadows = light->shadows;
        sun_.fog = light->fog;
        sun_.fogColor = Rgb(light->fogColor);
        sun_.fogStart = light->fogStart;
        sun_.fogEnd = light->fogEnd;
    } else {
        // Without a sun, black light and full white ambient show meshes in their plain colours.
        // The black light also makes DrawCamera skip the shadow pass.
        sun_ = SunState{};
        sun_.direction = glm::normalize(sun_.direction);
        sun_.color = Vec3(0);
        sun_.ambient = Vec3(1);
    }

    system.CamerasInOrder(cameras_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_->DrawFbo());
    glViewport(0, 0, target_->width, target_->height);
    // With no camera nothing else would clear the target, and the last picture would remain.
    if (cameras_.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Camera* dofCamera = nullptr;
    PostVolume* dofVolume = nullptr;
    for (size_t i = 0; i < cameras_.size(); ++i) {
        DrawCamera(system, *cameras_[i], i == 0);
        // The first camera in order whose volume has depth of field decides it for the whole
        // picture, since the effect runs once after the cameras are drawn.
        if (!dofCamera) {
            PostVolume* v = PostVolume::For(cameras_[i]->gameObject());
            if (v && v->depthOfField) {
                dofCamera = cameras_[i];
                dofVolume = v;
            }
        }
    }
    const bool dof = dofCamera && dofVolume;
    const bool sameSize = target_->width == target_->presentWidth && target_->height == target_->presentHeight;
    // The picture is finished in the window's back buffer: every full-screen pass costs a
    // software rasteriser dearly, and a copy from a picture of our own into the window is one.
    if (target_->samples > 0 && target_->msColorTex && resolve_.id && !dof && sameSize) {
        ResolveIntoWindow();
    } else {
        Resolve(dof);
        PostProcess(dofCamera, dofVolume);
    }
    // Painted after the post-processing, so the interface has the window's full resolution and is
    // not blurred.
    DrawUi(world, system);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    haveFrame_ = true;
}

// The sample count is compiled into the shader, so a different count needs a new program.
// EnsureTargets calls this with the count the driver really stores.
void GlRenderer::BuildResolve(int samples) {
    if (resolve_.id && resolveSamples_ == samples) return;
    if (resolve_.id) glDeleteProgram(resolve_.id);
    const ShaderProgramSource& src = MultisampleResolveShader();
    std::string fragment = "#define SAMPLES " + std::to_string(samples) + "\n" + src.fragment;
    std::string log;
    resolve_.id = CompileGlProgram(GlslSource(src.vertex, dialect_), GlslSource(fragment, dialect_), &log);
    // After a failure the id is 0, so the test at the top fails and the next call tries again,
    // whatever the count.
    resolveSamples_ = samples;
    // Without it the scene still resolves, by a blit and a copy.
    if (!resolve_.id) Log::Error("shader resolve: " + log);
}

// Sets the state shared by passes that cover the window with the scene. It ends with unit 0
// active, where uScene points, so the caller only binds its texture and draws.
void GlRenderer::BeginWindowPass(const Program& program) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, target_->presentWidth, target_->presentHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program.id);
    glUniform1i(program.Uniform("uScene"), 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::ResolveIntoWindow() {
    BeginWindowPass(resolve_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, target_->msColorTex);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
}

// Refills the one instance buffer that the mesh vertex arrays refer to, then draws the list in a
// single call. The caller must have its program and state set, and the vertex array stays bound
// afterwards.
void GlRenderer::DrawInstances(const std::vector<MeshInstance>& instances, MeshKind kind) {
    if (instances.empty()) return;
    const MeshBuffers& m = meshes_[static_cast<size_t>(kind)];
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // glBufferData gives the buffer new storage, so earlier draws still in the queue keep the data
    // they were issued with.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(instances.size()));
}

// Fits a box around the area in front of the camera as the light sees it, and draws the casters
// inside it into the shadow map. Needs a shadow size above zero. shadowMatrix is set even when the
// map is not drawn again, because DrawCamera needs it for the lookups.
void GlRenderer::DrawShadowMap(RenderSystem& system, const Camera& camera, Vec3 lightDir, Mat4& shadowMatrix) {
    const Transform& ct = camera.transform();
    // With a shadowDistance of 100 the box reaches 60 to each side of a point 45 ahead of the
    // camera: from 15 behind it to 105 in front, along a view direction square to the light.
    float radius = shadowDistance * 0.6f;
    Vec3 centre = ct.Position() + ct.Forward() * (shadowDistance * 0.45f);
    // An up vector nearly parallel to the light gives no usable rotation, so a steep light uses
    // the forward axis.
    Quat lightRot = LookRotation(lightDir, std::abs(lightDir.y) > 0.99f ? kForward : kUp);
    // The view only rotates and does not follow the camera, which keeps the texel grid below fixed
    // in the world.
    Mat4 view = glm::inverse(TRS(Vec3(0), lightRot, Vec3(1)));
    // Snap the box to whole shadow texels so the shadows do not crawl as the camera moves.
    float texel = 2 * radius / static_cast<float>(target_->shadowSize);
    Vec3 c = Vec3(view * Vec4(centre, 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The box extends 150 units each way from the centre along the light. Depth maps to -1 to 1,
    // as GL clip space expects.
    Mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - 150.0f, c.z + 150.0f);
    Mat4 lightViewProj = proj * view;
    // Takes clip coordinates from -1..1 to the 0..1 of texture lookups: -1 becomes 0, 0 becomes
    // 0.5 and 1 stays 1.
    Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    shadowMatrix = bias * lightViewProj;

    // Must come before the comparison below, which looks at the gathered casters as well as the
    // matrix.
    drawList_.GatherCasters(system, view, Vec2(c), radius);

    // A map that would come out the same as the one held is not drawn again.
    if (!shadowContents_.Update(lightViewProj, drawList_)) return;

    glBindFramebuffer(GL_FRAMEBUFFER, target_->shadowFbo);
    glViewport(0, 0, target_->shadowSize, target_->shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Culling is off, so a surface casts a shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so lit surfaces do not shade
    // themselves in stripes. It is switched off after the loop because the scene's own meshes must
    // not be shifted.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow_.id);
    glUniformMatrix4fv(shadow_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (int k = 0; k < kMeshKindCount; ++k) {
        const auto& casters = drawList_.Casters(static_cast<MeshKind>(k));
        if (casters.empty()) continue;
        DrawInstances(casters, static_cast<MeshKind>(k));
        ++system.stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Adds one camera's view to the scene target. The shadow map comes first, as it switches
// framebuffer and viewport; then opaque meshes, blended meshes and effects, each relying on the
// depth left by the opaque ones.
void GlRenderer::DrawCamera(RenderSystem& system, Camera& camera, bool firstCamera) {
    const Transform& ct = camera.transform();
    Vec3 cameraPos = ct.Position();
    Mat4 viewProj = camera.ProjectionMatrix(Screen::Aspect()) * camera.ViewMatrix();

    Mat4 shadowMatrix(1);
    // A black sun lights nothing, so its shadows would make no difference.
    bool shadows = shadowsOn_ && sun_.shadows && target_->shadowSize > 0 && glm::length(sun_.color) > 0;
    if (shadows) DrawShadowMap(system, camera, sun_.direction, shadowMatrix);

    glBindFramebuffer(GL_FRAMEBUFFER, target_->DrawFbo());
    glViewport(0, 0, target_->width, target_->height);
    // The first camera always clears the colour, whatever its mode, so the last frame cannot show
    // through. Later cameras may keep the picture, but still clear depth and so draw over what is
    // there.
    if (firstCamera || camera.clearMode == CameraClear::Color) {
        Color bg = camera.backgroundColor;
        glClearColor(bg.x, bg.y, bg.z, 1);
        // glClear skips the depth buffer while depth writes are off, so the mask has to be on
        // first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    drawList_.Gather(system, camera, viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Meshes wind clockwise seen from outside (left-handed world).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    // Maps of 2048 texels a side and more need only one filtered lookup for soft edges.
    const Program& mesh = !shadows ? meshUnshadowed_ : target_->shadowSize >= 2048 ? meshOneTap_ : mesh_;
    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(mesh.Uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(mesh.Uniform("uLightDir"), 1, glm::value_ptr(sun_.direction));
    glUniform3fv(mesh.Uniform("uLightColor"), 1, glm::value_ptr(sun_.color));
    glUniform3fv(mesh.Uniform("uAmbient"), 1, glm::value_ptr(sun_.ambient));
    glUniform3fv(mesh.Uniform("uCameraPos"), 1, glm::value_ptr(cameraPos));
    glUniform3fv(mesh.Uniform("uFogColor"), 1, glm::value_ptr(sun_.fogColor));
    // Packed as start, end and an on/off flag; DrawEffects sends the same values so effects fade
    // into the fog as meshes do.
    Vec3 fog{sun_.fogStart, sun_.fogEnd, sun_.fog ? 1.0f : 0.0f};
    glUniform3fv(mesh.Uniform("uFog"), 1, glm::value_ptr(fog));
    float texel = shadows ? 1.0f / static_cast<float>(target_->shadowSize) : 1.0f;
    glUniform2f(mesh.Uniform("uShadowTexel"), texel, texel);
    glUniform1i(mesh.Uniform("uShadowMap"), static_cast<GLint>(kShadowUnit));
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadows ? target_->shadowTex : dummyShadow_);
    glActiveTexture(GL_TEXTURE0);

    // One instanced draw per mesh kind present. Order does not matter here, as the depth test
    // sorts opaque surfaces.
    for (int k = 0; k < kMeshKindCount; ++k) {
        const auto& list = drawList_.Opaque(static_cast<MeshKind>(k));
        if (list.empty()) continue;
        DrawInstances(list, static_cast<MeshKind>(k));
        ++system.stats.drawCalls;
    }
    const std::vector<BlendedMesh>& blended = drawList_.Blended();
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.25
        // over 1 gives 0.25 + 1 * 0.75 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so they cannot hide other
        // see-through things drawn later.
        glDepthMask(GL_FALSE);
        // Runs of one mesh kind in back-to-front order share a draw.
        for (size_t i = 0; i < blended.size();) {
            MeshKind kind = blended[i].kind;
            blendedRun_.clear();
            while (i < blended.size() && blended[i].kind == kind) blendedRun_.push_back(blended[i++].instance);
            DrawInstances(blendedRun_, kind);
            ++system.stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    system.stats.meshes += drawList_.MeshCount();
    DrawEffects(system, camera, viewProj);
    glBindVertexArray(0);
}

// Uploads the camera's effects once and draws them as two ranges, alpha-blended and then additive.
// It uses the depth test state and depth contents left by DrawCamera.
void GlRenderer::DrawEffects(RenderSystem& system, const Camera& camera, const Mat4& viewProj) {
    effectTessellator_.Build(system, camera);
    system.stats.strips += effectTessellator_.Strips();
    const std::vector<EffectVertex>& vertices = effectTessellator_.Vertices();
    const size_t blendedEnd = effectTessellator_.BlendedEnd();
    if (vertices.empty()) return;
    const Vec3 cameraPos = camera.transform().Position();

    glUseProgram(effects_.id);
    glUniformMatrix4fv(effects_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(effects_.Uniform("uCameraPos"), 1, glm::value_ptr(cameraPos));
    glUniform3fv(effects_.Uniform("uFogColor"), 1, glm::value_ptr(sun_.fogColor));
    Vec3 fog{sun_.fogStart, sun_.fogEnd, sun_.fog ? 1.0f : 0.0f};
    glUniform3fv(effects_.Uniform("uFog"), 1, glm::value_ptr(fog));
    glBindVertexArray(effectsVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectsBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)), vertices.data(), GL_STREAM_DRAW);
    // Strips and billboards are flat and have no inside, so neither winding may be culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blendedEnd > 0) {
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(blendedEnd));
        ++system.stats.drawCalls;
    }
    if (vertices.size() > blendedEnd) {
        // Additive: the source colour times its alpha is added and the target's alpha stays. A
        // colour of 0.4 at alpha 0.5 over 0.3 gives 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        // With 300 vertices and blendedEnd at 180, this draws 120 starting from 180.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(blendedEnd), static_cast<GLsizei>(vertices.size() - blendedEnd));
        ++system.stats.drawCalls;
    }
    // Depth writes must be on again on leaving, because DrawShadowMap clears the depth of its map
    // before it sets the mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Averages the multisampled scene into the single-sample textures that PostProcess reads. Without
// multisampling the scene was drawn there directly. Depth is copied only for depth of field, its
// one reader.
void GlRenderer::Resolve(bool withDepth) {
    if (target_->samples == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_->sceneFbo);
    // Source and target rectangles are equal because a multisampled blit cannot scale, and depth
    // may only be copied with GL_NEAREST.
    glBlitFramebuffer(0, 0, target_->width, target_->height, 0, 0, target_->width, target_->height,
                      withDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Brings the single-sample scene into the window, either as a plain copy or through the two
// depth-of-field passes. Resolve must have run before, with depth if a volume is given.
void GlRenderer::PostProcess(Camera* dofCamera, PostVolume* volume) {
    if (!volume || !dofCamera) {
        // Without depth of field the pass only copies the scene into the window.
        const bool sameSize = target_->width == target_->presentWidth && target_->height == target_->presentHeight;
        BeginWindowPass(present_);
        glBindTexture(GL_TEXTURE_2D, target_->colorTex);
        // A sampler object overrides the texture's own filter. It is unbound after the draw, as it
        // would otherwise also govern later textures on unit 0.
        glBindSampler(0, presentSamplers_[sameSize ? 0 : 1]);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        glBindSampler(0, 0);
        return;
    }
    // The blur at half resolution (a quarter of the pixels: its twelve taps are the frame's
    // dearest pass on a software rasteriser), then the sharp scene and the blur blended by each
    // pixel's own blur at full resolution.
    const float k = volume->BlurScale() * static_cast<float>(target_->height);
    // Keeps the near distance above zero for the shaders that receive it with the depth texture.
    const float nearClip = std::max(dofCamera->nearClipPlane, 1e-4f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Colour on unit 0 and depth on unit 1 stay bound for both passes; the second only adds the
    // blur on unit 2.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, target_->depthTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_->colorTex);
    glBindVertexArray(emptyVao_);

    glBindFramebuffer(GL_FRAMEBUFFER, target_->blurFbo);
    glViewport(0, 0, target_->blurWidth, target_->blurHeight);
    glUseProgram(post_.id);
    glUniform1i(post_.Uniform("uColor"), 0);
    glUniform1i(post_.Uniform("uDepth"), 1);
    // The texel size is that of the full scene texture being sampled, not of the half-size target.
    glUniform2f(post_.Uniform("uTexel"), 1.0f / static_cast<float>(target_->width), 1.0f / static_cast<float>(target_->height));
    glUniform2f(post_.Uniform("uClip"), nearClip, dofCamera->farClipPlane);
    glUniform3f(post_.Uniform("uDof"), 1, volume->SharpDistance(), 0);
    // The second value shrinks with the resolution scale: 10 at full scale, 5 at half.
    glUniform2f(post_.Uniform("uCoc"), k, 10.0f * resolutionScale_);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, target_->presentWidth, target_->presentHeight);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, target_->blurTex);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(dof_.id);
    glUniform1i(dof_.Uniform("uColor"), 0);
    glUniform1i(dof_.Uniform("uDepth"), 1);
    glUniform1i(dof_.Uniform("uBlur"), 2);
    // Clip, focus and blur values repeat those of the first pass, so both passes judge a pixel's
    // blur alike. Change them together.
    glUniform2f(dof_.Uniform("uClip"), nearClip, dofCamera->farClipPlane);
    glUniform3f(dof_.Uniform("uDof"), 1, volume->SharpDistance(), 0);
    glUniform2f(dof_.Uniform("uCoc"), k, 10.0f * resolutionScale_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Collects the interface into one batch and draws it over the finished window picture in a single
// call.
void GlRenderer::DrawUi(World& world, RenderSystem& system) {
    uiBatch_.Clear();
    // Set before the painters run, since they fill the batch after this.
    uiBatch_.whiteUv = atlas_.WhiteUv();
    UiPainter::PaintIndicators(system, uiBatch_);
    if (UISystem* ui = world.GetSystem<UISystem>()) UiPainter::PaintElements(*ui, atlas_, boldText, uiBatch_);
    // Two triangles make a quad, so 12 triangles count as 6.
    system.stats.uiQuads = uiBatch_.TriangleCount() / 2;
    if (uiBatch_.Vertices().empty()) return;
    // Asked only after painting, which is handed the atlas and may add glyphs to it. An empty
    // batch returns earlier and leaves the mark for a later frame.
    if (atlas_.TakeDirty()) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        // Rows of one-byte texels need not be a multiple of four bytes long, which GL assumes by
        // default; the default is put back afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas_.Size(), atlas_.Size(), GL_RED, GL_UNSIGNED_BYTE, atlas_.Pixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, target_->presentWidth, target_->presentHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.id);
    // The shader gets the size from Screen, not from the target, and never a zero.
    glUniform2f(ui_.Uniform("uScreen"), static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1)));
    glUniform1i(ui_.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBatch_.Vertices().size() * sizeof(UiVertex)), uiBatch_.Vertices().data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiBatch_.Vertices().size()));
    ++system.stats.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Returns the last frame as RGBA rows from the top down. Call it after Draw and before the buffers
// are swapped, as the back buffer's contents are undefined after a swap. On false the arguments
// are untouched.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!haveFrame_ || !target_) return false;
    width = target_->presentWidth;
    height = target_->presentHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom up; pictures top down.
    rgba.resize(raw.size());
    size_t rowBytes = static_cast<size_t>(width) * 4;
    // With a height of 3, output rows 0, 1 and 2 come from raw rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * rowBytes], &raw[static_cast<size_t>(height - 1 - y) * rowBytes], rowBytes);
    return true;
}

// Both failures, no frame yet and a file that cannot be written, are logged here and return false.
bool GlRenderer::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("screenshot: no frame drawn yet");
        return false;
    }
    if (!WritePng(path, w, h, rgba)) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace parapet
