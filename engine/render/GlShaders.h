#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace parapet {

/// The two GLSL dialects the renderer targets: desktop OpenGL 3.3 core and OpenGL ES 3.0.
enum class GlslDialect { Desktop330, Es300 };

/// A shader body written in the common subset of both dialects, with its dialect's first lines
/// put in front: "#version 330 core", or "#version 300 es" and default precisions.
std::string GlslSource(std::string_view body, GlslDialect dialect);

/// One of the renderer's programs, as dialect-free bodies.
struct ShaderProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

/// Every program the GL renderer uses: "mesh", "shadow", "effects", "post" (the depth-of-field
/// blur), "ui", "dof" (the blur over the sharp picture), "present" (the finished scene copied or
/// scaled into the window).
const std::vector<ShaderProgramSource>& BuiltinShaders();
/// The built-in program of a name, or nullptr.
const ShaderProgramSource* FindBuiltinShader(std::string_view name);

/// The multisample resolve, for the desktop dialect only (ES 3.0 has no multisampled textures);
/// "#define SAMPLES n" before the fragment body sets the sample count, 4 without it.
const ShaderProgramSource& MultisampleResolveShader();

/// Compiles and links a program from full sources in the current GL context. Returns the
/// program id, or 0 with the compiler's or linker's log in `log`.
unsigned CompileGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* log);

}  // namespace parapet
