/*
 * Runs the engine's web requests against a real HTTP server on the loopback address and checks
 * what the caller's callback receives. The server answers on its own threads, while the test
 * thread ticks the engine, and answers are delivered during those ticks. Good answers, bad
 * statuses, timeouts, refused connections, the offline state and an engine destroyed mid-request
 * are covered. Reachability is overridden throughout, so the machine's own network state does not
 * affect the result.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/Reachability.h"
#include "engine/platform/WebRequests.h"

namespace {

using namespace std::chrono_literals;

// A loopback server with one route per way a server can answer.
class Loopback {
public:
    Loopback() {
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        // Returns the header and the body joined by a bar, so one comparison proves that both
        // arrived.
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Game") + "|" + req.body, "text/plain");
        });
        http.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the default limit: 1048576 + 1 = 1048577 bytes.
            res.set_content(std::string(WebRequest().maxResponseBytes + 1, 'x'), "text/plain");
        });
        http.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex);
            // Holds the answer until the destructor sets release, or for 5 s at most. That is far
            // longer than the 300 ms timeout the clients use, so they give up first. The predicate
            // keeps a spurious wake-up from ending the wait.
            released.wait_for(lock, 5s, [this] { return release; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so parallel runs do not collide. Binding happens before
        // the thread starts, so url() has the port as soon as the constructor returns.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would wait for ever.
        while (!http.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Loopback() {
        {
            // Changed under the mutex, so a handler that has just checked the flag and is about to
            // wait cannot miss the notification.
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        // Must come before stop and join, or a handler still waiting in /silent would hold up
        // shutdown until its 5 s ran out.
        released.notify_all();
        http.stop();
        thread.join();
    }
    std::string url(const char* route) const { return "http://127.0.0.1:" + std::to_string(port) + route; }

    using WebRequest = rs::WebRequest;
    httplib::Server http;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by mutex.
    bool release = false;
};

class WebRequests : public ::testing::Test {
protected:
    void SetUp() override { engine.system<rs::Reachability>().setOverride(true); }

    // Sends and runs frames until the answer is back; counts the frames that ran meanwhile.
    rs::WebResponse fetch(rs::WebRequest request) {
        std::optional<rs::WebResponse> answer;
        web().send(std::move(request), [&](const rs::WebResponse& r) { answer = r; });
        EXPECT_FALSE(answer) << "an answer comes on a later frame, never inside send()";
        framesWaited = 0;
        // The tick that brings the answer is counted too, so an answer on the first frame gives 1.
        // The cap of 20000 rounds, with a sleep of 1 ms each, allows at least 20 s of real time,
        // well above the request timeouts.
        for (int i = 0; i < 20000 && !answer; ++i, ++framesWaited) {
            engine.tick(1.0 / 60);
            // Ticks advance only the engine's clock; the server and the transfer need real time to
            // pass.
            if (!answer) std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(answer) << request.url << ": no answer";
        // Keeps a missing answer from dereferencing an empty optional; the check above has already
        // failed the test.
        return answer.value_or(rs::WebResponse{"no answer", 0, {}});
    }
    rs::WebRequests& web() { return engine.system<rs::WebRequests>(); }

    // Declared before the engine, so it is destroyed after it: the engine and its open requests go
    // first, while the server is still up.
    Loopback server;
    rs::Engine engine;
    int framesWaited = 0;
};

rs::WebRequest get(std::string url) {
    rs::WebRequest r;
    r.url = std::move(url);
    // Short limits, so a request that gets no answer fails within about a second instead of
    // stalling the suite.
    r.connectTimeout = 500ms;
    r.totalTimeout = 1000ms;
    return r;
}

TEST_F(WebRequests, GetAndPostCarryHeadersAndBody) {
    const rs::WebResponse hello = fetch(get(server.url("/hello")));
    EXPECT_TRUE(hello.ok()) << hello.failure();
    EXPECT_EQ(hello.body, "hello");

    rs::WebRequest post = get(server.url("/echo"));
    post.method = rs::WebRequest::Method::Post;
    // A header is passed as one "Name: value" string; the server sends back just the value.
    post.headers = {"X-Game: roadsmith"};
    post.body = R"({"a":1})";
    const rs::WebResponse echo = fetch(post);
    EXPECT_EQ(echo.status, 200);
    EXPECT_EQ(echo.body, R"(roadsmith|{"a":1})");
    // A delivered answer must no longer count as pending.
    EXPECT_EQ(web().pending(), 0u);
}

// Every way a request can go wrong ends in an error the caller sees, never a stall or a crash.
TEST_F(WebRequests, EveryFailureEndsInAnErrorTheCallerSees) {
    struct Case {
        const char* what;
        rs::WebRequest request;
        const char* says;  // in the error; empty: the server answered with a bad status
        long status;
    };
    rs::WebRequest silent = get(server.url("/silent"));
    silent.totalTimeout = 300ms;
    // Binding yields a port that was free a moment ago, and nothing listens on it once the server
    // is destroyed, so a connection there is refused.
    const int closedPort = [] {
        httplib::Server s;
        return s.bind_to_any_port("127.0.0.1");  // closed again when `s` goes
    }();
    // "imed out" leaves off the first letter so that either capitalisation matches.
    const Case cases[] = {
        {"server error", get(server.url("/broken")), "", 500},
        {"too large", get(server.url("/big")), "larger than 1048576 bytes", 0},
        {"silent past the timeout", silent, "imed out", 0},
        {"refused", get("http://127.0.0.1:" + std::to_string(closedPort) + "/"), "127.0.0.1", 0},
        {"not a web address", get("file:///etc/passwd"), "only http and https", 0},
        {"another scheme", get("ftp://127.0.0.1/"), "only http and https", 0},
    };
    for (const Case& c : cases) {
        const rs::WebResponse r = fetch(c.request);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        // A non-zero status means the server did answer, so the code is looked for in failure()
        // and the transport error checks below do not apply.
        if (c.status != 0) {
            EXPECT_NE(r.failure().find(std::to_string(c.status)), std::string::npos) << c.what << ": " << r.failure();
            continue;
        }
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
        // Position 0 means that the message begins with the method and address.
        EXPECT_EQ(r.error.find("GET " + c.request.url), 0u) << c.what << ": the error names the request: " << r.error;
    }
}

TEST_F(WebRequests, ARequestThatHangsLeavesTheFramesRunning) {
    rs::WebRequest silent = get(server.url("/silent"));
    silent.totalTimeout = 300ms;
    const rs::WebResponse r = fetch(silent);
    EXPECT_FALSE(r.ok());
    // With about 1 ms per round, a 300 ms timeout leaves room for far more than 10 frames. A send
    // or tick that blocked until the timeout would leave the count near 1.
    EXPECT_GT(framesWaited, 10) << "frames went on while the server said nothing";
}

TEST_F(WebRequests, OfflineFailsAtOnceWithoutTouchingTheNetwork) {
    // Replaces the override from SetUp. The server is up and would answer this address, so an
    // offline error shows that reachability decided the outcome.
    engine.system<rs::Reachability>().setOverride(false);
    const rs::WebResponse r = fetch(get(server.url("/hello")));
    EXPECT_NE(r.error.find("offline"), std::string::npos) << r.error;
    EXPECT_EQ(framesWaited, 1) << "the answer is there on the next frame";
}

TEST_F(WebRequests, AnAnswerForAGoneEngineIsNeverDelivered) {
    bool called = false;
    {
        // Lives only in this block, so it is destroyed while /silent is still holding its answer.
        rs::Engine other;
        other.system<rs::Reachability>().setOverride(true);
        other.system<rs::WebRequests>().send(get(server.url("/silent")), [&](const rs::WebResponse&) { called = true; });
        other.tick(1.0 / 60);
    }
    EXPECT_FALSE(called) << "the request was cancelled with its engine";
}

TEST(OfflineWebBackend, FailsEveryRequest) {
    rs::Engine engine;
    // Reported as online, so the failure has to come from the backend and not from the offline
    // check.
    engine.system<rs::Reachability>().setOverride(true);
    engine.system<rs::WebRequests>().setBackend(std::make_unique<rs::OfflineWebBackend>());
    std::string error;
    engine.system<rs::WebRequests>().send(get("http://127.0.0.1:1/"), [&](const rs::WebResponse& r) { error = r.error; });
    // One tick is enough, as this backend has no network to wait for.
    engine.tick(1.0 / 60);
    EXPECT_NE(error.find("no network backend"), std::string::npos) << error;
}

}  // namespace
