#include "engine/render/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace rs {
namespace {

constexpr int kImageCacheFrames = 120;  // overlay images unused this long are freed

GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error("shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const std::string& vs, const std::string& fs, const std::string& name) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log::error("shader " + name + " does not link: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 rs_PixelToClip;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * rs_PixelToClip - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D rs_Texture;
out vec4 fragColor;
void main() {
    fragColor = texture(rs_Texture, v_uv) * v_color;
}
)";

// A full-target triangle; t is 1 at the top row of the target and 0 at the bottom.
const char* kSkyVertex = R"(#version 300 es
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_t = (1.0 - p.y) * 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in float v_t;
uniform vec4 rs_SkyTop;
uniform vec4 rs_SkyBottom;
out vec4 fragColor;
void main() {
    fragColor = mix(rs_SkyBottom, rs_SkyTop, clamp(v_t, 0.0, 1.0));
}
)";

struct OverlayVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
};

}  // namespace

struct GlDevice::Impl {
    struct PropertyUniform {
        int property;
        GLint location;
        GLenum type;
        int unit;  // samplers only
    };
    struct Program {
        GLuint program = 0;
        bool failed = false;
        GLint model = -1, viewProj = -1, normalMatrix = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1,
              time = -1;
        std::vector<PropertyUniform> properties;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        size_t vertexCapacity = 0, indexCapacity = 0;
    };
    struct GpuTexture {
        GLuint texture = 0;
        uint64_t version = ~0ull;
        const Image* image = nullptr;
        const uint8_t* data = nullptr;
        int width = 0, height = 0;
        TextureFilter filter = TextureFilter::Linear;
        TextureWrap wrap = TextureWrap::Clamp;
        long long lastUsed = 0;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct PendingReadback {
        std::shared_ptr<ReadbackRequest> request;
        GLuint pbo = 0;
        GLsync fence = nullptr;
        int width = 0, height = 0;
    };

    std::unordered_map<uint64_t, Program> programs;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;  // image textures by Texture id
    std::unordered_map<uint64_t, Target> targets;       // render textures by Texture id
    std::unordered_map<const Image*, GpuTexture> overlayImages;
    std::vector<PendingReadback> readbacks;
    Target frame;
    GLuint white = 0;
    GLuint overlayProgram = 0, overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    GLint overlayPixelToClip = -1, overlayTexture = -1;
    size_t overlayCapacity = 0;
    GLuint skyProgram = 0, skyVao = 0;
    GLint skyTop = -1, skyBottom = -1;
    long long frameIndex = 0;

    // The pass being drawn.
    RenderPass pass;
    Mat4 viewProj{1.0f};
    int passWidth = 0, passHeight = 0;

    // Fixed-function state as last set, to skip redundant calls.
    GLuint currentProgram = ~0u;
    int blend = -1, cull = -1, depthTest = -1, depthWrite = -1;

    void setTargetStorage(Target& t, int width, int height, bool depth) {
        if (!t.fbo) glGenFramebuffers(1, &t.fbo);
        if (!t.color) glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (depth) {
            if (!t.depth) glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::error("render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
        t.width = width;
        t.height = height;
    }

    static void freeTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = Target();
    }

    Target& targetFor(RenderTexture& rt) {
        Target& t = targets[rt.id()];
        if (t.width != rt.width() || t.height != rt.height()) setTargetStorage(t, rt.width(), rt.height(), rt.hasDepth());
        if (const Image* up = rt.pendingUpload()) {
            if (up->width == rt.width() && up->height == rt.height()) {
                glBindTexture(GL_TEXTURE_2D, t.color);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, up->width, up->height, GL_RGBA, GL_UNSIGNED_BYTE, up->pixels.data());
            } else {
                log::warning("render texture upload of the wrong size ignored");
            }
            rt.clearPendingUpload();
        }
        return t;
    }

