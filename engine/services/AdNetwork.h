#pragma once
// An ad service, as the game's ad wrappers see it: initialise, then per ad unit load, ready, show,
// with the service's events coming back on the frame loop. The local implementation behaves as a
// real network does (latency, no-fill, display failures, revenue), seeded and scripted per run, and
// writes every step as a line {"ad": what, "service", "format", "placement", ...} in the events log.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace rs {

class Engine;
class EventLog;
class GameObject;
class Services;

enum class AdFormat { Interstitial, Rewarded, Banner, Mrec, AppOpen };
constexpr size_t kAdFormatCount = 5;
// "interstitial", "rewarded", "banner", "mrec", "app_open": how the events log names a format.
const char* adFormatName(AdFormat format);

// What the local services do with every request of a run: show what loads, fail every display, or
// fill nothing.
enum class AdFill { Watch, Fail, None };
// "watch", "fail" or "none"; nothing for any other word.
std::optional<AdFill> parseAdFill(const std::string& word);

// How one format of one service behaves.
struct AdFormatBehaviour {
    double fill = 1.0;            // share of loads that fill
    double loadSeconds = 0.5;     // from the request to its answer, real time
    double displayFailure = 0.0;  // share of shows that fail to display
    double revenue = 0.002;       // US dollars per impression
};

struct AdServiceBehaviour {
    double initSeconds = 0.4;
    std::array<AdFormatBehaviour, kAdFormatCount> formats{};
    AdFormatBehaviour& operator[](AdFormat f) { return formats[static_cast<size_t>(f)]; }
    const AdFormatBehaviour& operator[](AdFormat f) const { return formats[static_cast<size_t>(f)]; }
};

// The scripted behaviour of both services for a run.
struct AdRunConfig {
    AdServiceBehaviour primary, secondary;
    // Sets every format's fill rate of both services (the --ad-fill of a run).
    void setFill(double share);
};

// Reads a run's ad configuration over `config`: {"primary": {"init_seconds": S, "interstitial":
// {"fill": F, "load_seconds": S, "display_failure": F, "revenue": USD}, ...}, "secondary": {...}}.
// Only what the file names changes. An empty string on success, else the file, the field and what
// was expected.
std::string loadAdConfig(const std::string& path, AdRunConfig& config);

// What a service tells about an ad.
struct AdInfo {
    std::string network;  // the network that served the ad
    std::string adUnit;
    std::string format;    // adFormatName
    std::string placement;
    double revenue = 0;    // US dollars
    std::string response;  // the load's response text
};

// The events of one ad unit. Each one runs on the frame loop, never inside the call that caused it.
struct AdEvents {
    std::function<void(const AdInfo&)> loaded;
    std::function<void(const std::string& error)> loadFailed;
    std::function<void(const AdInfo&)> displayed;
    std::function<void(const std::string& error)> displayFailed;
    std::function<void(const AdInfo&)> clicked;
    std::function<void(const AdInfo&)> hidden;
    std::function<void(const AdInfo&)> rewardReceived;
    std::function<void(const AdInfo&)> revenuePaid;
    std::function<void(const AdInfo&)> impression;
    // A collapsible banner opened expanded; the player collapsed it.
    std::function<void(const AdInfo&)> expanded;
    std::function<void(const AdInfo&)> collapsed;
};

enum class AdPosition { BottomCenter, Centered };

// The heights of the bottom banners, in canvas units of the 1080×1920 reference; screens keep their
// lowest buttons clear of them.
struct AdViewSizes {
    static constexpr float kBannerHeight = 160.0f;
    static constexpr float kExpandedBannerHeight = 300.0f;
    static constexpr float kMrecWidth = 600.0f;
    static constexpr float kMrecHeight = 500.0f;
};

class Screen;
// The banner's heights in device pixels on `screen`, plain and expanded, as the interface scales them.
std::vector<float> bannerHeightsOn(const Screen& screen);

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // "primary" or "secondary".
    virtual const std::string& name() const = 0;
    virtual void initialize(const std::string& userId, std::function<void()> done) = 0;
    virtual bool initialized() const = 0;
    // Two letters, or empty when unknown.
    virtual std::string countryCode() const = 0;

    // Registers an ad unit of a format with its events (again: replaces the events).
    virtual void setEvents(const std::string& unit, AdFormat format, AdEvents events) = 0;
    // Asks for an ad; banners and the MREC load into their view. `extras` travel with the request.
    virtual void load(const std::string& unit, const std::map<std::string, std::string>& extras = {}) = 0;
    virtual bool isReady(const std::string& unit) const = 0;
    // A full-screen ad: puts the loaded ad on screen (or fails to display it).
    virtual void show(const std::string& unit, const std::string& placement) = 0;
    // Drops the loaded ad or the banner view.
    virtual void destroy(const std::string& unit) = 0;

    // Banners and the MREC: on screen once loaded and shown.
    virtual void showView(const std::string& unit) = 0;
    virtual void hideView(const std::string& unit) = 0;
    virtual void setViewPosition(const std::string& unit, AdPosition position) = 0;

    // A full-screen ad of this service is on screen.
    virtual bool fullScreenShowing() const = 0;
    // Runs the events that are due; the locator calls it once a frame.
    virtual void frame() = 0;
};

