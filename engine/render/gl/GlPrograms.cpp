/*
 * Turns shader source into linked programs and remembers them under two keys. A lookup goes first
 * by shader id and form, then by the full source text, and only a miss in both compiles and links.
 * Linking also records where each uniform lives and gives samplers their texture units, so a
 * caller can upload values without asking GL by name again. A program that fails is remembered
 * too, with its program left at 0.
 */
#include "engine/render/gl/GlPrograms.h"

#include "engine/core/Log.h"

namespace rs {
namespace {

GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint s = RS_GL(glCreateShader(type));
    const char* text = source.c_str();
    RS_GL(glShaderSource(s, 1, &text, nullptr));
    RS_GL(glCompileShader(s));
    GLint ok = 0;
    RS_GL(glGetShaderiv(s, GL_COMPILE_STATUS, &ok));
    if (!ok) {
        char info[2048] = {};
        RS_GL(glGetShaderInfoLog(s, sizeof info, nullptr, info));
        log::error("shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + info);
        RS_GL(glDeleteShader(s));
        return 0;
    }
    return s;
}

}  // namespace

// The text is cut just after the first newline: for "#version 300 es\nX" the cut is at 16 and the
// define lands between the two lines. A source without a newline gets one first, or the define
// would join the version line.
std::string withDefine(const std::string& source, const char* name) {
    const size_t eol = source.find('\n');
    const size_t at = eol == std::string::npos ? source.size() : eol + 1;
    std::string out = source.substr(0, at);
    if (eol == std::string::npos) out += '\n';
    out += std::string("#define ") + name + "\n";
    out += source.substr(at);
    return out;
}

GLuint linkProgram(const std::string& vertex, const std::string& fragment, const std::string& name) {
    GLuint v = compile(GL_VERTEX_SHADER, vertex, name);
    // Both stages compile before either is checked, so errors in both reach the log in one run.
    GLuint f = compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!v || !f) {
        if (v) RS_GL(glDeleteShader(v));
        if (f) RS_GL(glDeleteShader(f));
        return 0;
    }
    GLuint p = RS_GL(glCreateProgram());
    RS_GL(glAttachShader(p, v));
    RS_GL(glAttachShader(p, f));
    RS_GL(glLinkProgram(p));
    // A shader still attached is only marked for deletion, so the program keeps what it needs and
    // the shaders go with it.
    RS_GL(glDeleteShader(v));
    RS_GL(glDeleteShader(f));
    GLint ok = 0;
    RS_GL(glGetProgramiv(p, GL_LINK_STATUS, &ok));
    if (!ok) {
        char info[2048] = {};
        RS_GL(glGetProgramInfoLog(p, sizeof info, nullptr, info));
        log::error("shader " + name + " does not link: " + info);
        RS_GL(glDeleteProgram(p));
        return 0;
    }
    return p;
}

GlPrograms::~GlPrograms() {
    // Walks bySource_, which owns the programs; byShader_ may point to the same one several times.
    for (auto& [source, p] : bySource_)
        if (p.program) RS_GL(glDeleteProgram(p.program));
}

GlPrograms::Program& GlPrograms::programFor(const Shader& shader, GlState& state, bool untextured) {
    untextured = untextured && shader.hasUntexturedForm();
    // One id gives two keys: shader 7 uses 14 for its normal form and 15 for the untextured one.
    const uint64_t key = shader.id() * 2 + (untextured ? 1 : 0);
    if (auto known = byShader_.find(key); known != byShader_.end()) return *known->second;
    const std::string fragment = untextured ? withDefine(shader.fragmentSource(), "RS_UNTEXTURED") : shader.fragmentSource();
    // The zero byte keeps the two sources apart in the key. References into an unordered_map
    // survive later insertions, which lets byShader_ hold plain pointers.
    Program& p = bySource_[shader.vertexSource() + '\0' + fragment];
    byShader_[key] = &p;
    if (p.program || p.failed) return p;
    p.program = linkProgram(shader.vertexSource(), fragment, shader.name() + (untextured ? " (untextured)" : ""));
    if (!p.program) {
        p.failed = true;
        return p;
    }
    // A uniform the linked program does not use gives -1, and GL ignores uploads to that location.
    auto loc = [&](const char* n) { return RS_GL(glGetUniformLocation(p.program, n)); };
    p.model = loc("rs_Model");
    p.viewProj = loc("rs_ViewProj");
    p.normalMatrix = loc("rs_NormalMatrix");
    p.cameraPos = loc("rs_CameraPos");
    p.lightDir = loc("rs_LightDir");
    p.lightColor = loc("rs_LightColor");
    p.ambient = loc("rs_Ambient");
    p.time = loc("rs_Time");
    GLint count = 0;
    RS_GL(glGetProgramiv(p.program, GL_ACTIVE_UNIFORMS, &count));
    int unit = 0;
    // glUniform1i below writes to the program in use, so this one must be current first.
    state.useProgram(p.program);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        RS_GL(glGetActiveUniform(p.program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name));
        std::string n(name);
        if (n.rfind("rs_", 0) == 0) continue;
        // GL reports an array as "name[0]"; the property drops the bracket, while the location is
        // still asked for with the reported name.
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        PropertyUniform u{Shader::propertyToId(n), RS_GL(glGetUniformLocation(p.program, name)), type, -1};
        if (type == GL_SAMPLER_2D) {
            u.unit = unit++;
            RS_GL(glUniform1i(u.location, u.unit));
        }
        p.properties.push_back(u);
    }
    return p;
}

}  // namespace rs
