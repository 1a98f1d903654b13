#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/core/DataConvert.h"
#include "game/core/GameData.h"
#include "game/runner/Autoplayer.h"

namespace test {

// The real game headless with the bot finger, started from a saved record, with its database and
// events log in a folder of its own per test.
class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("rs_" + std::string(info->test_suite_name()) + "_" +
                                                        std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        driver.reset();
        engine.reset();
        std::filesystem::remove_all(dir);
    }

    // Installs the game with the test ads set to `ads` ("watch", "fail", "none"), saves `saved` as
    // the player's record, and starts it online with the bot playing.
    void startFrom(const GameData& saved, const std::string& ads) {
        engine = std::make_unique<rs::Engine>();
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        s.ads = ads;
        installGame(*engine, s);
        engine->system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        engine->system<rs::Reachability>().setOverride(true);
        engine->system<Autoplayer>().setPlaying(true);
        startGame(*engine);
        driver = std::make_unique<rs::HeadlessDriver>(*engine);
    }

    std::filesystem::path dir;
    std::unique_ptr<rs::Engine> engine;
    std::unique_ptr<rs::HeadlessDriver> driver;
};

}  // namespace test
