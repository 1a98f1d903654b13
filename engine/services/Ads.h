#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace rs {

class Engine;
class EventLog;
class GameObject;
class RectTransform;
class Text;
class Services;

// An ad service: full-screen rewarded videos and interstitials, the bottom banner (plain or
// collapsible) and the medium rectangle. Outcomes come back on the frame loop.
class AdService {
public:
    virtual ~AdService() = default;
    // `done(true)` once the video was watched to its reward and closed; `done(false)` when none
    // was available, it failed, or it was closed early.
    virtual void showRewarded(const std::string& placement, std::function<void(bool rewarded)> done) = 0;
    // `done` runs once: after the ad closes, or when none can be shown.
    virtual void showInterstitial(const std::string& placement, std::function<void()> done) = 0;
    virtual bool rewardedReady() const = 0;
    // A full-screen ad is on screen or about to be.
    virtual bool busy() const = 0;
    virtual void showBanner(bool collapsible) = 0;
    virtual void hideBanner() = 0;
    virtual void showMrec() = 0;
    virtual void hideMrec() = 0;
};

// What the local service does with a request: show the test ad, fail to display it, or have
// nothing to show.
enum class AdFill { Watch, Fail, None };
// "watch", "fail" or "none"; nothing for any other word.
std::optional<AdFill> parseAdFill(const std::string& word);

// The local ad service. A full-screen request puts a test ad card over everything: it says it is
// a test ad and names the placement, counts down in real time, then offers a close button; the
// game's time scale is 0 while it shows. Banners are a strip at the bottom of the screen, the
// medium rectangle a box above it. Every request, show, reward, close and failure is a line
// {"ad": what, "format": ..., "placement": ...} in the events log.
class LocalAds : public AdService {
public:
    static constexpr double kCountdownSeconds = 5.0;
    static constexpr int kCardSortingOrder = 32000;
    static constexpr int kBannerSortingOrder = 31000;

    LocalAds(Engine& engine, Services& services);
    ~LocalAds() override;

    void setFill(AdFill fill) { fill_ = fill; }
    AdFill fill() const { return fill_; }

    void showRewarded(const std::string& placement, std::function<void(bool rewarded)> done) override;
    void showInterstitial(const std::string& placement, std::function<void()> done) override;
    bool rewardedReady() const override { return fill_ != AdFill::None; }
    bool busy() const override { return pending_ || showing_; }
    void showBanner(bool collapsible) override;
    void hideBanner() override;
    void showMrec() override;
    void hideMrec() override;

    // The card on screen, for a player (or the bot finger) to look at.
    bool showing() const { return showing_; }
    const std::string& placement() const { return placement_; }
    // Whole seconds left before the close button shows (0 once it shows).
    int secondsLeft() const;
    // The close button's rect in device pixels (x, y, width, height) once it shows.
    std::optional<Vec4> closeButtonRect() const;
    bool bannerShown() const { return static_cast<bool>(banner_); }
    bool bannerCollapsible() const { return bannerCollapsible_; }
    // A collapsible banner opens expanded, with a button that collapses it to the plain strip, as
    // a player would close it. The button's rect in device pixels while it shows.
    bool bannerExpanded() const { return static_cast<bool>(collapseButton_); }
    std::optional<Vec4> collapseButtonRect() const;
    void collapseBanner();
    bool mrecShown() const { return static_cast<bool>(mrec_); }
    // The banner's height in device pixels, plain and expanded: the strip at the bottom that no
    // button of the game may sit in, shown or not.
    std::vector<float> bannerHeights() const;

    // Called by the card: a frame of real time went by; the close button was tapped.
    void tick(double unscaledDelta);
    void close();

private:
    enum class Format { Rewarded, Interstitial };
    struct Request {
        Format format;
        std::string placement;
        std::function<void(bool)> done;
    };
    void request(Request r);
    void fail(Request r, const std::string& error);
    void log(const char* what, Format format, const std::string& placement, const std::string& error = {});
    void buildCard(Format format);
    GameObject& overlay(const std::string& name, int sortingOrder);

    Engine& engine_;
    Services& services_;
    AdFill fill_ = AdFill::Watch;

    bool pending_ = false;  // a failure waits for the next frame
    bool showing_ = false;
    Format format_ = Format::Rewarded;
    std::string placement_;
    std::function<void(bool)> done_;
    double elapsed_ = 0;
    double savedTimeScale_ = 1;
    Ref<GameObject> card_;
    Ref<GameObject> countdown_;
    Ref<GameObject> closeButton_;
    Ref<GameObject> banner_;
    Ref<GameObject> collapseButton_;
    Ref<RectTransform> bannerStrip_;
    Ref<Text> bannerText_;
    bool bannerCollapsible_ = false;
    Ref<GameObject> mrec_;
    Image panelImage_;
    Image circleImage_;
};

}  // namespace rs
