// The development services server, and the game talking to it over loopback.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/ServicesServer.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/WebRequests.h"
#include "engine/services/HttpServices.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/core/GameContent.h"
#include "game/runner/Autoplayer.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// Gives each test a running server on its own port, with its own data folder under `dir`. The
// fixture has the same name as the server type, so that type is written as rs::app::ServicesServer
// throughout.
class ServicesServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests in separate processes, and tests
        // within one process, out of each other's folders. The remove_all that follows clears what
        // an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("rs_services_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        rs::app::ServicesServerOptions o;
        o.dataDir = dir / "server";
        o.country = "RU";
        o.region = "California";
        o.defaultRemoteConfig = GameContent::defaultFolder() / "config" / "remote.json";
        server = std::make_unique<rs::app::ServicesServer>(o);
        server->start();
    }
    void TearDown() override {
        // The server goes first because its data folder lies inside the one being removed.
        server.reset();
        fs::remove_all(dir);
    }

    // Reads the store directly in this process, so a check made through it does not depend on the
    // HTTP read route. Starting after id 0 gives the whole store.
    Json collected() { return server->store().since(0); }
    std::vector<std::string> collectedNames() {
        std::vector<std::string> names;
        for (const Json& e : collected()) names.push_back(e["name"]);
        return names;
    }
    // The port is asked of the running server, so this works only after SetUp has started it.
    httplib::Client client() { return httplib::Client("127.0.0.1", server->port()); }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is on disk before the next request is made.
    void writeRemote(const std::string& text) { std::ofstream(dir / "server" / "remote.json") << text; }

    // A bare engine whose services talk to the server, its events queued in a database here.
    std::unique_ptr<rs::Engine> connectedEngine(bool online) {
        // Reachability is set before connecting, so an engine made offline has no moment in which
        // it could send. The database path is also given before connect. It is the same for every
        // engine in one test, so a second engine takes up the queue the first one left.
        auto e = std::make_unique<rs::Engine>();
        e->system<rs::Reachability>().setOverride(online);
        rs::Services& s = e->system<rs::Services>();
        s.setPrefsPath((dir / "prefs.db").string());
        s.connect(rs::ServiceEndpoint{server->url(), 500ms, 2000ms});
        return e;
    }
    // Runs frames (a millisecond apart, so the worker gets its turn) until `done` or a bound.
    static bool runUntil(rs::Engine& e, const std::function<bool()>& done, int frames = 5000) {
        // The condition is tested before each tick and once more after the last, so a result that
        // arrives in the final tick still counts. With the default bound the sleeps alone allow at
        // least five seconds of real time, while the game clock moves about 83 seconds.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            e.tick(1.0 / 60);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    fs::path dir;
    std::unique_ptr<rs::app::ServicesServer> server;
};

// Builds the body the collector accepts. Events differ in id and params alone; the rest is fixed,
// so a test can spoil one member and know that nothing else is at fault.
Json batch(std::vector<std::pair<std::string, Json>> events) {
    Json list = Json::array();
    for (auto& [id, params] : events)
        list.push_back({{"id", id}, {"kind", "analytics"}, {"name", "level_start"}, {"params", params}, {"frame", 3},
                        {"time", 0.05}});
    return {{"sender", "s"}, {"dropped", 0}, {"events", list}};
}

// --- The server alone -----------------------------------------------------------------------------

