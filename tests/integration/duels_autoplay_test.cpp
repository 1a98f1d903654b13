/*
 * Plays the real game from saved records placed at chosen levels and checks how duels and car
 * trades end. In the duel tests a bot takes the parts until the map is graded, and the results are
 * compared across the map, the evaluation screen and the event log. The trade test runs the game
 * in a forked child that kills itself mid-trade, then opens the same database in the parent to see
 * what later starts make of it. The record must be written between installGame and startGame,
 * because the start reads it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "game/Game.h"
#include "game/core/CanvasTransit.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasSellCar.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/SoloQueueBot.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasVictory.h"
#include "tests/LevelFiles.h"

namespace {

// The tag separates the tests of one process and the process id separates parallel runs. An
// existing folder is emptied first, which also gives each pass of the trade loop an empty
// database.
std::filesystem::path freshDuelDir(const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_duel_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The events of the log with their level parameter.
std::vector<std::pair<std::string, std::string>> events(const std::filesystem::path& file) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const rs::Json j = rs::Json::parse(line);
        if (!j.contains("event")) continue;
        // An event without params is kept with an empty level, so it still shows up in the list.
        // The level is read as a string; a number in the log would throw.
        out.emplace_back(j["event"], j.contains("params") ? j["params"].value("level", "") : "");
    }
    return out;
}

// Event and level must match as a pair, so a completion of some other level does not count.
bool has(const std::vector<std::pair<std::string, std::string>>& log, const std::string& event, const std::string& level) {
    return std::find(log.begin(), log.end(), std::make_pair(event, level)) != log.end();
}

// Replaces the stored record with a new game's values apart from level and money. It needs the
// settings service that installGame sets up.
void saveAt(rs::Engine& e, int level, int money) {
    GameData saved = GameData::NewGameValues();
    saved.level = level;
    saved.money = money;
    e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
}

// A duel played headless from a saved game at its level, the bot taking the correct part at every
// row (error rate 0) or the rival part (error rate 1). Ends when the grading has a result.
struct Duel {
    std::filesystem::path dir;
    rs::Engine e;
    rs::HeadlessDriver* driver = nullptr;

    // The order matters: the record is stored and the bot has its duel skill before startGame, so
    // the first level loaded is the duel and the bot can play it from the start.
    explicit Duel(const std::string& tag, float errorRate) : dir(freshDuelDir(tag)) {
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        installGame(e, s);
        saveAt(e, test::firstLevelWith("MapSoloQueue"), 0);
        e.system<rs::Reachability>().setOverride(true);
        Autoplayer& bot = e.system<Autoplayer>();
        bot.addSkill(std::make_unique<SoloQueueBot>(errorRate));
        bot.setPlaying(true);
        startGame(e);
    }
    ~Duel() { std::filesystem::remove_all(dir); }
};

// Null when there is no map or the current one is of another kind, so callers test it before
// asking for more. It is looked up on each call because the map changes as levels load.
MapSoloQueue* duelMap() { return dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get()); }
// Counts the rows where the plan agrees with the correct parts, up to the shorter of the two
// lists; each match adds 1. A plan of A, B, C against A, C, C gives 2.
int correctIn(const std::vector<VehiclePartType>& plan, const MapSoloQueue& map) {
    int n = 0;
    for (size_t i = 0; i < plan.size() && i < map.correctParts.size(); ++i) n += plan[i] == map.correctParts[i];
    return n;
}

TEST(DuelsAutoplay, CorrectPicksWinTheDuelOnTheEvaluationScreen) {
    Duel duel("win", 0.0f);
    rs::HeadlessDriver driver(duel.e);
    ASSERT_TRUE(driver.runUntil([] { return duelMap() && duelMap()->Graded(); }, 60 * 120).conditionMet);
    MapSoloQueue& map = *duelMap();
    const int rows = map.ProviderNum();
    ASSERT_GE(rows, 3);
    EXPECT_EQ(map.playerCorrectNum, rows) << "every row taken right";
    // Counted afresh from the opponent's plan, so the map's own tally is checked against a second
    // reckoning and not against itself.
    const int opponent = correctIn(map.OpponentParts(), map);
    EXPECT_EQ(map.opponentCorrectNum, opponent);
    EXPECT_LE(opponent, MapSoloQueue::OpponentCorrectLimit(MapSoloQueue::kOpponentRMax, rows));
    EXPECT_TRUE(map.Won());
    const CanvasEvaluateSolo* screen = UIManager::ins->GetUICanvas<CanvasEvaluateSolo>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GradedRows(), rows);
    EXPECT_EQ(screen->playerPercentText->text, "100%");
    // The expected text uses the map's own Percent, so the screen must show the map's figure with
    // the same rounding.
    EXPECT_EQ(screen->opponentPercentText->text, std::to_string(MapSoloQueue::Percent(opponent, rows)) + "%");
    EXPECT_EQ(map.opponentCar->CurrentParts(), map.OpponentParts()) << "the opponent took its plan, row by row";

    ASSERT_TRUE(driver.runUntil([] { return UIManager::ins->IsUICanvasOpened<CanvasVictory>(); }, 60 * 20).conditionMet);
    const std::string level = std::to_string(test::firstLevelWith("MapSoloQueue"));
    EXPECT_TRUE(has(events(duel.dir / "events.jsonl"), "level_complete", level));
    EXPECT_FALSE(has(events(duel.dir / "events.jsonl"), "level_fail", level));
}

TEST(DuelsAutoplay, RivalPicksLoseTheDuelAndTheRetryReplaysTheLevel) {
    Duel duel("lose", 1.0f);
    rs::HeadlessDriver driver(duel.e);
    ASSERT_TRUE(driver.runUntil([] { return duelMap() && duelMap()->Graded(); }, 60 * 120).conditionMet);
    MapSoloQueue& map = *duelMap();
    const int rows = map.ProviderNum();
    const int opponent = correctIn(map.OpponentParts(), map);
    // With the opponent at 0 as well, both sides would stand level and the loss expected below
    // would not follow from the picks.
    ASSERT_GT(opponent, 0) << "this seed's opponent gets a row right";
    EXPECT_EQ(map.playerCorrectNum, 0);
    EXPECT_FALSE(map.Won());
    const CanvasEvaluateSolo* screen = UIManager::ins->GetUICanvas<CanvasEvaluateSolo>();
    EXPECT_EQ(screen->playerPercentText->text, "0%");
    EXPECT_EQ(screen->opponentPercentText->text, std::to_string(MapSoloQueue::Percent(opponent, rows)) + "%");
    // The rival list may be longer than the duel, so its first rows entries are compared with what
    // the player took.
    EXPECT_EQ(map.playerParts, std::vector<VehiclePartType>(map.rivalParts.begin(), map.rivalParts.begin() + rows));

    // The bot retries its first loss: the level fails and loads again.
    ASSERT_TRUE(driver.runUntil([] { return UIManager::ins->IsUICanvasOpened<CanvasTransit>(); }, 60 * 30).conditionMet);
    const std::string level = std::to_string(test::firstLevelWith("MapSoloQueue"));
    // Read once the transit screen is open, when the failure has been logged and the level is on
    // its way to loading again.
    const auto log = events(duel.dir / "events.jsonl");
    EXPECT_TRUE(has(log, "level_fail", level));
    EXPECT_FALSE(has(log, "level_complete", level));
    EXPECT_EQ(DataManager::ins->gameData.level, test::firstLevelWith("MapSoloQueue")) << "the same level again";
}

// Opens the database directly, with no game running, so it shows what is on disk before a start
// can settle anything. If the record cannot be read, the test is marked failed and an empty record
// is returned, because a function with a return value cannot use the ASSERT macros.
GameData storedIn(const std::filesystem::path& db) {
    rs::Prefs prefs(db);
    const auto read = DataConvert::Read(prefs.getString(DataConvert::key, ""));
    EXPECT_TRUE(read.data);
    return read.data ? *read.data : GameData{};
}

// Starts the game on the database until the next level is on the road, then quits cleanly.
GameData startAgain(const std::filesystem::path& db) {
    rs::Engine e;
    GameSettings s;
    s.prefsPath = db.string();
    s.ads = "none";  // no finger closes the launch's app-open ad on this start
    installGame(e, s);
    e.system<rs::Reachability>().setOverride(true);
    startGame(e);
    rs::HeadlessDriver driver(e);
    EXPECT_TRUE(driver.runUntil([] { return PlayerCon::ins && DataManager::ins && DataManager::ins->isLoaded(); }, 60 * 30)
                    .conditionMet);
    // Copied before the quit, while the manager that owns the record is still there.
    GameData live = DataManager::ins ? DataManager::ins->gameData : GameData{};
    // The clean quit saves the settled record, which is what the next start on the same database
    // reads.
    driver.finish();
    return live;
}

// The process dies by SIGKILL after the sale and before the purchase, once with no save since the
// screen opened and once just after a save on the buy step (the app sent to the background). Each
// time the next start settles the trade once, the sale less the purchase against the money before
// the trade, with the new car already current; a start after that changes nothing more.
TEST(DuelsAutoplay, ATradeKilledBetweenSellingAndBuyingSettlesOnceAtTheNextStart) {
    const int tradeLevel = test::firstLevelHolding("\"isSellCar\": true");
    ASSERT_GE(tradeLevel, 0);
    for (const bool savedOnTheBuyStep : {false, true}) {
        SCOPED_TRACE(savedOnTheBuyStep ? "saved on the buy step" : "no save since the screen opened");
        const auto dir = freshDuelDir("trade");
        const auto db = dir / "prefs.db";
        const auto figures = dir / "figures.txt";
        // The game runs in a child so that SIGKILL ends it without taking the test runner along.
        // The child never returns into the test framework: it is killed on the buy step or leaves
        // through _exit. The two processes share nothing but the files in dir.
        const pid_t pid = ::fork();
        if (pid == 0) {
            rs::Engine e;
            GameSettings s;
            s.prefsPath = db.string();
            installGame(e, s);
            saveAt(e, tradeLevel, 77);
            e.system<rs::Reachability>().setOverride(true);
            e.system<Autoplayer>().setPlaying(true);
            startGame(e);
            rs::HeadlessDriver driver(e);
            // A value below 0 means not taken yet. The money is noted in the first frame that
            // shows the sell screen, before the sale can change it.
            int moneyBefore = -1;
            // Killed from inside the frame loop: the driver's own quit (which saves) never runs.
            driver.runUntil(
                [&] {
                    UIManager* ui = UIManager::ins.get();
                    const GameData* d = DataManager::ins ? &DataManager::ins->gameData : nullptr;
                    if (!ui || !d || !ui->IsUICanvasOpened<CanvasSellCar>()) return false;
                    const CanvasSellCar& sell = *ui->GetUICanvas<CanvasSellCar>();
                    if (moneyBefore < 0) moneyBefore = d->money;
                    if (!sell.OnBuyStep()) return false;
                    // The temporary stream is closed at the end of this statement, so the figures
                    // are in the file before the kill; text still held in a buffer would be lost
                    // with the process.
                    std::ofstream(figures) << moneyBefore << " " << sell.sellCarPrice << " " << sell.buyCarPrice;
                    if (savedOnTheBuyStep) e.applicationPause(true);
                    ::raise(SIGKILL);
                    return true;
                },
                60 * 200);
            ::_exit(3);  // the buy step was never reached
        }
        // Waiting for the child's end also means that it no longer holds the database when the
        // parent opens it. An exit with code 3 is not a signal, so the assertion below fails if
        // the buy step was never reached.
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run reached the buy step and was killed";
        int before = 0, sale = 0, purchase = 0;
        std::ifstream(figures) >> before >> sale >> purchase;
        ASSERT_GT(sale, 0);
        // With 77 before, a sale of 500 and a purchase of 300, the result would be 277. Settling
        // twice would give 477, and dropping the trade would leave 77.
        const int expected = before + sale - purchase;

        // Read before any new start, since that start clears both flags. The two of them being set
        // together mark the unfinished trade, and the new car must already be the current one in
        // storage.
        const GameData pending = storedIn(db);
        EXPECT_TRUE(pending.isNotSellCar && pending.isNotBuyCar) << "storage holds a pending trade";
        EXPECT_EQ(pending.curCarType, CarType::Truck);

        const GameData first = startAgain(db);
        EXPECT_EQ(first.money, expected) << "sale less purchase, once";
        EXPECT_EQ(first.curCarType, CarType::Truck) << "the new car is the current car";
        EXPECT_TRUE(first.carUnlockStatus[static_cast<size_t>(CarType::Truck)]);
        EXPECT_FALSE(first.isNotSellCar || first.isNotBuyCar);

        // A second start on the record the first one saved: the same money shows that the cleared
        // flags kept the trade from being applied again.
        const GameData second = startAgain(db);
        EXPECT_EQ(second.money, expected) << "settled once";
        EXPECT_EQ(second.curCarType, CarType::Truck);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
