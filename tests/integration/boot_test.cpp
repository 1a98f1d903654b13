/*
 * Boots the installed game without a display and checks what a launch leaves behind: live
 * managers, a settings database, a JSON-lines event log and the stamp file of the content check.
 * The launching tests go through installGame, then startGame, then a HeadlessDriver that steps
 * frames; reachability is set between the first two where the network matters. Tests that need
 * broken content copy the shipped folder into the test's own directory and edit the copy. Content
 * errors are read either from GameContent alone or as an exception thrown out of the start or the
 * first frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/content/ContentError.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/car/CartPartSO.h"
#include "game/core/GameContent.h"
#include "game/core/CanvasInet.h"
#include "game/core/CanvasLoading.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/runner/PlayerCon.h"

namespace {

using Json = nlohmann::ordered_json;

// A first launch of the real game, headless, with its own stored settings and events log.
class Boot : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs and different tests in
        // separate folders, so no test reads another's database or stamp.
        dir = std::filesystem::temp_directory_path() /
              ("rs_boot_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run could hold a saved game or a
        // stamp; it is cleared before the new one is made.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Launches within one test share prefs.db but can name different event logs. That lets a
    // second launch find the first one's save while its events are still counted separately.
    GameSettings settings(const std::string& events) {
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / events).string();
        s.ads = "none";  // no finger here closes the launch's app-open ad
        return s;
    }
    // Returns the event names in the order they were written. Each line is parsed on its own, so a
    // malformed line throws and fails the test; lines without an "event" key are passed over, and
    // a log that cannot be opened gives an empty list.
    std::vector<std::string> events(const std::string& name) {
        std::vector<std::string> out;
        std::ifstream in(dir / name);
        for (std::string line; std::getline(in, line);) {
            const Json j = Json::parse(line);
            if (j.contains("event")) out.push_back(j["event"]);
        }
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(Boot, FirstLaunchLoadsIntoGameplayAndSavesANewGameAtQuit) {
    {
        // The inner scope ends the driver and the engine before the log and the database are read
        // below, so both are examined as the finished run left them.
        rs::Engine e;
        installGame(e, settings("first.jsonl"));
        // Set before startGame so that the boot finds a network whatever connection the test
        // machine has; otherwise the offline screen could hold the loading bar.
        e.system<rs::Reachability>().setOverride(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        // The limit is 1200 frames. The loop ends as soon as PlayerCon::ins is set, and the
        // assertion after it tells success from running out of frames.
        driver.runUntil([] { return static_cast<bool>(PlayerCon::ins); }, 60 * 20);
        ASSERT_TRUE(PlayerCon::ins) << "the gameplay scene started";
        EXPECT_EQ(e.findObjectOfType<CanvasLoading>(true), nullptr) << "the boot scene is gone";
        EXPECT_TRUE(DataManager::ins && GrandManager::ins && UIManager::ins) << "the managers survived";
        EXPECT_TRUE(CartPartSO::ins) << "the part catalogue lives for the whole run";
        EXPECT_GT(e.time().time, 5.0) << "the bar takes a little over five seconds to fill";
        driver.runFrames(10);
    }
    const auto first = events("first.jsonl");
    // Fatal, because first[0] is read next and would be out of bounds on an empty log.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "start_loading");
    EXPECT_EQ(std::count(first.begin(), first.end(), "end_loading"), 1);

    rs::Prefs prefs(dir / "prefs.db");
    // Json here is ordered_json, which keeps keys in the order of the text. With the plain json
    // type begin() would give the alphabetically first key, and the check on "dataKey" being
    // written first would mean nothing.
    const Json record = Json::parse(prefs.getString("Data"));
    EXPECT_EQ(record.begin().key(), "dataKey");
    EXPECT_EQ(record["dataKey"], 10320232);
    EXPECT_EQ(record["level"], 0);

    {
        rs::Engine e;
        installGame(e, settings("second.jsonl"));
        e.system<rs::Reachability>().setOverride(true);
        startGame(e);
        // Eight seconds go past the five or so that the bar needs, so the second launch has time
        // to finish loading. It opens the prefs.db the first run saved, and a launch with a save
        // must log neither loading event.
        rs::HeadlessDriver(e).runSeconds(8);
    }
    const auto second = events("second.jsonl");
    EXPECT_EQ(std::count(second.begin(), second.end(), "start_loading"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), "end_loading"), 0);
}

TEST_F(Boot, OfflineStartWaitsBehindTheOfflineScreenUntilTheNetworkReturns) {
    rs::Engine e;
    GameSettings s = settings("offline.jsonl");
    // Chosen in the settings rather than after the start, so the game is offline from its first
    // frame.
    s.offline = true;
    installGame(e, s);
    startGame(e);
    rs::HeadlessDriver driver(e);
    driver.advance(60 * 3);
    CanvasLoading* loading = e.findObjectOfType<CanvasLoading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(e.time().timeScale, 0.0);
    EXPECT_TRUE(UIManager::ins->IsUICanvasOpened<CanvasInet>());
    // The bar's value is taken after 180 frames and compared exactly after 600 more. Exact
    // equality is right for the float because nothing may be added to it while the time scale is
    // 0.
    const float bar = loading->i;
    driver.advance(60 * 10);
    EXPECT_EQ(loading->i, bar) << "the bar stands still while offline";
    EXPECT_FALSE(PlayerCon::ins);

    // The forced-offline state is lifted and the network is then forced on, so the recovery does
    // not depend on the machine's own connection. The same running game must go on by itself from
    // here, without another startGame.
    e.system<rs::Reachability>().setForcedOffline(false);
    e.system<rs::Reachability>().setOverride(true);
    driver.runUntil([] { return static_cast<bool>(PlayerCon::ins); }, 60 * 20);
    EXPECT_TRUE(PlayerCon::ins);
    EXPECT_EQ(e.time().timeScale, 1.0);
    EXPECT_FALSE(UIManager::ins->IsUICanvasOpened<CanvasInet>());
}

// What the player sees at a first boot offline: the offline screen over the standing loading bar.
TEST_F(Boot, AFirstBootOfflineShowsTheOfflineScreenOnTopOfEverything) {
    rs::Engine e;
    GameSettings s = settings("offline.jsonl");
    s.offline = true;
    installGame(e, s);
    startGame(e);
    rs::HeadlessDriver driver(e);
    driver.advance(60 * 3);
    CanvasLoading* loading = e.findObjectOfType<CanvasLoading>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(UIManager::ins->IsUICanvasOpened<CanvasInet>());
    CanvasInet* offline = e.findObjectOfType<CanvasInet>();
    ASSERT_NE(offline, nullptr);

    const std::vector<rs::Canvas*> order = e.system<rs::UiSystem>().canvasesInDrawOrder();
    ASSERT_FALSE(order.empty());
    // Canvases come in draw order, so the last one covers the others. Comparing the addresses of
    // the game objects ties that canvas to the very object CanvasInet sits on.
    EXPECT_EQ(&order.back()->gameObject(), &offline->gameObject()) << "the last canvas drawn is the offline screen";
    bool loadingDrawn = false;
    // The canvas may sit above or below the CanvasLoading object in the hierarchy, so parentage is
    // tested in both directions. One match anywhere in the draw order is enough.
    for (rs::Canvas* c : order) loadingDrawn = loadingDrawn || c->transform().isChildOf(loading->transform()) ||
                                               loading->transform().isChildOf(c->transform());
    EXPECT_TRUE(loadingDrawn) << "the loading bar is still there, underneath";

    // A tap anywhere lands on the offline screen, not on the loading bar beneath it.
    const rs::Screen& screen = e.system<rs::Screen>();
    // The centre and two opposite corners, 20 pixels in from the edges. On a 720 by 1280 screen
    // these are (360, 640), (20, 20) and (700, 1260), so an offline screen that failed to stretch
    // over the whole display would be caught at a corner.
    for (const rs::Vec2 p : {rs::Vec2{screen.width() / 2.0f, screen.height() / 2.0f}, rs::Vec2{20, 20},
                             rs::Vec2{screen.width() - 20.0f, screen.height() - 20.0f}}) {
        rs::GameObject* hit = e.system<rs::UiSystem>().raycast(p);
        ASSERT_NE(hit, nullptr) << p.x << "," << p.y;
        EXPECT_TRUE(hit->transform().isChildOf(offline->transform()) || hit == &offline->gameObject())
            << hit->name() << " at " << p.x << "," << p.y;
    }
}

TEST_F(Boot, BrokenContentStopsWithTheFileAndField) {
    // The edit is made on a copy, which leaves the shipped content untouched for the other tests
    // and goes away with the test's folder.
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(GameContent::defaultFolder(), content, std::filesystem::copy_options::recursive);
    Json boot = Json::parse(std::ifstream(content / "scenes" / "Boot.json"));
    boot["children"][0]["components"][0]["fields"]["isDontDesTroyOnLoad"] = "yes";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the check opens it.
    std::ofstream(content / "scenes" / "Boot.json") << boot.dump(1);
    // This form of the check returns its issues instead of throwing, and needs no engine. The
    // pointer of an issue is a path inside the JSON document, so it must contain the name of the
    // spoiled field.
    const auto issues = GameContent::check(content);
    ASSERT_FALSE(issues.empty());
    EXPECT_NE(issues[0].file.find("Boot.json"), std::string::npos);
    EXPECT_NE(issues[0].pointer.find("isDontDesTroyOnLoad"), std::string::npos);
}

}  // namespace

namespace {

// The boot's check of every template is skipped only for content exactly as it was when it passed:
// the stamp is keyed by every file's name, size and time.
TEST_F(Boot, TheContentCheckRunsAgainWhenAnyByteOfTheContentChanged) {
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(GameContent::defaultFolder(), content, std::filesystem::copy_options::recursive);
    const std::filesystem::path stamp = dir / "prefs.db.content-check";
    // Each call stands for a separate launch: a new engine and a new GameContent, with nothing but
    // the content folder and the stamp file carried over. A refusal comes out as an exception from
    // load or awaitCheck.
    auto load = [&] {
        rs::Engine engine;
        GameContent c(engine);
        c.load(content, stamp);
        c.awaitCheck();
    };
    ASSERT_NO_THROW(load());
    // The stamp has to exist before the edit below, or the later load would run the check simply
    // for want of one and prove nothing about how the stamp is matched.
    ASSERT_TRUE(std::filesystem::exists(stamp));

    // Broken without a change of size or time: the stamp is keyed by the bytes, so the check runs
    // and refuses it with its file and field.
    const std::filesystem::path level = content / "levels" / "Level_1.json";
    // Remembered before the write, which would move it to the present, and put back once the
    // stream has closed.
    const auto time = std::filesystem::last_write_time(level);
    std::string text;
    {
        std::ifstream in(level);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Both strings are 18 characters long, since false and 12345 have five each. The replacement
    // therefore keeps the file's size while putting a number where the field held a boolean.
    const std::string good = "\"isSellCar\": false", bad = "\"isSellCar\": 12345";
    ASSERT_NE(text.find(good), std::string::npos);
    ASSERT_EQ(good.size(), bad.size());
    const std::string goodText = text;
    text.replace(text.find(good), good.size(), bad);
    std::ofstream(level, std::ios::trunc) << text;
    std::filesystem::last_write_time(level, time);
    try {
        load();
        // Reached when load returned normally, which would mean that the altered bytes were taken
        // for the stamped ones.
        ADD_FAILURE() << "an edit that kept the file's size and time passed on an old stamp";
    } catch (const rs::ContentError& e) {
        EXPECT_EQ(e.issues().front().file, level.string());
        EXPECT_NE(e.issues().front().pointer.find("isSellCar"), std::string::npos) << e.what();
    }
    // Put back, then only touched: the stamp of the good content holds again.
    std::ofstream(level, std::ios::trunc) << goodText;
    ASSERT_NO_THROW(load());
    // Moves the time five seconds on with the bytes unchanged; a different time alone must not get
    // good content refused.
    std::filesystem::last_write_time(level, time + std::chrono::seconds(5));
    EXPECT_NO_THROW(load());
    // The broken text goes back in for the last case, where no stamp path is given and the refusal
    // must come from the check itself.
    std::ofstream(level, std::ios::trunc) << text;

    // Without a stamp at all the check always runs.
    rs::Engine engine;
    GameContent unstamped(engine);
    unstamped.load(content);
    EXPECT_THROW(unstamped.awaitCheck(), ContentRefused);
}

}  // namespace

namespace {

// A large file the boot scene includes whole is checked once, inside the scene that includes it;
// broken, it still stops the boot with its own file and field, and no stamp is left.
TEST_F(Boot, ABrokenFileAScenesIncludesStopsTheBootWithItsFileAndField) {
    const std::filesystem::path content = dir / "content";
    std::filesystem::copy(GameContent::defaultFolder(), content, std::filesystem::copy_options::recursive);
    const std::filesystem::path endPlace = content / "endings" / "EndPlace.json";
    // The last two arguments let parsing throw on bad syntax and skip comments, so a content file
    // with comments in it can still be read. The copy written back by dump has lost them, which
    // does not matter to the check.
    Json place = Json::parse(std::ifstream(endPlace), nullptr, true, true);
    // The first number among the fields of its components, made a string.
    std::string field;
    // Walks the tree depth first, a node's own components before its children, and spoils a single
    // value. The name field doubles as the stop flag: once it is set, no other value is changed.
    // Numbers nested in arrays or objects inside a field are passed over. The lambda is held in a
    // std::function because it calls itself by name.
    std::function<void(Json&)> spoil = [&](Json& node) {
        if (node.contains("components"))
            for (Json& c : node["components"])
                if (c.contains("fields"))
                    for (auto&& [key, value] : c["fields"].items())
                        if (field.empty() && value.is_number()) {
                            field = key;
                            value = "oops";
                        }
        if (node.contains("children"))
            for (Json& child : node["children"])
                if (field.empty()) spoil(child);
    };
    spoil(place);
    ASSERT_FALSE(field.empty()) << "EndPlace has no number field to spoil";
    std::ofstream(endPlace, std::ios::trunc) << place.dump(1);

    const std::filesystem::path stamp = dir / "prefs.db.content-check";
    rs::Engine engine;
    try {
        GameContent c(engine);
        c.load(content, stamp);
        c.awaitCheck();
        ADD_FAILURE() << "a broken included file passed the boot's check";
    } catch (const rs::ContentError& e) {
        // The issue must name EndPlace.json itself and not the boot scene that pulls it in, so
        // that whoever reads the report opens the right file.
        EXPECT_EQ(e.issues().front().file, endPlace.string()) << e.what();
        EXPECT_NE(e.issues().front().pointer.find(field), std::string::npos) << e.what();
        EXPECT_NE(e.issues().front().message.find("expected"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(stamp)) << "a failed check leaves no stamp";
}

}  // namespace

namespace {

// The boot goes on while the check runs on threads of its own; its verdict is waited for before the
// first frame draws anything, and it is the check's report that stops the start.
class BootWhileChecking : public Boot {
protected:
    void SetUp() override {
        // The base goes first because it sets and empties dir, which the content path is built
        // from. Its TearDown removes the copy too.
        Boot::SetUp();
        content = dir / "content";
        std::filesystem::copy(GameContent::defaultFolder(), content, std::filesystem::copy_options::recursive);
    }
    // A part no short run builds: only the check can find what is wrong with it.
    void breakPart() {
        const std::filesystem::path part = content / "parts" / "Part_1.json";
        std::ifstream in(part);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string components = "\"components\": [";
        ASSERT_NE(text.find(components), std::string::npos);
        // The unknown component goes in front of the existing ones and takes index 0, which is why
        // the tests look for /components/0/type. The edit is made on the text, leaving the rest of
        // the file as it was.
        text.insert(text.find(components) + components.size(), R"({"type": "NoSuchType"}, )");
        std::ofstream(part, std::ios::trunc) << text;
    }
    GameSettings checking() {
        GameSettings s = settings("events.jsonl");
        s.contentFolder = content.string();
        return s;
    }
    // The file must match in full under the content folder, while the pointer need only contain
    // the given text. Any issue in the list may match, since the order of the reports is not part
    // of what is tested.
    bool names(const std::vector<rs::ContentIssue>& issues, const std::string& file, const std::string& pointer) {
        return std::any_of(issues.begin(), issues.end(), [&](const rs::ContentIssue& i) {
            return i.file == (content / file).string() && i.pointer.find(pointer) != std::string::npos;
        });
    }
    // The installed game is given no stamp path here; it is expected to keep the stamp beside its
    // settings file, under the same name plus ".content-check".
    std::filesystem::path stamp() const { return dir / "prefs.db.content-check"; }
    std::filesystem::path content;
};

TEST_F(BootWhileChecking, TheFirstFrameWaitsForTheVerdictAndStopsOnIt) {
    breakPart();
    rs::Engine e;
    ASSERT_NO_THROW(installGame(e, checking())) << "the start goes on while the check runs";
    ASSERT_NO_THROW(startGame(e)) << "the boot scene itself is fine";
    rs::HeadlessDriver driver(e);
    try {
        // One frame is enough: the verdict is taken within it, and the refusal passes through the
        // driver to the caller.
        driver.advance(1);
        ADD_FAILURE() << "the first frame went on past a failed check";
    } catch (const ContentRefused& refused) {
        EXPECT_TRUE(names(refused.issues(), "parts/Part_1.json", "/components/0/type")) << refused.what();
    }
    EXPECT_FALSE(std::filesystem::exists(stamp())) << "a failed check leaves no stamp";
}

TEST_F(BootWhileChecking, ASceneThatFailsToBuildMeanwhileYieldsToTheChecksReport) {
    breakPart();
    Json boot = Json::parse(std::ifstream(content / "scenes" / "Boot.json"));
    // The second fault is in the scene that startGame builds, so the start can fail before any
    // frame. Both faults must still arrive in one ContentRefused, which shows that the start
    // waited for the check and did not just pass on its own error.
    boot["children"][0]["components"][0]["fields"]["isDontDesTroyOnLoad"] = "yes";
    std::ofstream(content / "scenes" / "Boot.json") << boot.dump(1);
    rs::Engine e;
    installGame(e, checking());
    try {
        startGame(e);
        ADD_FAILURE() << "a broken boot scene started";
    } catch (const ContentRefused& refused) {
        EXPECT_TRUE(names(refused.issues(), "scenes/Boot.json", "isDontDesTroyOnLoad")) << refused.what();
        EXPECT_TRUE(names(refused.issues(), "parts/Part_1.json", "/components/0/type"))
            << "the check's report, not only the scene's own problem: " << refused.what();
    }
    EXPECT_FALSE(std::filesystem::exists(stamp()));
}

TEST_F(BootWhileChecking, APassIsRecordedAtTheVerdictAndAStartEndedBeforeItRecordsNothing) {
    {
        // The engine is destroyed straight after the install, with no start and no frame, so
        // nothing has asked for the verdict yet.
        rs::Engine e;
        installGame(e, checking());
    }
    EXPECT_FALSE(std::filesystem::exists(stamp())) << "no verdict was taken, so none is recorded";
    {
        rs::Engine e;
        installGame(e, checking());
        startGame(e);
        rs::HeadlessDriver(e).advance(1);
        EXPECT_TRUE(std::filesystem::exists(stamp())) << "the first frame took the verdict and recorded the pass";
    }
}

}  // namespace