TEST_F(ServicesServer, TheCollectorKeepsEachEventOnceWithItsParametersInOrder) {
    httplib::Client c = client();
    // The same string is posted twice, so both requests carry the ids s-1 and s-2, and it is by
    // these that the second is recognised as a repeat.
    const std::string body = batch({{"s-1", {{"level", "3"}, {"b", 1}, {"a", 2}}}, {"s-2", {{"level", "4"}}}}).dump();
    auto first = c.Post("/v1/events", body, "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(Json::parse(first->body)["accepted"], 2);
    auto again = c.Post("/v1/events", body, "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(Json::parse(again->body)["repeats"], 2) << "a batch sent twice is stored once";

    auto all = c.Get("/v1/events?since=0");
    ASSERT_TRUE(all);
    const Json events = Json::parse(all->body);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event_id"], "s-1");
    EXPECT_EQ(events[0]["kind"], "analytics");
    // This needs the ordered JSON type on the reading side too: the plain one would sort the keys
    // and give a, b, level.
    EXPECT_EQ(events[0]["params"].dump(), R"({"level":"3","b":1,"a":2})") << "parameters keep their order";
    EXPECT_EQ(events[0]["frame"], 3);
    // `id` is the store's own row number, not the sender's `event_id`. The bound is exclusive:
    // asking since the first row's id returns just the second event.
    auto after = c.Get("/v1/events?since=" + events[0]["id"].dump());
    ASSERT_TRUE(after);
    EXPECT_EQ(Json::parse(after->body).size(), 1u);
    auto bad = c.Get("/v1/events?since=x");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

TEST_F(ServicesServer, ABadBatchIsRefusedWholeNamingTheMember) {
    // `names` is text the reply must contain: the path of the faulty member or a part of the
    // parser's message.
    struct Case {
        std::string body;
        const char* names;
    };
    Json wrongKind = batch({{"s-1", Json::object()}});
    wrongKind["events"][0]["kind"] = "gossip";
    // Here the first event is good and the second has no id. The check at the end that the store
    // is empty therefore shows that s-1 was not kept on its own.
    Json noId = batch({{"s-1", Json::object()}, {"s-2", Json::object()}});
    noId["events"][1].erase("id");
    Json listParams = batch({{"s-1", Json::array()}});
    // The last body opens 100,001 lists and closes one. The expected message is about depth, so
    // the nesting limit has to stop the parse before the missing brackets are reached.
    const Case cases[] = {{"not json", "line 1"},
                          {R"({"events": 3})", "events"},
                          {wrongKind.dump(), "events/0/kind"},
                          {noId.dump(), "events/1/id"},
                          {listParams.dump(), "events/0/params"},
                          {"[" + std::string(100000, '[') + "]", "nested deeper"}};
    httplib::Client c = client();
    for (const Case& k : cases) {
        auto r = c.Post("/v1/events", k.body, "application/json");
        ASSERT_TRUE(r) << k.names;
        EXPECT_EQ(r->status, 400) << k.names;
        EXPECT_NE(r->body.find(k.names), std::string::npos) << r->body;
    }
    EXPECT_TRUE(collected().empty()) << "nothing of a refused batch is kept";
}

TEST_F(ServicesServer, TheRemoteConfigurationIsReadOnEachRequest) {
    httplib::Client c = client();
    auto shipped = c.Get("/v1/config");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(Json::parse(shipped->body)["Ads_Level"], 1) << "a new data folder starts from the shipped defaults";
    // The server keeps running while its file changes, so a copy cached from the first request
    // would still answer 1 here.
    writeRemote(R"({"Ads_Level": 5})");
    auto edited = c.Get("/v1/config");
    ASSERT_TRUE(edited);
    EXPECT_EQ(Json::parse(edited->body)["Ads_Level"], 5);
    // A list is valid JSON but not an object of settings. The reply is a server error that names
    // the file, which differs from the 404 given below when the file is absent.
    writeRemote("[1]");
    auto list = c.Get("/v1/config");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 500);
    EXPECT_NE(list->body.find("remote.json"), std::string::npos) << list->body;
    fs::remove(dir / "server" / "remote.json");
    auto gone = c.Get("/v1/config");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 404);
}

TEST_F(ServicesServer, TheGameReadsTheCountryAndTheRegionItWasGiven) {
    auto e = connectedEngine(true);
    // The starting text marks a callback that has not run. The wait below ends when both have
    // replaced it, whether they report an error or not, and the checks after it tell which.
    std::string countryError = "none yet", geoError = "none yet";
    rs::CountryRecord country;
    rs::GeoRecord geo;
    rs::LocationService& location = e->system<rs::Services>().location();
    location.requestCountry([&](const std::string& err, const rs::CountryRecord& r) {
        countryError = err;
        country = r;
    });
    location.requestGeo([&](const std::string& err, const rs::GeoRecord& r) {
        geoError = err;
        geo = r;
    });
    ASSERT_TRUE(runUntil(*e, [&] { return countryError != "none yet" && geoError != "none yet"; }));
    EXPECT_EQ(countryError, "");
    EXPECT_EQ(country.country, "RU");
    // The request comes over loopback, so this is the address the server sees.
    EXPECT_EQ(country.ip, "127.0.0.1");
    EXPECT_EQ(geoError, "");
    EXPECT_EQ(geo.regionName, "California");
    EXPECT_EQ(geo.countryCode, "RU");
}

// --- Events on their way ------------------------------------------------------------------------------

TEST_F(ServicesServer, EventsLoggedOfflineReachTheCollectorOnceTheNetworkIsBack) {
    auto e = connectedEngine(false);
    rs::Services& s = e->system<rs::Services>();
    // This one tick makes the events below belong to frame 1, which is checked after they arrive.
    e->tick(1.0 / 60);
    // One event of each kind goes in, to show that all four share one queue and keep their order
    // across kinds.
    s.analytics().logEvent("level_start", {{"level", std::string("2")}});
    s.attribution().logEvent("af_inters_displayed", {});
    s.analytics().setUserProperty("days_played", "4");
    s.attribution().logAdRevenue("TestNetwork", "LocalMediation", 0.5, "USD", {{"value", "0.5"}});
    for (int i = 0; i < 30; ++i) e->tick(1.0 / 60);
    EXPECT_TRUE(collected().empty());
    EXPECT_EQ(s.outbox()->queued(), 4u) << "offline, the events wait in the database";

    e->system<rs::Reachability>().setOverride(true);
    ASSERT_TRUE(runUntil(*e, [&] { return s.outbox()->queued() == 0; }));
    // The queue is already empty here. The extra frames give a second send of the same events time
    // to show up as more than four.
    for (int i = 0; i < 30; ++i) e->tick(1.0 / 60);
    const Json got = collected();
    ASSERT_EQ(got.size(), 4u) << got.dump() << ": each event once";
    EXPECT_EQ(got[0]["name"], "level_start");
    EXPECT_EQ(got[0]["params"].dump(), R"({"level":"2"})");
    EXPECT_EQ(got[0]["frame"], 1) << "an event carries the frame it was logged in";
    EXPECT_EQ(got[1]["kind"], "attribution");
    EXPECT_EQ(got[2]["kind"], "user property");
    // A user property has a single value, so it travels as a parameter object with the key
    // `value`.
    EXPECT_EQ(got[2]["params"].dump(), R"({"value":"4"})");
    EXPECT_EQ(got[3]["kind"], "revenue");
    EXPECT_EQ(got[3]["name"], "TestNetwork");
}

TEST_F(ServicesServer, TheQueueOutlivesTheProcessAndRepeatsAreDropped) {
    std::string sender;
    {
        // This engine is never ticked, so both events must have been stored by logEvent itself for
        // the next engine to find them.
        auto e = connectedEngine(false);
        e->system<rs::Services>().analytics().logEvent("start_loading", {});
        e->system<rs::Services>().analytics().logEvent("level_start", {{"level", std::string("0")}});
        sender = e->system<rs::Services>().outbox()->sender();
    }  // gone before anything was sent, as a process killed between frames
    auto e = connectedEngine(true);
    rs::EventOutbox& outbox = *e->system<rs::Services>().outbox();
    EXPECT_EQ(outbox.sender(), sender) << "the same database sends as the same sender";
    EXPECT_EQ(outbox.queued(), 2u);
    ASSERT_TRUE(runUntil(*e, [&] { return outbox.queued() == 0; }));
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"start_loading", "level_start"}));
}

