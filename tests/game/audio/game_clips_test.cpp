#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/audio/GameClips.h"
#include "game/audio/SoundTypes.h"

namespace {

// Every clip made, as a player who hears them all would have them.
const AudioClipSO& clips() {
    static const AudioClipSO so = [] {
        AudioClipSO all = BuildAudioClips();
        for (const auto* list : {&all.soundDatas, &all.musicDatas})
            for (const auto& c : *list) c->prepare();
        return all;
    }();
    return so;
}

TEST(GameClips, OneNamedAudibleClipPerSoundType) {
    const char* names[] = {"CLickButton", "BadStuff",      "UnlockFurniture", "Win",        "CollectMoney",
                           "GetKey",      "GoodStuff",     "HammerHit",       "HitHumanOnRoad", "JumpPad",
                           "FloatingMoney", "PickItem",    "SoloLose",        "AttachItem", "BlingBling",
                           "FireWorkShopee", "GradingPOP", "FireWork",        "WallBreak",  "GunFire",
                           "Tadaaaaaa",   "Dj",            "Watergate"};
    const auto& list = clips().soundDatas;
    ASSERT_EQ(list.size(), static_cast<size_t>(kSoundTypeCount));
    for (int i = 0; i < kSoundTypeCount; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(list[i]);
        EXPECT_EQ(list[i]->name(), names[i]);
        const auto s = list[i]->toFloat();
        ASSERT_FALSE(s.empty());
        float peak = 0.0f;
        for (float x : s) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        // No click where an effect starts or stops.
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LT(std::abs(s.back()), 0.01f);
        EXPECT_LT(list[i]->length(), 9.0) << "no effect outlasts the music duck it may sit under";
    }
}

TEST(GameClips, EffectsFitWhereThePlayerHearsThem) {
    const auto& list = clips().soundDatas;
    auto length = [&](SoundType t) { return list[static_cast<size_t>(t)]->length(); };
    // Repeated many times a second while money counts up, and on every button.
    EXPECT_LT(length(SoundType::FloatingMoney), 0.15);
    EXPECT_LT(length(SoundType::CLickButton), 0.15);
    EXPECT_LT(length(SoundType::GradingPOP), 0.3);
    // The emoji ending's own music, under which the background music is ducked for nine seconds.
    EXPECT_GT(length(SoundType::Dj), 8.0);
    for (int i = 0; i < kSoundTypeCount; ++i) {
        if (static_cast<SoundType>(i) == SoundType::Dj) continue;
        EXPECT_LT(list[i]->length(), 2.5) << list[i]->name();
    }
}

TEST(GameClips, EveryClipIsItsOwn) {
    std::vector<const rs::AudioClip*> all;
    for (const auto& c : clips().soundDatas) all.push_back(c.get());
    for (const auto& c : clips().musicDatas) all.push_back(c.get());
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b) {
            const auto x = all[a]->pcm(), y = all[b]->pcm();
            const bool same = x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
            EXPECT_FALSE(same) << all[a]->name() << " and " << all[b]->name();
        }
}

TEST(GameClips, MusicLoopsJoinWithoutAJump) {
    const auto& list = clips().musicDatas;
    ASSERT_EQ(list.size(), static_cast<size_t>(kMusicTypeCount));
    EXPECT_EQ(list[0]->name(), "BGM_Gameplay");
    EXPECT_EQ(list[1]->name(), "BGM_House");
    for (const auto& clip : list) {
        SCOPED_TRACE(clip->name());
        const auto s = clip->toFloat();
        const size_t n = s.size();
        EXPECT_GT(clip->length(), 12.0) << "several bars, so it does not tire";
        // Played round, the step from the last sample to the first is no bigger than the steps
        // around it: a note cut off at the end, or missing its tail at the start, would stand out.
        auto step = [&](size_t i) { return std::abs(s[(i + 1) % n] - s[i % n]); };
        float around = 0.0f;
        for (size_t k = 1; k <= 100; ++k) around = std::max({around, step(n - 1 - k), step(n - 1 + k)});
        EXPECT_LE(step(n - 1), 2.0f * around + 1e-4f);
        EXPECT_LT(step(n - 1), 0.05f);
        float peak = 0.0f;
        for (float x : s) peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
    }
}

}  // namespace
