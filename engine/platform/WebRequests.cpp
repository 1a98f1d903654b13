/*
 * Sends HTTP requests without holding up the frame loop and brings the answers back to it. send()
 * files the callback under a number and passes the request to the backend; the backend's answer
 * lands in a mutex-guarded inbox, possibly from another thread, and the Input stage matches it to
 * its callback by that number. The curl backend runs its transfers on one thread of its own, which
 * is the only one to touch the easy handles while it runs. The callbacks in waiting_ have no lock,
 * so send() and onStage() belong on the same thread.
 */
#include "engine/platform/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <thread>

#include "engine/platform/Reachability.h"

namespace rs {

std::string WebResponse::failure() const {
    if (!error.empty()) return error;
    if (ok()) return {};
    return "the server answered HTTP " + std::to_string(status);
}

namespace {

const char* methodName(WebRequest::Method m) { return m == WebRequest::Method::Post ? "POST" : "GET"; }

bool hasWebScheme(const std::string& url) {
    std::string head = url.substr(0, std::min<size_t>(url.size(), 8));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// curl's global setup must happen once per process, however many workers are made.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// --- The curl worker --------------------------------------------------------------------------

struct CurlWebBackend::Worker {
    // One request with everything curl points into while it runs: the body to post, the error
    // buffer and this object itself. It is held by unique_ptr so that its address stays put while
    // it moves from incoming to running.
    struct Transfer {
        WebRequest request;
        std::function<void(WebResponse)> finished;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    // Guards incoming only; running belongs to the worker thread until that thread is joined.
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::vector<std::unique_ptr<Transfer>> running;
    std::atomic<bool> stopping{false};
    std::thread thread;

    Worker() {
        initCurlOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { loop(); });
    }
    // The order matters: the flag is set before the wakeup so the loop sees it, and the join comes
    // before the handles are released because the thread may still be using them. Transfers left
    // in either queue end without their callback being run.
    ~Worker() {
        stopping = true;
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& t : running) release(*t);
        curl_multi_cleanup(multi);
    }

    void add(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    // curl calls this with each piece of the answer, and returning anything but n makes it stop.
    // With a limit of 1000 bytes and 900 already held, a piece of 100 is taken and one of 101 ends
    // the transfer.
    static size_t receive(char* data, size_t size, size_t count, void* user) {
        Transfer& t = *static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t.body.size() + n > t.request.maxResponseBytes) {
            t.tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        t.body.append(data, n);
        return n;
    }

    void begin(Transfer& t) {
        t.easy = curl_easy_init();
        CURL* e = t.easy;
        const WebRequest& r = t.request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are not followed: a 301 or 302 reaches the caller as the answer, and ok() is
        // false for it.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for timeouts, which does not suit a program with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.totalTimeout.count()));
        // Refuses early when the server announces a size over the limit; receive() covers answers
        // whose size is not known beforehand.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::receive);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        for (const std::string& h : r.headers) t.headers = curl_slist_append(t.headers, h.c_str());
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        if (r.method == WebRequest::Method::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The explicit size lets a body contain zero bytes. curl does not copy POSTFIELDS, so
            // the string has to live in the Transfer until release().
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
        }
        curl_multi_add_handle(multi, e);
    }

    // The easy handle leaves the multi handle before it is cleaned up, and the header list is
    // freed last because the handle refers to it.
    void release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    WebResponse outcome(Transfer& t, CURLcode code) {
        WebResponse out;
        const std::string what = std::string(methodName(t.request.method)) + " " + t.request.url + ": ";
        // Tested before the general error, since stopping in receive() shows up as a plain write
        // error that would hide the real cause.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            out.error = what + "the answer is larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
        } else if (code != CURLE_OK) {
            out.error = what + (t.errorText[0] ? t.errorText : curl_easy_strerror(code));
        } else {
            // Any HTTP status counts as an answer here, so a 404 has an empty error and keeps its
            // body.
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &out.status);
            out.body = std::move(t.body);
        }
        return out;
    }

