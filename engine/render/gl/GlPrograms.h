#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/gl/GlCall.h"
#include "engine/render/gl/GlState.h"

namespace rs {

// `source` with `#define name` after its #version line (which must stay first).
std::string withDefine(const std::string& source, const char* name);

// Compiles and links one program; 0, with a log line naming the shader and stage, when it fails.
GLuint linkProgram(const std::string& vertex, const std::string& fragment, const std::string& name);

// The programs of material shaders, linked on first use, with the locations of the renderer's
// rs_* uniforms and of every material property. Shaders with the same sources (differing only in
// blending, culling or depth) share one program: each program costs the driver its compiled code.
class GlPrograms {
public:
    struct PropertyUniform {
        int property;
        GLint location;
        GLenum type;
        int unit;  // samplers only
        Vec4 sent{0.0f};  // the value last given to the program (a program keeps its uniforms)
        bool hasSent = false;
    };
    struct Program {
        GLuint program = 0;
        bool failed = false;  // reported once, never retried
        GLint model = -1, viewProj = -1, normalMatrix = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1,
              time = -1;
        std::vector<PropertyUniform> properties;
        // The pass whose uniforms (camera, light, time) the program holds, and the model matrix it
        // was last given: uniform uploads are skipped when nothing changed.
        uint64_t pass = 0;
        Mat4 sentModel{0.0f};
        bool hasModel = false;
    };

    GlPrograms() = default;
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    // Linking binds the new program (to give samplers their units), through `state`. `untextured`
    // asks for the shader's untextured form, where it has one.
    Program& programFor(const Shader& shader, GlState& state, bool untextured = false);

private:
    std::unordered_map<uint64_t, Program*> byShader_;
    std::unordered_map<std::string, Program> bySource_;
};

}  // namespace rs