    Program& programFor(const Shader& shader) {
        Program& p = programs[shader.id()];
        if (p.program || p.failed) return p;
        p.program = link(shader.vertexSource(), shader.fragmentSource(), shader.name());
        if (!p.program) {
            p.failed = true;
            return p;
        }
        auto loc = [&](const char* n) { return glGetUniformLocation(p.program, n); };
        p.model = loc("rs_Model");
        p.viewProj = loc("rs_ViewProj");
        p.normalMatrix = loc("rs_NormalMatrix");
        p.cameraPos = loc("rs_CameraPos");
        p.lightDir = loc("rs_LightDir");
        p.lightColor = loc("rs_LightColor");
        p.ambient = loc("rs_Ambient");
        p.time = loc("rs_Time");
        GLint count = 0;
        glGetProgramiv(p.program, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        glUseProgram(p.program);
        currentProgram = p.program;
        for (GLint i = 0; i < count; ++i) {
            char name[256] = {};
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
            std::string n(name);
            if (n.rfind("rs_", 0) == 0) continue;
            if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
            PropertyUniform u{Shader::propertyToId(n), glGetUniformLocation(p.program, name), type, -1};
            if (type == GL_SAMPLER_2D) {
                u.unit = unit++;
                glUniform1i(u.location, u.unit);
            }
            p.properties.push_back(u);
        }
        return p;
    }

    GpuMesh& meshFor(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.id()];
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const GLsizei stride = sizeof(Vertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        }
        if (g.version != mesh.version()) {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const size_t vbytes = mesh.vertices.size() * sizeof(Vertex);
            const size_t ibytes = mesh.indices.size() * sizeof(uint32_t);
            // Meshes that change (trails, particles) keep their buffers and only refill them.
            if (vbytes > g.vertexCapacity) {
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data(),
                             g.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
                g.vertexCapacity = vbytes;
            } else if (vbytes) {
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data());
            }
            if (ibytes > g.indexCapacity) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.indices.data(),
                             g.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
                g.indexCapacity = ibytes;
            } else if (ibytes) {
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.indices.data());
            }
            g.version = mesh.version();
        }
        return g;
    }

    static void applySampling(TextureFilter filter, TextureWrap wrap) {
        const GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    }

    // Uploads when the image is new, changed or replaced; binds it to the active unit.
    void bindImage(GpuTexture& g, const Image& image, TextureFilter filter, TextureWrap wrap) {
        g.lastUsed = frameIndex;
        const bool changed = g.version != image.version || g.image != &image || g.data != image.pixels.data() ||
                             g.width != image.width || g.height != image.height;
        if (!g.texture) glGenTextures(1, &g.texture);
        glBindTexture(GL_TEXTURE_2D, g.texture);
        if (changed) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (g.width == image.width && g.height == image.height)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             image.pixels.data());
            g.version = image.version;
            g.image = &image;
            g.data = image.pixels.data();
            g.width = image.width;
            g.height = image.height;
            applySampling(filter, wrap);
            g.filter = filter;
            g.wrap = wrap;
        } else if (g.filter != filter || g.wrap != wrap) {
            applySampling(filter, wrap);
            g.filter = filter;
            g.wrap = wrap;
        }
    }

    void bindTexture(const Texture* texture) {
        if (!texture) {
            glBindTexture(GL_TEXTURE_2D, white);
            return;
        }
        if (texture->isRenderTexture()) {
            auto& rt = const_cast<RenderTexture&>(static_cast<const RenderTexture&>(*texture));
            glBindTexture(GL_TEXTURE_2D, targetFor(rt).color);
            return;
        }
        const Image* image = texture->image().get();
        if (!image || image->width <= 0 || image->height <= 0 ||
            image->pixels.size() < static_cast<size_t>(image->width) * image->height * 4) {
            glBindTexture(GL_TEXTURE_2D, white);
            return;
        }
        bindImage(textures[texture->id()], *image, texture->filter, texture->wrap);
    }

    void setBlend(BlendMode mode) {
        if (blend == static_cast<int>(mode)) return;
        blend = static_cast<int>(mode);
        switch (mode) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Multiply:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO);
                break;
        }
    }
    void setCull(CullMode mode) {
        if (cull == static_cast<int>(mode)) return;
        cull = static_cast<int>(mode);
        if (mode == CullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    void setDepth(bool test, bool write) {
        if (depthTest != static_cast<int>(test)) {
            depthTest = test;
            if (test)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
        }
        if (depthWrite != static_cast<int>(write)) {
            depthWrite = write;
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }
    void useProgram(GLuint p) {
        if (currentProgram == p) return;
        currentProgram = p;
        glUseProgram(p);
    }
    void forgetState() {
        currentProgram = ~0u;
        blend = cull = depthTest = depthWrite = -1;
    }

    static void readInto(int width, int height, Image& out) {
        out = Image(width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
        out.touch();
    }
};

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()) {
    Mesh::trackReleases(true);
    Texture::trackReleases(true);
    Impl& d = *impl_;
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    Impl::applySampling(TextureFilter::Nearest, TextureWrap::Repeat);

    d.overlayProgram = link(kOverlayVertex, kOverlayFragment, "overlay");
    d.overlayPixelToClip = glGetUniformLocation(d.overlayProgram, "rs_PixelToClip");
    d.overlayTexture = glGetUniformLocation(d.overlayProgram, "rs_Texture");
    glGenVertexArrays(1, &d.overlayVao);
    glGenBuffers(1, &d.overlayVbo);
    glGenBuffers(1, &d.overlayIbo);
    glBindVertexArray(d.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.overlayIbo);
    const GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));

    d.skyProgram = link(kSkyVertex, kSkyFragment, "sky");
    d.skyTop = glGetUniformLocation(d.skyProgram, "rs_SkyTop");
    d.skyBottom = glGetUniformLocation(d.skyProgram, "rs_SkyBottom");
    glGenVertexArrays(1, &d.skyVao);
    glBindVertexArray(0);
    if (!d.overlayProgram || !d.skyProgram) log::error("the renderer's own shaders do not compile on this context");
}

