/*
 * Checks the asset registry that the managers' scene fills, and the picture fields that look their
 * image up by name. The first test loads the content, instantiates the managers, ticks once and
 * compares the length of each list with the enum or partner list that indexes it. The second needs
 * no engine: it registers pictures that count how often they are drawn, then reads fields against
 * that registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/services/Services.h"
#include "game/car/CarTypes.h"
#include "game/core/AssetHolder.h"
#include "game/core/GameContent.h"
#include "game/core/ImageByName.h"
#include "game/core/SharedTypes.h"
#include "game/track/ProjectileType.h"

namespace {

// The registry as the shipped managers' scene builds it: a list per index type, each as long as
// the game indexes it, and the catalogue and effects the other managers own.
TEST(AssetHolderRegistry, TheShippedManagersSceneFillsEveryList) {
    rs::Engine e;
    const auto dir = std::filesystem::temp_directory_path() / ("rs_assets_" + std::to_string(::getpid()));
    // The process id in the name keeps two runs at the same time from sharing one settings file.
    // The path is set before the managers are instantiated, so nothing they store lands in the
    // real settings.
    std::filesystem::create_directories(dir);
    e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
    GameContent& content = e.system<GameContent>();
    content.load(GameContent::defaultFolder());
    content.instantiate("Managers");
    e.tick(1.0 / 60);
    ASSERT_TRUE(AssetHolder::ins);
    const AssetHolder& a = *AssetHolder::ins;

    EXPECT_FALSE(a.levelStorageSO.levelList.empty());
    EXPECT_EQ(a.cars.size(), static_cast<size_t>(kCarTypeCount));
    EXPECT_EQ(a.carStartValues.size(), static_cast<size_t>(kCarTypeCount));
    EXPECT_EQ(a.projectileSO.projectiles.size(), static_cast<size_t>(kProjectileTypeCount));
    EXPECT_TRUE(a.cartPartSo) << "the part catalogue";
    EXPECT_EQ(a.cartPartSo.get(), CartPartSO::ins.get());

    ASSERT_EQ(a.sprayColors.size(), static_cast<size_t>(kSprayBottleTypeCount));
    // A set drops duplicates, so two bottles with the same colour would give a size of 2. Alpha is
    // left out of the triples and checked on its own below.
    EXPECT_EQ(std::set<std::vector<float>>({{a.sprayColors[0].r, a.sprayColors[0].g, a.sprayColors[0].b},
                                            {a.sprayColors[1].r, a.sprayColors[1].g, a.sprayColors[1].b},
                                            {a.sprayColors[2].r, a.sprayColors[2].g, a.sprayColors[2].b}})
                  .size(),
              3u)
        << "three bottles, three colours";
    for (const rs::Vec4& c : a.sprayColors) EXPECT_EQ(c.a, 1.0f);

    // The enum's own names give the expected length, so a decal type added without a texture fails
    // here.
    ASSERT_EQ(a.decalTex.size(), enumNames(DecalType{}).size());
    for (const auto& t : a.decalTex) {
        ASSERT_TRUE(t);
        EXPECT_GT(t->width(), 0);
    }
    EXPECT_NE(a.decalTex[0].get(), a.decalTex[1].get());

    ASSERT_TRUE(a.dirtMask && a.dirtMask->image());
    EXPECT_EQ(a.dirtMask->width(), AssetHolder::kDirtMaskSize);
    int clean = 0;
    const rs::Image& mask = *a.dirtMask->image();
    // Counts the pixels whose alpha, channel 3, is below 128. One such pixel anywhere in the mask
    // is enough to fail.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) clean += mask.at(x, y)[3] < 128;
    EXPECT_EQ(clean, 0) << "the car starts dirty all over";
    EXPECT_EQ(a.moneySprites.size(), a.moneyTex.size());
    EXPECT_EQ(a.adsSpirtes.size(), a.adsTex.size());
    std::filesystem::remove_all(dir);
}

// A list of named pictures of which a screen shows one: reading the names draws nothing, showing
// one draws that one once, and a name the registry lacks is a content error.
TEST(ImageByNameField, DrawsOnlyThePictureShownAndReportsUnknownNames) {
    rs::AssetRegistry assets;
    int drawn = 0;
    for (const char* name : {"A", "B"})
        assets.addLazy<rs::Image>(name, [&drawn] {
            // Runs when the registry has to produce the picture, not when it is registered, so
            // drawn counts real draws over both names.
            ++drawn;
            return std::make_shared<rs::Image>(2, 2);
        });
    rs::FieldContext ctx;
    ctx.assets = &assets;
    std::vector<ImageByName> list;
    ASSERT_TRUE(rs::FieldCodec<std::vector<ImageByName>>::read(rs::Json::array({"A", "B"}), list, ctx, rs::JsonPointer()));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(drawn, 0) << "naming a picture does not draw it";
    const rs::Image* b = list[1].get();
    ASSERT_TRUE(b);
    EXPECT_EQ(b, assets.find<rs::Image>("B").get()) << "the registry's picture";
    // The second get() must return the same pointer without another draw; the count of 1 below
    // covers both calls and the registry lookup, and shows that "A" was not drawn.
    EXPECT_EQ(list[1].get(), b);
    EXPECT_EQ(drawn, 1) << "only the picture shown, once";

    ImageByName none;
    // A null value is a valid way to name no picture: the read succeeds and get() gives null.
    EXPECT_TRUE(rs::FieldCodec<ImageByName>::read(rs::Json(), none, ctx, rs::JsonPointer()));
    EXPECT_EQ(none.get(), nullptr);
    ImageByName missing;
    // An unknown name fails at read time, before anyone asks for the picture, and the issue
    // carries the JSON pointer that was passed in. A single issue in ctx also proves that the
    // earlier reads added none.
    EXPECT_FALSE(rs::FieldCodec<ImageByName>::read(rs::Json("C"), missing, ctx, rs::JsonPointer("/sprites/2")));
    ASSERT_EQ(ctx.issues.size(), 1u);
    EXPECT_NE(ctx.issues[0].message.find("\"C\""), std::string::npos) << ctx.issues[0].message;
    EXPECT_EQ(ctx.issues[0].pointer, "/sprites/2");
}

}  // namespace