TEST_F(ServicesServer, AFullQueueDropsTheOldestAndReportsHowManyOnceTheServerHasThem) {
    auto e = connectedEngine(false);
    rs::EventOutbox& outbox = *e->system<rs::Services>().outbox();
    // With room for three, logging five pushes out e0 and e1. That gives a dropped count of 2 and
    // leaves e2, e3 and e4 to be sent.
    outbox.setCapacity(3);
    for (const char* name : {"e0", "e1", "e2", "e3", "e4"}) e->system<rs::Services>().analytics().logEvent(name, {});
    e->tick(1.0 / 60);
    EXPECT_EQ(outbox.queued(), 3u);
    EXPECT_EQ(outbox.dropped(), 2);
    e->system<rs::Reachability>().setOverride(true);
    ASSERT_TRUE(runUntil(*e, [&] { return outbox.queued() == 0; }));
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"e2", "e3", "e4"}));
    EXPECT_EQ(outbox.dropped(), 0) << "reported with the batch the server took";
}

// --- The game against the server -------------------------------------------------------------------

class GameOnServices : public ServicesServer {
protected:
    // Called by each test and not from SetUp, so that a test can write the remote configuration
    // before the game starts and asks for it. The network is declared reachable before startGame
    // for the same reason.
    void install(const std::string& url) {
        engine = std::make_unique<rs::Engine>();
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        s.servicesUrl = url;
        installGame(*engine, s);
        engine->system<rs::Reachability>().setOverride(true);
        startGame(*engine);
    }
    void TearDown() override {
        // The engine is destroyed while the server and the folder still exist, since its database
        // and event log are in that folder. The base TearDown has to be called by hand because
        // this one overrides it.
        engine.reset();
        ServicesServer::TearDown();
    }
    std::unique_ptr<rs::Engine> engine;
};

