#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Shader.h"

namespace rs {

// A shader plus named property values. Reads fall back to the global table, then to the
// shader's defaults, then to zero. Copying a material makes an independent instance.
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // Built-in shader by name ("Lit", "Unlit", ...).
    static std::shared_ptr<Material> create(std::string_view shaderName, const Vec4& color = Vec4(1.0f));

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    std::string name;
    // -1 takes the shader's queue.
    int renderQueueOverride = -1;
    int renderQueue() const { return renderQueueOverride >= 0 ? renderQueueOverride : shader_->renderQueue; }

    void setFloat(int property, float v);
    void setColor(int property, const Vec4& c);
    void setVector(int property, const Vec4& v);
    void setTexture(int property, std::shared_ptr<Texture> t);
    void setMatrix(int property, const Mat4& m);
    void setMatrix(std::string_view property, const Mat4& m) { setMatrix(Shader::propertyToId(property), m); }
    void setFloat(std::string_view property, float v) { setFloat(Shader::propertyToId(property), v); }
    void setColor(std::string_view property, const Vec4& c) { setColor(Shader::propertyToId(property), c); }
    void setVector(std::string_view property, const Vec4& v) { setVector(Shader::propertyToId(property), v); }
    void setTexture(std::string_view property, std::shared_ptr<Texture> t) { setTexture(Shader::propertyToId(property), std::move(t)); }

    float getFloat(int property) const;
    Vec4 getColor(int property) const { return getVector(property); }
    Vec4 getVector(int property) const;
    std::shared_ptr<Texture> getTexture(int property) const;
    float getFloat(std::string_view property) const { return getFloat(Shader::propertyToId(property)); }
    Vec4 getColor(std::string_view property) const { return getVector(Shader::propertyToId(property)); }
    Vec4 getVector(std::string_view property) const { return getVector(Shader::propertyToId(property)); }
    std::shared_ptr<Texture> getTexture(std::string_view property) const { return getTexture(Shader::propertyToId(property)); }

    // Set on this material itself (not a fallback).
    bool hasProperty(int property) const { return findOwn(property) != nullptr; }
    // The value a draw uses: own, global, shader default; null when none is set anywhere.
    const ShaderValue* resolve(int property) const;

    // Common names.
    Vec4 color() const { return getColor(colorId()); }
    void setColor(const Vec4& c) { setColor(colorId(), c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture(mainTexId()); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture(mainTexId(), std::move(t)); }
    static int colorId();
    static int mainTexId();

private:
    const ShaderValue* findOwn(int property) const;
    void set(int property, ShaderValue v);

    std::shared_ptr<Shader> shader_;
    std::vector<std::pair<int, ShaderValue>> values_;
};

}  // namespace rs