GlDevice::~GlDevice() {
    Impl& d = *impl_;
    for (auto& [id, p] : d.programs)
        if (p.program) glDeleteProgram(p.program);
    for (auto& [id, m] : d.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : d.textures) glDeleteTextures(1, &t.texture);
    for (auto& [id, t] : d.overlayImages) glDeleteTextures(1, &t.texture);
    for (auto& [id, t] : d.targets) Impl::freeTarget(t);
    for (auto& r : d.readbacks) {
        glDeleteBuffers(1, &r.pbo);
        glDeleteSync(r.fence);
        r.request->fail();
    }
    Impl::freeTarget(d.frame);
    glDeleteTextures(1, &d.white);
    glDeleteProgram(d.overlayProgram);
    glDeleteVertexArrays(1, &d.overlayVao);
    glDeleteBuffers(1, &d.overlayVbo);
    glDeleteBuffers(1, &d.overlayIbo);
    glDeleteProgram(d.skyProgram);
    glDeleteVertexArrays(1, &d.skyVao);
    Mesh::trackReleases(false);
    Texture::trackReleases(false);
}

std::string GlDevice::describe() const {
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

void GlDevice::beginFrame(int width, int height) {
    Impl& d = *impl_;
    ++d.frameIndex;
    stats_.reset();
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (d.frame.width != width || d.frame.height != height) d.setTargetStorage(d.frame, width, height, true);
    frameWidth_ = width;
    frameHeight_ = height;
    d.forgetState();
    for (auto it = d.overlayImages.begin(); it != d.overlayImages.end();) {
        if (d.frameIndex - it->second.lastUsed > kImageCacheFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = d.overlayImages.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDevice::beginPass(const RenderPass& pass) {
    Impl& d = *impl_;
    ++stats_.passes;
    d.pass = pass;
    Impl::Target& t = pass.target ? d.targetFor(*pass.target) : d.frame;
    if (pass.target) pass.target->drawnThisFrame = true;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
    glDisable(GL_SCISSOR_TEST);
    d.passWidth = t.width;
    d.passHeight = t.height;
    // Targets store their top row first, so clip space is turned upside down on the way in;
    // that also reverses the winding, which keeps counter-clockwise as the front.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, -1, 1));
    d.viewProj = flip * pass.projection * pass.view;
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    d.depthWrite = 1;
    switch (pass.clear) {
        case RenderPass::Clear::Color:
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case RenderPass::Clear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            d.setDepth(false, false);
            d.setBlend(BlendMode::Opaque);
            d.setCull(CullMode::None);
            d.useProgram(d.skyProgram);
            glUniform4fv(d.skyTop, 1, &pass.skyTop[0]);
            glUniform4fv(d.skyBottom, 1, &pass.skyBottom[0]);
            glBindVertexArray(d.skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            break;
        case RenderPass::Clear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case RenderPass::Clear::Nothing:
            break;
    }
}

void GlDevice::drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) {
    Impl& d = *impl_;
    const Mesh::Submesh range = mesh.submesh(submesh);
    if (range.indexCount == 0 || mesh.vertices.empty()) return;
    const Shader& shader = *material.shader();
    Impl::Program& p = d.programFor(shader);
    if (p.failed) return;
    d.useProgram(p.program);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &d.viewProj[0][0]);
    if (p.normalMatrix >= 0) {
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &n[0][0]);
    }
    if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, &d.pass.cameraPosition[0]);
    if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, &d.pass.lightDirection[0]);
    if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, &d.pass.lightColor[0]);
    if (p.ambient >= 0) glUniform3fv(p.ambient, 1, &d.pass.ambient[0]);
    if (p.time >= 0) glUniform1f(p.time, d.pass.time);
    for (const Impl::PropertyUniform& u : p.properties) {
        const ShaderValue* v = material.resolve(u.property);
        if (u.type == GL_SAMPLER_2D) {
            glActiveTexture(GL_TEXTURE0 + u.unit);
            d.bindTexture(v ? v->texture.get() : nullptr);
            continue;
        }
        const Vec4 value = v ? v->value : Vec4(0.0f);
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, value.x); break;
            case GL_FLOAT_VEC2: glUniform2fv(u.location, 1, &value[0]); break;
            case GL_FLOAT_VEC3: glUniform3fv(u.location, 1, &value[0]); break;
            case GL_FLOAT_VEC4: glUniform4fv(u.location, 1, &value[0]); break;
            case GL_INT: glUniform1i(u.location, static_cast<GLint>(value.x)); break;
            default: break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    d.setBlend(shader.blend);
    d.setCull(shader.cull);
    d.setDepth(shader.depthTest, shader.depthWrite);
    Impl::GpuMesh& g = d.meshFor(mesh);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.firstIndex) * sizeof(uint32_t)));
    ++stats_.draws;
    stats_.triangles += static_cast<int>(range.indexCount / 3);
}