TEST_F(GameOnServices, TheRemoteConfigurationFromTheServerReachesTheAdGateway) {
    writeRemote(R"({"Ads_Level": 7, "timeWatchAds": 42})");
    install(server->url());
    // `Ins` is tested before it is used because the manager may not exist yet in the first frames.
    ASSERT_TRUE(runUntil(*engine, [] { return AnalyticsManager::Ins && AnalyticsManager::Ins->is_remote_config_success; }));
    ASSERT_TRUE(AdsManager::Ins);
    EXPECT_EQ(AdsManager::Ins->Ads_Level, 7);
    EXPECT_EQ(AdsManager::Ins->timeWatchAds, 42.0f);
    // The expected value comes from a fresh AdsManager, so the test holds even if the default is
    // changed.
    EXPECT_EQ(AdsManager::Ins->Ads_Ingame_Capping, AdsManager().Ads_Ingame_Capping) << "a key not sent keeps its default";
}

TEST_F(GameOnServices, AHeadlessLevelSendsItsStartAndCompletionToTheCollector) {
    install(server->url());
    engine->system<Autoplayer>().setPlaying(true);
    engine->system<Autoplayer>().setLevelLimit(1);
    // 60 x 60 x 10 is 36,000 frames, or ten minutes of play at sixty frames a second, for a single
    // level.
    rs::HeadlessDriver(*engine).runFrames(60LL * 60 * 10);
    // No tick follows, so whatever is still queued has to go out in this call before the collector
    // is read.
    engine->system<rs::Services>().outbox()->finish(2000ms);
    std::vector<Json> levels;
    for (const Json& e : collected())
        if (e["name"] == "level_start" || e["name"] == "level_complete") levels.push_back(e);
    ASSERT_EQ(levels.size(), 2u) << collected().dump();
    EXPECT_EQ(levels[0]["name"], "level_start");
    EXPECT_EQ(levels[0]["params"].dump(), R"({"level":"0"})");
    EXPECT_EQ(levels[1]["name"], "level_complete");
    ASSERT_EQ(levels[1]["params"].size(), 2u);
    EXPECT_EQ(levels[1]["params"]["level"], "0");
    const double played = levels[1]["time"].get<double>() - levels[0]["time"].get<double>();
    // The event carries a whole number of seconds, so rounding may move it by up to half a second;
    // the extra 0.001 allows for floating-point error. A stretch of 12.4 s sent as "12" passes,
    // but 12.9 s cut down to "12" would not.
    EXPECT_NEAR(std::stoi(levels[1]["params"]["timeplayed"].get<std::string>()), played, 0.501)
        << "whole seconds of game time between the two";
}

