/*
 * Plays test ads inside the game: a full-screen card that counts down and is closed, plus a bottom
 * banner and a medium rectangle drawn as plain overlays. The run's fill setting decides the
 * outcome before anything is built. A full-screen request that passes records its state, stops the
 * game's time scale and builds the card; the card's component then feeds tick with real time until
 * the close button appears, and close undoes it all and calls back. The banner and the rectangle
 * leave the time scale alone and have no callback; a null root reference means they are not up.
 * Requests and their outcomes go to the events log.
 */
#include "engine/services/Ads.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/CoversOnPurpose.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shapes.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace rs {

// The match is exact and case-sensitive: "Watch" or an empty word gives nullopt, so the caller can
// tell a mistyped word from a valid choice.
std::optional<AdFill> parseAdFill(const std::string& word) {
    if (word == "watch") return AdFill::Watch;
    if (word == "fail") return AdFill::Fail;
    if (word == "none") return AdFill::None;
    return std::nullopt;
}

namespace {

constexpr float kPanelRadius = 48.0f;
constexpr Vec4 kShade{0.04f, 0.05f, 0.09f, 0.92f};
constexpr Vec4 kCardColor{0.98f, 0.97f, 0.93f, 1.0f};
constexpr Vec4 kInk{0.13f, 0.14f, 0.2f, 1.0f};
constexpr Vec4 kAccent{0.16f, 0.52f, 0.95f, 1.0f};
constexpr Vec4 kGold{1.0f, 0.77f, 0.15f, 1.0f};
constexpr Vec4 kBannerColor{0.12f, 0.16f, 0.26f, 0.96f};
constexpr float kBannerHeight = 160.0f;
constexpr float kExpandedBannerHeight = 300.0f;

// Counts the card down on real time; the game's own clock stands still meanwhile.
class TestAdCard : public Component {
public:
    // Keeps a reference, so the LocalAds must outlive the card object this component sits on.
    explicit TestAdCard(LocalAds& ads) : ads_(ads) {}
    // The delta has to be the unscaled one: request sets timeScale to 0, and a scaled delta would
    // leave the count-down standing still with no way to close the card.
    void update() override { ads_.tick(engine().time().unscaledDeltaTime); }

private:
    LocalAds& ads_;
};

RectTransform& node(Engine& e, const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform& rt = createRect(e, name, &parent);
    // Both anchors sit on one point, so sizeDelta is the node's full size and does not change with
    // the parent's; position is the offset from that point.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

Text& label(Engine& e, const std::string& name, Transform& parent, Vec2 position, Vec2 size, const std::string& text,
            float fontSize, Vec4 color, bool bold) {
    RectTransform& rt = node(e, name, parent, {0.5f, 0.5f}, position, size);
    Text& t = rt.gameObject().addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = color;
    // Text lets touches through, so a label lying over a button does not take the press meant for
    // it.
    t.raycastTarget = false;
    t.bestFit = true;
    return t;
}

UiImage& panel(RectTransform& rt, const Sprite& sprite, Vec4 color) {
    UiImage& image = rt.gameObject().addComponent<UiImage>();
    image.sprite = sprite;
    image.type = ImageType::Sliced;
    image.color = color;
    return image;
}

const char* formatName(bool rewarded) { return rewarded ? "rewarded" : "interstitial"; }

}  // namespace

// The images are members because sprites point at them (buildCard takes the address of
// circleImage_); they must stay alive as long as any object drawn with them. A 192 pixel square
// with 48 pixel corners leaves 96 pixels in the middle to stretch when sliced.
LocalAds::LocalAds(Engine& engine, Services& services)
    : engine_(engine),
      services_(services),
      panelImage_(makeRoundedRect(192, 192, kPanelRadius)),
      circleImage_(makeCircle(128)) {}

LocalAds::~LocalAds() = default;

// --- Full-screen ads ---------------------------------------------------------------------------

void LocalAds::showRewarded(const std::string& placement, std::function<void(bool)> done) {
    // done hears true when the card is closed after its count-down, and false, a frame later, when
    // the request fails.
    request({Format::Rewarded, placement, std::move(done)});
}

void LocalAds::showInterstitial(const std::string& placement, std::function<void()> done) {
    // The wrapper drops the result, so an interstitial's caller carries on in the same way whether
    // the ad was closed or failed. An empty done is allowed.
    request({Format::Interstitial, placement, [done = std::move(done)](bool) {
                 if (done) done();
             }});
}

void LocalAds::log(const char* what, Format format, const std::string& placement, const std::string& error) {
    // The ordered json keeps keys in the order written here, so "ad" comes first in the line.
    // "error" is added only when there is text for it.
    nlohmann::ordered_json line{{"ad", what}, {"format", formatName(format == Format::Rewarded)}, {"placement", placement}};
    if (!error.empty()) line["error"] = error;
    services_.eventLog().write(line);
}

// The request is logged before any check, so a refused one still leaves a "request" line followed
// by its "failure". The checks come before any state is touched: a second request must not replace
// done_, nor save the already stopped time scale of 0 as the one to restore.
void LocalAds::request(Request r) {
    log("request", r.format, r.placement);
    if (busy()) return fail(std::move(r), "another ad is showing");
    if (fill_ == AdFill::None) return fail(std::move(r), "no fill");
    if (fill_ == AdFill::Fail) return fail(std::move(r), "display failed");

    // State first, card second: buildCard prints placement_ and secondsLeft(), and secondsLeft()
    // is 0 unless showing_ is set and depends on elapsed_ being reset.
    showing_ = true;
    format_ = r.format;
    placement_ = r.placement;
    done_ = std::move(r.done);
    elapsed_ = 0;
    // Whatever scale the game was running at is kept, not assumed to be 1, so a game already
    // slowed or paused returns to that same value in close.
    savedTimeScale_ = engine_.time().timeScale;
    engine_.time().timeScale = 0;
    buildCard(r.format);
    log("show", r.format, r.placement);
}

// The caller hears of a failure on the next frame, as it would from a real service.
void LocalAds::fail(Request r, const std::string& error) {
    log("failure", r.format, r.placement, error);
    // refused means another ad or an earlier failure already holds the state. Only the failure
    // that raised pending_ may lower it; otherwise a refusal posted alongside would clear the mark
    // of the one still waiting.
    const bool refused = showing_ || pending_;
    if (!refused) pending_ = true;
    services_.post([this, refused, done = std::move(r.done)] {
        // Lowered before the callback, so that a new request made from inside done does not run
        // into this failure's own mark.
        if (!refused) pending_ = false;
        if (done) done(false);
    });
}

int LocalAds::secondsLeft() const {
    if (!showing_) return 0;
    // Rounds up, so the number shown reaches 0 only when the time is really over: with a 5 second
    // count-down, 1.2 elapsed leaves 3.8 and shows 4. The 1e-9 absorbs rounding error, so a
    // remainder a hair above 3 shows 3 and not 4. Past the end the max gives 0, and the result
    // stays 0.
    return static_cast<int>(std::ceil(std::max(0.0, kCountdownSeconds - elapsed_) - 1e-9));
}

std::optional<Vec4> LocalAds::closeButtonRect() const {
    const GameObject* button = closeButton_.get();
    // The button exists from the start but is inactive during the count-down, so a rectangle comes
    // back only when a press on it would close the ad.
    if (!showing_ || !button || !button->activeInHierarchy()) return std::nullopt;
    const RectTransform* rt = button->getComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screenRect();
}

// Advances the count-down and swaps the dial for the close button on the same tick, when
// secondsLeft reaches 0.
void LocalAds::tick(double unscaledDelta) {
    if (!showing_) return;
    elapsed_ += unscaledDelta;
    const int left = secondsLeft();
    if (GameObject* c = countdown_.get()) {
        c->setActive(left > 0);
        // The number is found by its object name among the direct children; buildCard must keep
        // calling it "Seconds" and keep it directly under the countdown node.
        for (Transform* child : c->transform().children())
            if (Text* t = child->gameObject().getComponent<Text>(); t && child->gameObject().name() == "Seconds")
                t->text = std::to_string(left);
    }
    if (GameObject* b = closeButton_.get()) b->setActive(left == 0);
}

void LocalAds::close() {
    // Checks the time again, because close can be called without the button. The test must precede
    // clearing showing_, since secondsLeft returns 0 for a card that is not showing.
    if (!showing_ || secondsLeft() > 0) return;
    showing_ = false;
    // Format and placement are taken out of the members first, as the log lines below still need
    // them after the state is cleared.
    const Format format = format_;
    const std::string placement = std::move(placement_);
    placement_.clear();
    // The reward line precedes the close line, and is written only here, so a failed rewarded ad
    // leaves none.
    if (format == Format::Rewarded) log("reward", format, placement);
    log("close", format, placement);
    engine_.time().timeScale = savedTimeScale_;
    if (GameObject* card = card_.get()) engine_.destroy(*card);
    card_ = nullptr;
    countdown_ = nullptr;
    closeButton_ = nullptr;
    // The callback runs last, from a local copy. It may ask for the next ad at once, which fills
    // done_, card_ and the saved time scale anew; clearing or restoring them after the call would
    // wreck that new ad.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(true);
}

GameObject& LocalAds::overlay(const std::string& name, int sortingOrder) {
    RectTransform& root = createRect(engine_, name);
    Canvas& canvas = root.gameObject().addComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    // The overlay outlives scene changes, so it stays up until close, hideBanner or hideMrec
    // destroys it.
    engine_.dontDestroyOnLoad(root.gameObject());
    return root.gameObject();
}

// Builds the card as one tree under an overlay root, so destroying the root removes everything.
// request must have set the state beforehand.
void LocalAds::buildCard(Format format) {
    Engine& e = engine_;
    GameObject& root = overlay("TestAdCard", kCardSortingOrder);
    root.addComponent<TestAdCard>(*this);
    root.addComponent<CoversOnPurpose>().reason = "a full-screen ad hides the game until it is closed";
    const Sprite rounded = roundedSprite(panelImage_, kPanelRadius);
    const Sprite round{&circleImage_, {0, 0, 0, 0}, {0, 0, 0, 0}};

    // The shade swallows every touch meant for the game below.
    RectTransform& shade = createRect(e, "Shade", &root.transform());
    shade.stretchToParent();
    shade.gameObject().addComponent<UiImage>().color = kShade;

    RectTransform& card = node(e, "Card", shade.transform(), {0.5f, 0.5f}, {0, 40}, {900, 1180});
    panel(card, rounded, kCardColor);
    Transform& c = card.transform();
    RectTransform& ribbon = node(e, "Ribbon", c, {0.5f, 1.0f}, {0, -110}, {760, 130});
    panel(ribbon, rounded, kGold);
    label(e, "Title", ribbon.transform(), {0, 0}, {700, 110}, "TEST AD", 92, kInk, true);
    label(e, "Kind", c, {0, 330}, {800, 80}, format == Format::Rewarded ? "Rewarded video" : "Interstitial", 58, kAccent,
          true);
    label(e, "Note", c, {0, 240}, {800, 70}, "No real advertisement is shown.", 40, kInk, false);
    label(e, "PlacementCaption", c, {0, 120}, {800, 60}, "Placement", 44, kInk, false);
    label(e, "Placement", c, {0, 40}, {820, 90}, "\"" + placement_ + "\"", 64, kInk, true);

    RectTransform& count = node(e, "Countdown", c, {0.5f, 0.5f}, {0, -260}, {240, 240});
    label(e, "Caption", count.transform(), {0, 165}, {700, 60},
          format == Format::Rewarded ? "Your reward in" : "You can close in", 44, kInk, false);
    UiImage& dial = count.gameObject().addComponent<UiImage>();
    dial.sprite = round;
    dial.color = kAccent;
    label(e, "Seconds", count.transform(), {0, 0}, {180, 180}, std::to_string(secondsLeft()), 130, {1, 1, 1, 1}, true);

    RectTransform& closer = node(e, "CloseButton", c, {0.5f, 0.0f}, {0, 150}, {560, 170});
    panel(closer, rounded, {0.2f, 0.72f, 0.34f, 1});
    rs::Button& button = closer.gameObject().addComponent<rs::Button>();
    button.onClick.subscribe([this] { close(); });
    label(e, "Label", closer.transform(), {0, 0}, {480, 130},
          format == Format::Rewarded ? "CLOSE & GET REWARD" : "CLOSE", 56, {1, 1, 1, 1}, true);
    // Hidden until tick finds no seconds left and turns it on.
    closer.gameObject().setActive(false);

    // tick and close reach the card through these three references; close empties them again.
    card_ = &root;
    countdown_ = &count.gameObject();
    closeButton_ = &closer.gameObject();
}

// --- Banner and medium rectangle ------------------------------------------------------------------

void LocalAds::showBanner(bool collapsible) {
    const std::string placement = collapsible ? "collapsible" : "bottom";
    services_.eventLog().write({{"ad", "request"}, {"format", "banner"}, {"placement", placement}});
    // This check comes before the look at the current banner, so a failed request leaves a banner
    // that is already up where it is.
    if (fill_ != AdFill::Watch) {
        services_.eventLog().write({{"ad", "failure"},
                                    {"format", "banner"},
                                    {"placement", placement},
                                    {"error", fill_ == AdFill::None ? "no fill" : "display failed"}});
        return;
    }
    // Asking for the kind already on screen writes the request line but no second "show". A
    // collapsible banner that was collapsed still counts as that kind and is not expanded again.
    if (banner_ && bannerCollapsible_ == collapsible) return;
    // The old banner goes before the flag changes, because hideBanner names the placement in its
    // close line from bannerCollapsible_.
    hideBanner();
    bannerCollapsible_ = collapsible;
    GameObject& root = overlay("TestBanner", kBannerSortingOrder);
    RectTransform& strip = createRect(engine_, "Strip", &root.transform());
    // The anchors span the parent's bottom edge, so a width of 0 in sizeDelta means full width.
    // With the pivot on the bottom, a change of height moves only the top edge.
    strip.anchorMin = {0, 0};
    strip.anchorMax = {1, 0};
    strip.pivot = {0.5f, 0};
    strip.anchoredPosition = {0, 0};
    strip.sizeDelta = {0, collapsible ? kExpandedBannerHeight : kBannerHeight};
    strip.gameObject().addComponent<UiImage>().color = kBannerColor;
    Text& text = label(engine_, "Text", strip.transform(), {0, 0}, {1000, 110},
                       collapsible ? "Test banner (collapsible)" : "Test banner", 52, {1, 1, 1, 1}, true);
    banner_ = &root;
    bannerStrip_ = &strip;
    bannerText_ = &text;
    if (collapsible) {
        RectTransform& collapse = node(engine_, "CollapseButton", strip.transform(), {1, 1}, {-90, -60}, {140, 90});
        panel(collapse, roundedSprite(panelImage_, kPanelRadius), {1, 1, 1, 0.22f});
        collapse.gameObject().addComponent<rs::Button>().onClick.subscribe([this] { collapseBanner(); });
        label(engine_, "Label", collapse.transform(), {0, 0}, {120, 80}, "v", 64, {1, 1, 1, 1}, true);
        collapseButton_ = &collapse.gameObject();
    }
    services_.eventLog().write({{"ad", "show"}, {"format", "banner"}, {"placement", placement}});
}

void LocalAds::collapseBanner() {
    GameObject* button = collapseButton_.get();
    // A plain banner has no button, and a collapsed one has lost it, so the collapse happens and
    // is logged once per banner.
    if (!button) return;
    collapseButton_ = nullptr;
    engine_.destroy(*button);
    // Shrinks the strip from 300 to 160 units in place. bannerCollapsible_ stays true, so the
    // later close line still says "collapsible".
    if (RectTransform* strip = bannerStrip_.get()) strip->sizeDelta = {0, kBannerHeight};
    if (Text* text = bannerText_.get()) text->text = "Test banner";
    services_.eventLog().write({{"ad", "collapse"}, {"format", "banner"}, {"placement", "collapsible"}});
}

std::vector<float> LocalAds::bannerHeights() const {
    const Screen& screen = engine_.system<Screen>();
    // A default Canvas supplies the scaling settings; overlay changes nothing but the sorting
    // order, so the banner's own canvas scales alike. The result is plain height first, then
    // expanded: a factor of 0.5 gives 80 and 150 pixels.
    const Canvas defaults;
    const float s = Canvas::scaleFactorFor(Vec2(screen.width(), screen.height()), defaults.referenceResolution,
                                           defaults.matchWidthOrHeight);
    return {kBannerHeight * s, kExpandedBannerHeight * s};
}

std::optional<Vec4> LocalAds::collapseButtonRect() const {
    const GameObject* button = collapseButton_.get();
    if (!button || !button->activeInHierarchy()) return std::nullopt;
    const RectTransform* rt = button->getComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screenRect();
}

void LocalAds::hideBanner() {
    GameObject* banner = banner_.get();
    if (!banner) return;
    engine_.destroy(*banner);
    banner_ = nullptr;
    // The button goes with its banner; without this reference collapseBanner has nothing to act
    // on.
    collapseButton_ = nullptr;
    services_.eventLog().write({{"ad", "close"}, {"format", "banner"}, {"placement", bannerCollapsible_ ? "collapsible" : "bottom"}});
}

void LocalAds::showMrec() {
    services_.eventLog().write({{"ad", "request"}, {"format", "mrec"}, {"placement", "bottom centre"}});
    if (fill_ != AdFill::Watch) {
        services_.eventLog().write({{"ad", "failure"},
                                    {"format", "mrec"},
                                    {"placement", "bottom centre"},
                                    {"error", fill_ == AdFill::None ? "no fill" : "display failed"}});
        return;
    }
    // Already up: the request is logged, but no second box is built and no "show" line follows.
    if (mrec_) return;
    GameObject& root = overlay("TestMrec", kBannerSortingOrder);
    RectTransform& box = node(engine_, "Box", root.transform(), {0.5f, 0}, {0, 330}, {600, 500});
    panel(box, roundedSprite(panelImage_, kPanelRadius), kBannerColor);
    label(engine_, "Text", box.transform(), {0, 0}, {520, 200}, "Test MREC", 64, {1, 1, 1, 1}, true);
    mrec_ = &root;
    services_.eventLog().write({{"ad", "show"}, {"format", "mrec"}, {"placement", "bottom centre"}});
}

void LocalAds::hideMrec() {
    GameObject* mrec = mrec_.get();
    // Hiding when nothing is up does nothing and writes no close line, so each close in the log
    // belongs to a box that was shown.
    if (!mrec) return;
    engine_.destroy(*mrec);
    mrec_ = nullptr;
    services_.eventLog().write({{"ad", "close"}, {"format", "mrec"}, {"placement", "bottom centre"}});
}

}  // namespace rs
