#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

namespace parapet {

std::string GlslSource(std::string_view body, GlslDialect dialect) {
    std::string out;
    if (dialect == GlslDialect::Desktop330) {
        out = "#version 330 core\n";
    } else {
        out = "#version 300 es\n"
              "precision highp float;\n"
              "precision highp int;\n"
              "precision highp sampler2D;\n"
              "precision highp sampler2DShadow;\n";
    }
    out.append(body);
    return out;
}

namespace {

// Attribute locations shared with GlRenderer: 0 position, 1 normal, 2-5 model matrix columns,
// 6 colour, 7 emission (alpha 1 = unlit), 8-10 normal matrix columns (worked out once per
// instance on the CPU: software renderers shade vertices on one thread).
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vWorld = world.xyz;
    vColor = aColor;
    vEmission = aEmission;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

// SHADOW_TAPS picks the shadow filter when the program is built: 0 for no shadows, 1 for one
// filtered lookup (each is already a 2 x 2 comparison; enough for fine maps), 4 for four that
// soften a coarse map's edges. A branch on a uniform would not save the lookups: the software
// rasteriser runs the code behind a branch its pixels skip anyway.
const char* kMeshFragment = R"(
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 4
#endif
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;
float Shadow(vec3 n) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - abs(dot(n, uLightDir)));
    float z = p.z - bias;
#if SHADOW_TAPS == 1
    return texture(uShadowMap, vec3(p.xy, z));
#else
    float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
    return s * 0.25;
#endif
#endif
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 color;
    if (vEmission.a > 0.5) {
        color = vColor.rgb;
    } else {
        float diffuse = max(dot(n, -uLightDir), 0.0) * Shadow(n);
        float sky = 0.8 + 0.2 * n.y;
        color = vColor.rgb * (uAmbient * sky + uLightColor * diffuse);
    }
    color += vEmission.rgb;
    float fog = uFog.z * clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProj * model * vec4(aPosition, 1.0);
}
)";

const char* kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Particles and strips: uv.z is 1 for a round particle, 0 for a strip whose edges soften
// across uv.y.
const char* kEffectsVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kEffectsFragment = R"(
in vec3 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    float alpha;
    if (vUv.z > 0.5) {
        float r = length(vUv.xy * 2.0 - 1.0);
        alpha = 1.0 - smoothstep(0.45, 1.0, r);
    } else {
        alpha = 1.0 - smoothstep(0.6, 1.0, abs(vUv.y * 2.0 - 1.0));
    }
    float fog = uFog.z * clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * alpha);
}
)";

// A triangle that covers the screen, from the vertex index alone.
const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The finished scene into the window: a rectangle of two triangles and one plain lookup. Mesa's
// software rasteriser has a fast path for this shape (an axis-aligned rectangle, a texture read
// and nothing else, into a target without depth); measured at 1280x720, with the picture in the
// window's byte order, it copies or scales the scene in about half the time of a blit or of one
// oversized triangle.
const char* kPresentVertex = R"(
out vec2 vUv;
void main() {
    int i = gl_VertexID;
    vec2 p = vec2((i == 1 || i == 2 || i == 4) ? 1.0 : 0.0, (i == 2 || i == 4 || i == 5) ? 1.0 : 0.0);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

// Depth of field, drawn at half resolution: the blur radius in scene pixels is
// uCoc.x * |d - focus| / d (the thin-lens circle of confusion), capped at uCoc.y; twelve taps on
// a disc, each weighted by how blurred its own sample is, so a sharp subject does not bleed into
// a blurred background.
// What both depth-of-field passes share: the scene, its depth, and each pixel's blur radius.
const char* kDofCommon = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform vec2 uClip;
uniform vec3 uDof;
uniform vec2 uCoc;
layout(location = 0) out vec4 fragColor;
float LinearDepth(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
float Blur(vec2 uv) {
    float d = LinearDepth(texture(uDepth, uv).r);
    return min(uCoc.x * abs(d - uDof.y) / max(d, 0.001), uCoc.y);
}
)";

const char* kPostFragment = R"(
uniform vec2 uTexel;
void main() {
    vec4 centre = texture(uColor, vUv);
    if (uDof.x < 0.5) {
        fragColor = vec4(centre.rgb, 1.0);
        return;
    }
    float radius = Blur(vUv);
    if (radius < 0.5) {
        fragColor = vec4(centre.rgb, 1.0);
        return;
    }
    vec2 taps[12] = vec2[12](
        vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
        vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
        vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
    vec3 sum = centre.rgb;
    float weight = 1.0;
    for (int i = 0; i < 12; ++i) {
        vec2 uv = vUv + taps[i] * radius * uTexel;
        float w = clamp(Blur(uv) / radius, 0.0, 1.0);
        sum += texture(uColor, uv).rgb * w;
        weight += w;
    }
    fragColor = vec4(sum / weight, 1.0);
}
)";

// The depth-of-field picture at full resolution: the sharp scene where it is in focus, the
// half-resolution blur where it is not, blended over the first pixels of blur.
const char* kDofComposeFragment = R"(
uniform sampler2D uBlur;
void main() {
    vec3 sharp = texture(uColor, vUv).rgb;
    vec3 blurred = texture(uBlur, vUv).rgb;
    fragColor = vec4(mix(sharp, blurred, smoothstep(0.5, 1.5, Blur(vUv))), 1.0);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// The multisampled scene averaged into the window, one pixel for one pixel. SAMPLES is set when
// the program is built: a loop to a uniform count costs the software rasteriser far more than
// one it can unroll.
const char* kResolveFragment = R"(
#ifndef SAMPLES
#define SAMPLES 4
#endif
uniform sampler2DMS uScene;
layout(location = 0) out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) sum += texelFetch(uScene, p, i);
    fragColor = sum * (1.0 / float(SAMPLES));
}
)";

}  // namespace

const ShaderProgramSource& MultisampleResolveShader() {
    static const ShaderProgramSource shader{"resolve", kPostVertex, kResolveFragment};
    return shader;
}

const std::vector<ShaderProgramSource>& BuiltinShaders() {
    static const std::string post = std::string(kDofCommon) + kPostFragment;
    static const std::string dof = std::string(kDofCommon) + kDofComposeFragment;
    static const std::vector<ShaderProgramSource> shaders{
        {"mesh", kMeshVertex, kMeshFragment},          {"shadow", kShadowVertex, kShadowFragment},
        {"effects", kEffectsVertex, kEffectsFragment}, {"post", kPostVertex, post.c_str()},
        {"ui", kUiVertex, kUiFragment},                {"dof", kPostVertex, dof.c_str()},
        {"present", kPresentVertex, kPresentFragment},
    };
    return shaders;
}

const ShaderProgramSource* FindBuiltinShader(std::string_view name) {
    for (auto& s : BuiltinShaders())
        if (name == s.name) return &s;
    return nullptr;
}

namespace {
GLuint CompileStage(GLenum stage, const std::string& source, std::string* log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        if (log) *log = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

unsigned CompileGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* log) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) return 0;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        if (log) *log = "link: " + text;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace parapet