// A server that fails in any way leaves the shipped defaults, and the frames go on meanwhile.
TEST_F(ServicesServer, AServerThatFailsLeavesTheDefaultsAndNoFrameWaitsForIt) {
    httplib::Server bad;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::string mode;
    // One route plays every failure, chosen by `mode`, which the loop below sets before it creates
    // the engine that will ask.
    bad.Get("/v1/config", [&](const httplib::Request&, httplib::Response& res) {
        if (mode == "500") res.status = 500;
        if (mode == "garbage") res.set_content("\x01\x02{{{ not json", "application/json");
        if (mode == "a list") res.set_content("[1,2]", "application/json");
        // 1e400 is beyond the largest double, about 1.8e308, so the text is well formed but the
        // number cannot be held.
        if (mode == "overflow") res.set_content(R"({"Ads_Level": 1e400})", "application/json");
        // One value is of the wrong kind and the other is good. The checks below expect both to
        // stay at their defaults, so a reply is taken whole or not at all.
        if (mode == "wrong kinds") res.set_content(R"({"Ads_Level": "seven", "timeWatchAds": 1})", "application/json");
        if (mode == "silent") {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait is bounded at five seconds, so the serving thread gets free even if nobody
            // releases it.
            released.wait_for(lock, 5s, [&] { return release; });
        }
    });
    // Binding before the thread starts makes the port known here, and the loop after it waits
    // until the server is listening.
    const int port = bad.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { bad.listen_after_bind(); });
    while (!bad.is_running()) std::this_thread::sleep_for(1ms);
    for (const char* m : {"500", "garbage", "a list", "overflow", "wrong kinds", "silent"}) {
        mode = m;
        // Every mode gets a new engine and its own database, so nothing one failure leaves behind
        // can affect the next.
        rs::Engine e;
        e.system<rs::Reachability>().setOverride(true);
        rs::Services& s = e.system<rs::Services>();
        s.setPrefsPath((dir / (std::string("prefs-") + m + ".db")).string());
        // 300 ms is far less than the silent handler's five seconds, so the client gives up long
        // before that reply comes.
        s.connect(rs::ServiceEndpoint{"http://127.0.0.1:" + std::to_string(port), 300ms, 300ms});
        // Added after connect, so that what the component asks for goes to this server.
        AnalyticsManager& analytics = e.createGameObject("analytics").addComponent<AnalyticsManager>();
        AdsManager& ads = e.createGameObject("ads").addComponent<AdsManager>();
        long long framesWhileAsking = 0;
        ASSERT_TRUE(runUntil(e, [&] {
            // The condition runs once before each tick, so this counts the frames that began with
            // a request still in flight.
            if (e.system<rs::WebRequests>().pending() > 0) ++framesWhileAsking;
            return analytics.is_remote_config_done;
        })) << m;
        // `done` is set however the request ends, which is why the loop waits on it; `success`
        // tells whether a configuration was taken.
        EXPECT_FALSE(analytics.is_remote_config_success) << m;
        EXPECT_EQ(ads.Ads_Level, AdsManager().Ads_Level) << m;
        EXPECT_EQ(ads.timeWatchAds, AdsManager().timeWatchAds) << m;
        // If a tick blocked on the request, hardly any frame would be counted. The other modes
        // answer at once, so a count from them would prove nothing.
        if (mode == "silent") {
            EXPECT_GT(framesWhileAsking, 10) << "frames ran while the server said nothing";
        }
    }
    {
        // The flag is changed under the mutex so that a handler between testing it and going to
        // sleep cannot miss the notification. Releasing comes before stop and join, which would
        // otherwise have to wait for the handler.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    bad.stop();
    serving.join();
}

// --- The program killed between frames ------------------------------------------------------------------

