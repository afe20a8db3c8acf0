/*
 * Checks that the shader source built for desktop and for ES puts a dialect-specific header in
 * front of an untouched body, and that the built-in programs can be found by name.
 */
#include <gtest/gtest.h>

#include "engine/render/GlShaders.h"

namespace parapet {
namespace {

TEST(GlslSource, EachDialectGetsItsOwnHeaderOverTheSameBody) {
    for (const ShaderProgramSource& s : BuiltinShaders()) {
        for (const char* body : {s.vertex, s.fragment}) {
            std::string desktop = GlslSource(body, GlslDialect::Desktop330);
            std::string es = GlslSource(body, GlslDialect::Es300);
            // Searching backwards from position 0 can match only at index 0, so this is a
            // starts-with test.
            EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u) << s.name;
            EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u) << s.name;
            EXPECT_NE(es.find("precision highp float;"), std::string::npos);
            EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos);
            EXPECT_EQ(desktop.find("precision"), std::string::npos);
            // The body itself carries no version line of its own, and both end in it unchanged.
            EXPECT_EQ(std::string(body).find("#version"), std::string::npos) << s.name;
            // Takes as many characters from the end as the body has, so anything appended after it
            // would fail here.
            EXPECT_EQ(desktop.substr(desktop.size() - std::string(body).size()), body);
            EXPECT_EQ(es.substr(es.size() - std::string(body).size()), body);
        }
    }
    for (const char* name : {"mesh", "shadow", "effects", "post", "ui"}) EXPECT_NE(FindBuiltinShader(name), nullptr) << name;
}

}  // namespace
}  // namespace parapet