// The local service: full-screen ads are a test card a player sits through and closes, banners a
// strip at the bottom, the MREC a box. Its clock is the engine's unscaled time.
class LocalAdNetwork : public AdNetwork {
public:
    static constexpr double kCountdownSeconds = 5.0;
    static constexpr double kAppOpenCountdownSeconds = 3.0;
    static constexpr int kCardSortingOrder = 32000;
    static constexpr int kBannerSortingOrder = 31000;

    LocalAdNetwork(Engine& engine, Services& services, std::string name);
    ~LocalAdNetwork() override;

    // Per run: the outcome, the behaviour, the seed, whether the device is online.
    void setMode(AdFill mode) { mode_ = mode; }
    AdFill mode() const { return mode_; }
    void setBehaviour(const AdServiceBehaviour& b) { behaviour_ = b; }
    const AdServiceBehaviour& behaviour() const { return behaviour_; }
    void setSeed(uint64_t seed) { random_.setSeed(seed); }
    void setOnline(std::function<bool()> online) { online_ = std::move(online); }
    void setCountry(std::string code) { country_ = std::move(code); }

    const std::string& name() const override { return name_; }
    void initialize(const std::string& userId, std::function<void()> done) override;
    bool initialized() const override { return initialized_; }
    std::string countryCode() const override { return country_; }
    void setEvents(const std::string& unit, AdFormat format, AdEvents events) override;
    void load(const std::string& unit, const std::map<std::string, std::string>& extras = {}) override;
    bool isReady(const std::string& unit) const override;
    void show(const std::string& unit, const std::string& placement) override;
    void destroy(const std::string& unit) override;
    void showView(const std::string& unit) override;
    void hideView(const std::string& unit) override;
    void setViewPosition(const std::string& unit, AdPosition position) override;
    bool fullScreenShowing() const override { return !card_.unit.empty(); }
    void frame() override;

    // The card on screen, for a player or the bot finger.
    struct Card {
        std::string unit, placement;
        AdFormat format = AdFormat::Interstitial;
        double elapsed = 0;
    };
    bool showing() const { return fullScreenShowing(); }
    const Card& card() const { return card_; }
    int secondsLeft() const;
    // Device-pixel rects (x, y, width, height) of the card's buttons while they show.
    std::optional<Vec4> closeButtonRect() const;
    std::optional<Vec4> skipButtonRect() const;
    // A banner unit's view on screen, expanded or not.
    bool viewShown(const std::string& unit) const;
    bool viewExpanded(const std::string& unit) const;
    std::optional<Vec4> collapseButtonRect() const;

    // The card's buttons: close (after the count-down), skip (a video given up early), the ad
    // itself (a click); the collapsible banner's collapse button.
    void tick(double unscaledDelta);
    void close();
    void skip();
    void click();
    void collapse(const std::string& unit);

private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        AdEvents events;
        bool loading = false;
        bool loaded = false;
        long long generation = 0;  // a destroy or a new load makes earlier answers stale
        std::map<std::string, std::string> extras;
        // Banners and the MREC.
        bool wanted = false;
        bool expanded = false;
        AdPosition position = AdPosition::BottomCenter;
        Ref<GameObject> view;
        Ref<GameObject> collapseButton;
        Ref<GameObject> strip;
    };
    void later(double seconds, std::function<void()> work);
    void log(const char* what, const std::string& unit, const std::string& placement, const std::string& extra = {},
             double revenue = -1, const std::map<std::string, std::string>* extras = nullptr);
    AdInfo info(const std::string& unit, const std::string& placement, double revenue = 0) const;
    Unit* find(const std::string& unit);
    const Unit* find(const std::string& unit) const;
    void refreshView(const std::string& unit);
    void finish(bool rewarded);
    void buildCard();
    GameObject& overlay(const std::string& name, int sortingOrder);

    Engine& engine_;
    Services& services_;
    std::string name_;
    AdFill mode_ = AdFill::Watch;
    AdServiceBehaviour behaviour_;
    Random random_;
    std::function<bool()> online_;
    std::string country_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::map<std::string, Unit> units_;
    struct Due {
        double at;
        long long order;
        std::function<void()> work;
    };
    std::vector<Due> due_;
    long long order_ = 0;
    double clock_ = 0;

    Card card_;
    Ref<GameObject> cardObject_;
    Ref<GameObject> countdown_;
    Ref<GameObject> closeButton_;
    Ref<GameObject> skipButton_;
    struct Art;
    std::unique_ptr<Art> art_;
};

}  // namespace rs
