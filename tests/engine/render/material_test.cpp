/*
 * Checks how a material finds its values, when materials and textures are shared and when they are
 * separate instances, and which requests are refused. A read tries the material's own value first,
 * then the shader global, then the shader's default, and ends at zero. Globals belong to Shader
 * and not to a material, so tests that set them affect whatever runs next unless they are cleared.
 * No frame is drawn here.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace rs {
namespace {

class MaterialTest : public ::testing::Test {
protected:
    // Globals outlive the test that sets them. Left in place, they would break checks such as the
    // one that expects _GlobalCarDirt to be set nowhere.
    void TearDown() override { Shader::clearGlobals(); }
};

TEST_F(MaterialTest, PropertyNamesBecomeStableDistinctIds) {
    // One name is the beginning of the other, so a lookup that compared only part of a name would
    // fail here.
    const int color = Shader::propertyToId("GLB_COLOR");
    const int color2 = Shader::propertyToId("GLB_COLOR_2");
    EXPECT_NE(color, color2);
    EXPECT_EQ(Shader::propertyToId("GLB_COLOR"), color);
    EXPECT_EQ(Shader::propertyName(color2), "GLB_COLOR_2");
    // An id that was never handed out gives an empty name, not an error.
    EXPECT_EQ(Shader::propertyName(-1), "");
}

TEST_F(MaterialTest, ReadsFallBackFromOwnValueToGlobalToShaderDefaultToZero) {
    auto m = Material::create("Lit");
    const int dirt = Shader::propertyToId("_GlobalCarDirt");
    EXPECT_EQ(m->getFloat(dirt), 0.0f) << "set nowhere";
    EXPECT_EQ(m->getVector("_MainTex_ST"), Vec4(1, 1, 0, 0)) << "the shader's default";

    Shader::setGlobalFloat(dirt, 0.482f);
    EXPECT_FLOAT_EQ(m->getFloat(dirt), 0.482f);
    // hasProperty looks at the material's own values, so a global does not count.
    EXPECT_FALSE(m->hasProperty(dirt));
    Shader::setGlobalFloat(dirt, -0.024f);
    EXPECT_FLOAT_EQ(m->getFloat(dirt), -0.024f) << "the global is read live, not copied";

    m->setFloat(dirt, 0.1f);
    EXPECT_FLOAT_EQ(m->getFloat(dirt), 0.1f) << "the material's own value wins";
    // Writing to the material leaves the global as it was.
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat(dirt), -0.024f);

    Shader::setGlobalVector(Shader::propertyToId("_MainTex_ST"), {2, 2, 0, 0});
    EXPECT_EQ(m->getVector("_MainTex_ST"), Vec4(2, 2, 0, 0)) << "a global overrides the shader default";
}

TEST_F(MaterialTest, ValuesOfEveryKindAndExplicitNoTexture) {
    auto m = Material::create("Unlit", {1, 0, 0, 1});
    EXPECT_EQ(m->color(), Vec4(1, 0, 0, 1));
    m->setVector("_Emit_color", {1, 0.5f, 0, 1});
    EXPECT_EQ(m->getColor("_Emit_color"), Vec4(1, 0.5f, 0, 1));
    auto tex = std::make_shared<Texture>(std::make_shared<Image>(2, 2));
    m->setTexture("_Decal", tex);
    EXPECT_EQ(m->getTexture("_Decal"), tex);
    Shader::setGlobalTexture(Material::mainTexId(), tex);
    // A null texture is stored as a value of its own. Were it treated as unset, the read would
    // fall through to the global set just above.
    m->setMainTexture(nullptr);
    EXPECT_EQ(m->mainTexture(), nullptr) << "set to no texture, which hides the global";
}

TEST_F(MaterialTest, CopiesAreIndependentInstances) {
    auto shared = Material::create("Lit", {1, 1, 1, 1});
    Material copy(*shared);
    copy.setColor({0, 0, 1, 1});
    EXPECT_EQ(shared->color(), Vec4(1, 1, 1, 1));
    EXPECT_EQ(copy.shader(), shared->shader());
}

TEST_F(MaterialTest, RendererMaterialIsItsOwnInstanceMadeOnce) {
    Engine engine;
    auto shared = Material::create("Lit", {1, 1, 1, 1});
    MeshRenderer& a = engine.createGameObject("A").addComponent<MeshRenderer>(primitives::box(), shared);
    MeshRenderer& b = engine.createGameObject("B").addComponent<MeshRenderer>(primitives::box(), shared);
    auto mine = a.material();
    EXPECT_NE(mine, shared);
    EXPECT_EQ(a.material(), mine) << "the instance is made once";
    mine->setColor({1, 0, 0, 1});
    EXPECT_EQ(b.sharedMaterial()->color(), Vec4(1, 1, 1, 1));
    EXPECT_EQ(shared->color(), Vec4(1, 1, 1, 1));
    // An index past the renderer's materials gives null and does not throw.
    EXPECT_EQ(a.material(3), nullptr);
    a.setSharedMaterial(shared, 0);
    // The replacement instance is also made once and then returned again.
    EXPECT_EQ(a.material(), a.material());
    EXPECT_NE(a.material(), mine) << "a new shared material gets a new instance";
}

TEST(SharedTexture, OnePicturesTextureIsSharedWhileHeldAndMadeAnewAfter) {
    auto picture = std::make_shared<Image>(2, 2);
    auto other = std::make_shared<Image>(2, 2);
    EXPECT_EQ(Texture::of(nullptr), nullptr) << "no picture, no texture";
    std::shared_ptr<Texture> first = Texture::of(picture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->image(), picture);
    EXPECT_EQ(Texture::of(picture), first) << "a second user of the picture gets the same texture";
    EXPECT_NE(Texture::of(other), first) << "another picture has its own";
    const uint64_t firstId = first->id();
    // Drops the last owner. Had the lookup itself held the texture, the next request would return
    // the same one.
    first.reset();
    std::shared_ptr<Texture> again = Texture::of(picture);
    // Ids are compared instead of pointers because the new texture may be allocated at the address
    // of the old one.
    EXPECT_NE(again->id(), firstId) << "once nobody holds it, the next ask makes a new one";
    EXPECT_EQ(again->image(), picture);
}

TEST_F(MaterialTest, UnknownBuiltinShaderIsAnError) {
    EXPECT_THROW(Material::create("NoSuchShader"), std::invalid_argument);
    EXPECT_THROW(Material(nullptr), std::invalid_argument);
    for (const char* name : {"Lit", "Unlit", "Transparent", "Sprite", "Text"}) EXPECT_NE(Shader::find(name), nullptr) << name;
    EXPECT_GE(Shader::find("Transparent")->renderQueue, kTransparentQueue);
}

}  // namespace
}  // namespace rs