pid_t spawn(const fs::path& dir, const std::string& name, const std::vector<std::string>& args) {
    // Starts the game's own program as a child and returns its process id without waiting; the
    // caller must collect it with waitpid.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The output of each run goes to files named after it, so two runs in one folder do not
        // overwrite each other's.
        std::freopen((dir / (name + ".out")).c_str(), "w", stdout);
        std::freopen((dir / (name + ".err")).c_str(), "w", stderr);
        ::unsetenv("DISPLAY");
        // execv wants a list of non-const pointers that ends in null and does not write through
        // them. The strings belong to `args`, which outlives the call. If execv returns it has
        // failed, and _exit ends the child there so that it does not go on running the tests.
        std::vector<char*> argv{const_cast<char*>(RS_ROADSMITH_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(RS_ROADSMITH_BINARY, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Every event the log shows, as (name, frame, parameters); `lastFrame` gets the last frame of each run.
std::multiset<std::tuple<std::string, long long, std::string>> loggedEvents(const fs::path& log,
                                                                           std::vector<long long>& lastFrames) {
    // A multiset keeps two equal events logged in the same frame as two entries.
    std::multiset<std::tuple<std::string, long long, std::string>> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a line that cannot be parsed comes back as a discarded
        // value.
        const Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;  // the line the kill cut short
        // Every run opens with a `run` line, and both runs append to the same log. A run reaching
        // frame 700 followed by one reaching frame 2 gives {700, 2}.
        if (j.contains("run")) lastFrames.push_back(0);
        if (!lastFrames.empty() && j.contains("frame")) lastFrames.back() = j["frame"].get<long long>();
        // The two kinds of line keep their parameters under different keys. Lines with neither key
        // add no event, but may still move the last frame on.
        if (j.contains("event"))
            out.emplace(j["event"].get<std::string>(), j["frame"].get<long long>(), j["params"].dump());
        else if (j.contains("attribution"))
            out.emplace(j["attribution"].get<std::string>(), j["frame"].get<long long>(), j["values"].dump());
    }
    return out;
}

TEST_F(ServicesServer, AKillBetweenFramesLosesNoEventAndSendsNoneTwice) {
    // Both runs share the server, the database and the log, so the second one finds whatever the
    // first had queued but not sent.
    const std::vector<std::string> common = {"--headless", "--services", server->url(), "--prefs",
                                             (dir / "prefs.db").string(), "--events", (dir / "events.jsonl").string()};
    std::vector<std::string> play = common;
    for (const char* a : {"--autoplay", "--levels", "45", "--seed", "5"}) play.push_back(a);
    const pid_t killed = spawn(dir, "killed", play);
    // Once a few levels have reached the collector, the run dies mid-play.
    for (int i = 0; i < 20000 && collected().size() < 12; ++i) std::this_thread::sleep_for(1ms);
    ::kill(killed, SIGKILL);
    // A child that has already ended keeps its id until waitpid collects it, so the kill above
    // cannot hit another process. In that case the status shows a normal exit and the next check
    // fails.
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the kill; make it longer";

    std::vector<std::string> next = common;
    // The second run does not play. Its two frames and its normal exit are there to deliver what
    // the killed run left in the database.
    next.insert(next.end(), {"--frames", "2"});
    const pid_t after = spawn(dir, "after", next);
    ::waitpid(after, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<long long> lastFrames;
    const auto logged = loggedEvents(dir / "events.jsonl", lastFrames);
    std::multiset<std::tuple<std::string, long long, std::string>> got;
    std::map<std::string, int> ids;
    for (const Json& e : collected()) {
        // loggedEvents returns just these two kinds, so the parameters of the others are left out
        // of the comparison.
        got.emplace(e["name"].get<std::string>(), e["frame"].get<long long>(),
                    e["kind"] == "attribution" || e["kind"] == "analytics" ? e["params"].dump() : "");
        // Counts each sender-given id; an event stored twice would show as 2 below.
        ++ids[e["event_id"]];
    }
    for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
    ASSERT_FALSE(lastFrames.empty());
    for (const auto& event : logged) {
        const long long frame = std::get<1>(event);
        // Only the frame the kill interrupted may not have stored its events yet.
        if (got.count(event) == 0) {
            // front() is the last frame of the killed run. An event missing from any earlier
            // frame, or from the second run, fails here.
            EXPECT_EQ(frame, lastFrames.front()) << std::get<0>(event) << " at frame " << frame << " was lost";
        }
    }
    // The polling loop above also ends when its time is up, so this makes sure there really were
    // events to compare.
    EXPECT_GE(got.size(), 12u);
}

}  // namespace