    void loop() {
        while (!stopping) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                while (!incoming.empty()) {
                    running.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                    begin(*running.back());
                }
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(running.begin(), running.end(),
                                       [&](const auto& t) { return t->easy == msg->easy_handle; });
                if (it == running.end()) continue;
                // Taken out of running before the callback, so the transfer is already off the
                // books and its handles released when finished is called.
                std::unique_ptr<Transfer> t = std::move(*it);
                running.erase(it);
                WebResponse response = outcome(*t, msg->data.result);
                release(*t);
                t->finished(std::move(response));
            }
            // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup
            // sent just before the sleep is not lost; it makes this call return at once.
            if (!stopping) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

// Defined here because unique_ptr needs the complete Worker type, which the header only declares.
CurlWebBackend::CurlWebBackend() = default;
CurlWebBackend::~CurlWebBackend() = default;

void CurlWebBackend::start(WebRequest request, std::function<void(WebResponse)> finished) {
    // A game that never asks the network pays for neither curl's start nor the thread.
    if (!worker_) worker_ = std::make_unique<Worker>();
    auto t = std::make_unique<Worker::Transfer>();
    t->request = std::move(request);
    t->finished = std::move(finished);
    worker_->add(std::move(t));
}

// Calls finished before returning, on the caller's own thread.
void OfflineWebBackend::start(WebRequest request, std::function<void(WebResponse)> finished) {
    finished(WebResponse{std::string(methodName(request.method)) + " " + request.url + ": no network backend", 0, {}});
}

// --- The facility -----------------------------------------------------------------------------

WebRequests::WebRequests(Engine& engine) : engine_(engine), backend_(std::make_unique<CurlWebBackend>()) {}

WebRequests::~WebRequests() {
    // The worker stops first, so no answer arrives for a caller that is gone.
    backend_.reset();
}

void WebRequests::setBackend(std::unique_ptr<WebBackend> backend) { backend_ = std::move(backend); }

void WebRequests::send(WebRequest request, Done done) {
    const uint64_t id = nextId_++;
    // Filed before any outcome is possible, because a backend may answer before its start()
    // returns.
    waiting_.emplace(id, std::move(done));
    const std::string what = std::string(methodName(request.method)) + " " + request.url + ": ";
    if (!hasWebScheme(request.url)) {
        // Even an immediate refusal goes through the inbox, so the callback does not run inside
        // send().
        finishLater(id, WebResponse{what + "only http and https addresses are allowed", 0, {}});
        return;
    }
    if (!engine_.system<Reachability>().reachable()) {
        finishLater(id, WebResponse{what + "offline: the network is unreachable", 0, {}});
        return;
    }
    // The callback shares ownership of the inbox instead of holding this object, so a late answer
    // still has somewhere to go.
    std::shared_ptr<Inbox> inbox = inbox_;
    backend_->start(std::move(request), [inbox, id](WebResponse response) {
        std::lock_guard<std::mutex> lock(inbox->mutex);
        inbox->finished.emplace_back(id, std::move(response));
    });
}

void WebRequests::finishLater(uint64_t id, WebResponse response) {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->finished.emplace_back(id, std::move(response));
}

void WebRequests::onStage(FrameStage stage) {
    if (stage != FrameStage::Input || waiting_.empty()) return;
    std::vector<std::pair<uint64_t, WebResponse>> finished;
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        // Swapping keeps the lock short and frees the mutex before callbacks run; a callback may
        // call send(), which can take the same mutex. An answer to such a request waits for the
        // next Input stage.
        finished.swap(inbox_->finished);
    }
    for (auto& [id, response] : finished) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;
        // Moved out and erased first, because a callback that calls send() inserts into waiting_
        // and may invalidate the iterator.
        Done done = std::move(it->second);
        waiting_.erase(it);
        if (done) done(response);
    }
}

}  // namespace rs