void GlDevice::drawOverlay(const DrawList2D& list, float scale) {
    Impl& d = *impl_;
    if (list.quads.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, d.frame.fbo);
    glViewport(0, 0, d.frame.width, d.frame.height);
    std::vector<OverlayVertex> vertices;
    vertices.reserve(list.quads.size() * 4);
    for (const Quad2D& q : list.quads)
        for (int i = 0; i < 4; ++i) vertices.push_back({q.corners[i], q.uv[i], q.color});
    const size_t quads = list.quads.size();
    glBindVertexArray(d.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
    if (quads > d.overlayCapacity) {
        std::vector<uint32_t> indices;
        indices.reserve(quads * 6);
        for (uint32_t i = 0; i < quads; ++i) {
            const uint32_t b = i * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_DYNAMIC_DRAW);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(OverlayVertex)), nullptr, GL_STREAM_DRAW);
        d.overlayCapacity = quads;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)), vertices.data());

    d.useProgram(d.overlayProgram);
    glUniform2f(d.overlayPixelToClip, 2.0f * scale / d.frame.width, 2.0f * scale / d.frame.height);
    glUniform1i(d.overlayTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    d.setBlend(BlendMode::Alpha);
    d.setCull(CullMode::None);
    d.setDepth(false, false);

    // Consecutive quads with the same picture and clipping go in one draw.
    size_t start = 0;
    while (start < quads) {
        const Quad2D& first = list.quads[start];
        size_t end = start + 1;
        while (end < quads) {
            const Quad2D& q = list.quads[end];
            if (q.image != first.image || q.clip != first.clip || (q.clip && q.clipRect != first.clipRect)) break;
            ++end;
        }
        if (first.clip) {
            glEnable(GL_SCISSOR_TEST);
            const Vec4 r = first.clipRect * scale;
            glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), std::max(static_cast<GLsizei>(r.z), 0),
                      std::max(static_cast<GLsizei>(r.w), 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const Image* image = first.image;
        if (image && image->width > 0 && image->height > 0 &&
            image->pixels.size() >= static_cast<size_t>(image->width) * image->height * 4)
            d.bindImage(d.overlayImages[image], *image, TextureFilter::Linear, TextureWrap::Clamp);
        else
            glBindTexture(GL_TEXTURE_2D, d.white);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    stats_.quads2D += static_cast<int>(quads);
}

void GlDevice::endFrame() {
    glBindVertexArray(0);
    glFlush();
}

bool GlDevice::readPixels(const RenderTexture* target, Image& out) {
    Impl& d = *impl_;
    Impl::Target& t = target ? d.targetFor(const_cast<RenderTexture&>(*target)) : d.frame;
    if (!t.fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    Impl::readInto(t.width, t.height, out);
    return glGetError() == GL_NO_ERROR;
}

std::shared_ptr<ReadbackRequest> GlDevice::requestReadback(const RenderTexture& target) {
    Impl& d = *impl_;
    auto request = std::make_shared<ReadbackRequest>();
    Impl::Target& t = d.targetFor(const_cast<RenderTexture&>(target));
    Impl::PendingReadback r{request, 0, nullptr, t.width, t.height};
    glGenBuffers(1, &r.pbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.pbo);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(t.width) * t.height * 4, nullptr, GL_STREAM_READ);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    d.readbacks.push_back(r);
    return request;
}

void GlDevice::pollReadbacks() {
    Impl& d = *impl_;
    for (auto it = d.readbacks.begin(); it != d.readbacks.end();) {
        const GLenum state = glClientWaitSync(it->fence, 0, 0);
        if (state == GL_TIMEOUT_EXPIRED) {
            ++it;
            continue;
        }
        if (state == GL_WAIT_FAILED) {
            it->request->fail();
        } else {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, it->pbo);
            const size_t bytes = static_cast<size_t>(it->width) * it->height * 4;
            const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
            if (mapped) {
                Image image(it->width, it->height);
                std::memcpy(image.pixels.data(), mapped, bytes);
                glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
                image.touch();
                it->request->finish(std::move(image));
            } else {
                it->request->fail();
            }
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        }
        glDeleteSync(it->fence);
        glDeleteBuffers(1, &it->pbo);
        it = d.readbacks.erase(it);
    }
}

void GlDevice::release(const std::vector<uint64_t>& meshIds, const std::vector<uint64_t>& textureIds) {
    Impl& d = *impl_;
    for (uint64_t id : meshIds) {
        auto it = d.meshes.find(id);
        if (it == d.meshes.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        d.meshes.erase(it);
    }
    for (uint64_t id : textureIds) {
        if (auto it = d.textures.find(id); it != d.textures.end()) {
            glDeleteTextures(1, &it->second.texture);
            d.textures.erase(it);
        }
        if (auto it = d.targets.find(id); it != d.targets.end()) {
            Impl::freeTarget(it->second);
            d.targets.erase(it);
        }
    }
}

Vec4 GlDevice::letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return Vec4(0.0f);
    const float scale = std::min(static_cast<float>(windowWidth) / frameWidth, static_cast<float>(windowHeight) / frameHeight);
    const float w = frameWidth * scale, h = frameHeight * scale;
    return {(windowWidth - w) * 0.5f, (windowHeight - h) * 0.5f, w, h};
}

void GlDevice::present(int windowWidth, int windowHeight) {
    Impl& d = *impl_;
    if (!d.frame.fbo) return;
    const Vec4 box = letterbox(d.frame.width, d.frame.height, windowWidth, windowHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frame.fbo);
    // The window's rows run bottom to top, the frame's top to bottom: swap the y ends.
    const GLint x0 = static_cast<GLint>(box.x), x1 = static_cast<GLint>(box.x + box.z);
    const GLint yTop = windowHeight - static_cast<GLint>(box.y), yBottom = windowHeight - static_cast<GLint>(box.y + box.w);
    glBlitFramebuffer(0, 0, d.frame.width, d.frame.height, x0, yTop, x1, yBottom, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace rs
