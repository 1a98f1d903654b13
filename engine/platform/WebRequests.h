#pragma once
// Web requests: GET and POST over http and https with headers and a body, a connect and a total
// timeout, and a cap on the answer's size. Backends: libcurl on a worker thread (TLS verified), and
// an offline twin that fails every request. Frame stage: Input, where finished requests hand their
// answers to the callers; nothing a request does ever blocks a frame.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace rs {

struct WebRequest {
    static constexpr size_t kDefaultMaxResponseBytes = size_t{1} << 20;

    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;                   // http:// or https:// only
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent with POST
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds totalTimeout{10000};
    size_t maxResponseBytes = kDefaultMaxResponseBytes;
};

struct WebResponse {
    std::string error;  // why no answer came (offline, refused, timed out, too large); empty when one did
    long status = 0;    // the HTTP status of the answer
    std::string body;

    // The server answered with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    // What went wrong, for a log line: the error, or the status the server gave.
    std::string failure() const;
};

// Where requests actually go. `finished` may be called from any thread, exactly once per request,
// unless the backend is destroyed first (then never).
class WebBackend {
public:
    virtual ~WebBackend() = default;
    virtual void start(WebRequest request, std::function<void(WebResponse)> finished) = 0;
};

// libcurl's multi interface on one worker thread, started by the first request; the destructor
// stops it, cancelling what still runs.
class CurlWebBackend : public WebBackend {
public:
    CurlWebBackend();
    ~CurlWebBackend() override;
    CurlWebBackend(const CurlWebBackend&) = delete;
    CurlWebBackend& operator=(const CurlWebBackend&) = delete;
    void start(WebRequest request, std::function<void(WebResponse)> finished) override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

// No network stack at all: every request fails with the same error.
class OfflineWebBackend : public WebBackend {
public:
    void start(WebRequest request, std::function<void(WebResponse)> finished) override;
};

// The engine's web-request facility. send() never blocks; `done` runs on the frame loop in a later
// frame's Input stage. While the network is unreachable a request fails without being tried.
class WebRequests : public EngineSystem {
public:
    using Done = std::function<void(const WebResponse&)>;

    explicit WebRequests(Engine& engine);
    ~WebRequests() override;

    void setBackend(std::unique_ptr<WebBackend> backend);
    void send(WebRequest request, Done done);
    // Requests sent whose callbacks have not run yet.
    size_t pending() const { return waiting_.size(); }
    void onStage(FrameStage stage) override;

private:
    struct Inbox {
        std::mutex mutex;
        std::vector<std::pair<uint64_t, WebResponse>> finished;
    };
    void finishLater(uint64_t id, WebResponse response);

    Engine& engine_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::unique_ptr<WebBackend> backend_;
    std::unordered_map<uint64_t, Done> waiting_;
    uint64_t nextId_ = 1;
};

}  // namespace rs
