/*
 * Plays the part of an ad service inside the game: it answers load requests with configured odds
 * and delays, draws test cards and banners, and writes what happens to the events log. A unit is
 * registered by setEvents() and filled by load(), then put on screen by show() for full-screen
 * formats or showView() for banners and medium rectangles. Callbacks are queued by later() and run
 * from frame(), so nothing is answered unless frame() is called; the reward and hidden events of a
 * closing card fire at once instead. The configuration reader at the top supplies the odds, delays
 * and revenues.
 */
#include "engine/services/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoversOnPurpose.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shapes.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace rs {

// Measured with a default Canvas because overlay() leaves the scaling fields of its canvases at
// their defaults; setting them there would make these heights wrong. The plain height comes first,
// the expanded one second.
std::vector<float> bannerHeightsOn(const Screen& screen) {
    const Canvas defaults;
    const float s = Canvas::scaleFactorFor(Vec2(screen.width(), screen.height()), defaults.referenceResolution,
                                           defaults.matchWidthOrHeight);
    return {AdViewSizes::kBannerHeight * s, AdViewSizes::kExpandedBannerHeight * s};
}

// These words are both the format names in the log and the keys readService() accepts, so renaming
// one changes what a configuration file must say.
const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::Mrec: return "mrec";
        case AdFormat::AppOpen: return "app_open";
    }
    return "interstitial";
}

// The match is exact and case-sensitive: "Watch" or an empty word gives no value, leaving the
// caller to report it.
std::optional<AdFill> parseAdFill(const std::string& word) {
    if (word == "watch") return AdFill::Watch;
    if (word == "fail") return AdFill::Fail;
    if (word == "none") return AdFill::None;
    return std::nullopt;
}

// Overwrites the fill of every format in both services, so a share set per format beforehand is
// lost.
void AdRunConfig::setFill(double share) {
    for (AdServiceBehaviour* s : {&primary, &secondary})
        for (AdFormatBehaviour& f : s->formats) f.fill = share;
}

// --- The run's configuration file ---------------------------------------------------------------

namespace {

// An empty result means success, and an absent key is a success that leaves `into` alone. `max` is
// both the limit and the choice of wording, which knows just 1 and 3600; another limit needs its
// own text. A fill of 1.5 for the primary banner is refused with "/primary/banner/fill: expected a
// number from 0 to 1".
std::string readShare(const json::Json& object, const std::string& where, const char* key, double& into, double max) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > max)
        return where + "/" + key + ": expected a number from 0 to " + (max == 1 ? std::string("1") : std::string("3600")) +
               ", got " + json::shortDump(*it);
    into = it->get<double>();
    return {};
}

// Stops at the first problem and returns its text. Values read before it have already been written
// to `into`, so the caller must pass a copy it can throw away.
std::string readService(const json::Json& object, const std::string& where, AdServiceBehaviour& into) {
    if (!object.is_object()) return where + ": expected an object, got " + json::shortDump(object);
    for (const auto& [key, value] : object.items()) {
        if (key == "init_seconds") {
            if (std::string e = readShare(object, where, "init_seconds", into.initSeconds, 3600); !e.empty()) return e;
            continue;
        }
        std::optional<AdFormat> format;
        // Searching through adFormatName() keeps the accepted keys and the logged names the same
        // without a second table.
        for (size_t i = 0; i < kAdFormatCount; ++i)
            if (key == adFormatName(static_cast<AdFormat>(i))) format = static_cast<AdFormat>(i);
        const std::string at = where + "/" + key;
        if (!format) return at + ": expected init_seconds, interstitial, rewarded, banner, mrec or app_open";
        if (!value.is_object()) return at + ": expected an object, got " + json::shortDump(value);
        AdFormatBehaviour& f = into[*format];
        for (const auto& [field, v] : value.items()) {
            std::string e;
            if (field == "fill") e = readShare(value, at, "fill", f.fill, 1);
            else if (field == "load_seconds") e = readShare(value, at, "load_seconds", f.loadSeconds, 3600);
            else if (field == "display_failure") e = readShare(value, at, "display_failure", f.displayFailure, 1);
            else if (field == "revenue") e = readShare(value, at, "revenue", f.revenue, 3600);
            else e = at + "/" + field + ": expected fill, load_seconds, display_failure or revenue";
            if (!e.empty()) return e;
        }
    }
    return {};
}

}  // namespace

std::string loadAdConfig(const std::string& path, AdRunConfig& config) {
    const json::ParseResult parsed = json::readFile(path);
    if (!parsed.ok()) return parsed.error;
    if (!parsed.value.is_object()) return path + ": expected an object with primary and secondary";
    // Starting from the current settings lets a file name just what it changes: services, formats
    // and fields it leaves out keep their values.
    AdRunConfig read = config;
    for (const auto& [key, value] : parsed.value.items()) {
        AdServiceBehaviour* service = key == "primary" ? &read.primary : key == "secondary" ? &read.secondary : nullptr;
        if (!service) return path + ": /" + key + ": expected primary or secondary";
        if (std::string e = readService(value, "/" + key, *service); !e.empty()) return path + ": " + e;
    }
    config = read;  // nothing changes unless the whole file is good
    return {};
}

// --- The test card's look ----------------------------------------------------------------------------

namespace {

// The corner radius used both to draw the panel picture and to make its sliced sprite, so the two
// agree. On the 192 pixel picture it leaves 192 - 2 * 48 = 96 pixels between the corners.
constexpr float kPanelRadius = 48.0f;
constexpr Vec4 kShade{0.04f, 0.05f, 0.09f, 0.92f};
constexpr Vec4 kCardColor{0.98f, 0.97f, 0.93f, 1.0f};
constexpr Vec4 kAppOpenColor{0.93f, 0.97f, 1.0f, 1.0f};
constexpr Vec4 kInk{0.13f, 0.14f, 0.2f, 1.0f};
constexpr Vec4 kAccent{0.16f, 0.52f, 0.95f, 1.0f};
constexpr Vec4 kGold{1.0f, 0.77f, 0.15f, 1.0f};
constexpr Vec4 kGreen{0.2f, 0.72f, 0.34f, 1};
constexpr Vec4 kBannerColor{0.12f, 0.16f, 0.26f, 0.96f};
constexpr Vec4 kWhite{1, 1, 1, 1};

// Counts the card down; the game's own clock stands still meanwhile. The card's one clock read.
class TestAdCard : public Component {
public:
    explicit TestAdCard(LocalAdNetwork& ads) : ads_(ads) {}
    void update() override { ads_.tick(engine().time().unscaledDeltaTime); }

private:
    LocalAdNetwork& ads_;
};

// Both anchors sit on one point of the parent, so the rect keeps the given size instead of
// stretching. Parts that must span their parent, such as the banner strip, set their anchors
// themselves.
RectTransform& node(Engine& e, const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform& rt = createRect(e, name, &parent);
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
    // Labels lie on top of buttons; taking no touches lets a tap on the words reach the button
    // beneath.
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

std::string title(const std::string& service) {
    std::string s = service;
    // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
    // can hold.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s + " service";
}

const char* formatTitle(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded: return "Rewarded video";
        case AdFormat::AppOpen: return "App-open ad";
        default: return "Interstitial";
    }
}

// No value for an object that is gone, inactive or without a rect. The close button is therefore
// reported just from the moment the countdown ends and tick() activates it.
std::optional<Vec4> rectOf(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    const RectTransform* rt = o->getComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screenRect();
}

}  // namespace

// The pictures behind the cards and banners, made once per network. Sprites point at them, so they
// must outlive any view drawn from them.
struct LocalAdNetwork::Art {
    Image panel = makeRoundedRect(192, 192, kPanelRadius);
    Image circle = makeCircle(128);
};

LocalAdNetwork::LocalAdNetwork(Engine& engine, Services& services, std::string name)
    : engine_(engine), services_(services), name_(std::move(name)), art_(std::make_unique<Art>()) {}

// Defined here because Art is complete at this point, which unique_ptr needs in order to delete
// it.
LocalAdNetwork::~LocalAdNetwork() = default;

// --- Time and the events log -------------------------------------------------------------------------

void LocalAdNetwork::later(double seconds, std::function<void()> work) {
    // Nothing runs inside this call, even for a delay of zero or less: the work waits for frame().
    // The delay counts from clock_, the time of the last frame() and not the present moment. The
    // running order_ number settles ties between works due at the same time.
    due_.push_back({clock_ + std::max(0.0, seconds), order_++, std::move(work)});
}

void LocalAdNetwork::frame() {
    clock_ = engine_.time().unscaledTime;
    // What falls due now runs in the order it was asked for; what it asks for waits a frame.
    const long long before = order_;
    // Due work is moved out of the queue before any of it runs, because a callback may call
    // later() and grow due_, which would invalidate the iterators of this loop.
    std::vector<Due> ready;
    for (auto it = due_.begin(); it != due_.end();) {
        // The small tolerance lets work run on the frame it is due even when adding up
        // floating-point times lands a hair short.
        if (it->at <= clock_ + 1e-9 && it->order < before) {
            ready.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    // The due time decides first and the asking order only breaks ties. At clock 2.1, work due at
    // 1.5 runs before work due at 2.0 even if it was asked for later.
    std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    for (Due& d : ready) d.work();
}

void LocalAdNetwork::log(const char* what, const std::string& unit, const std::string& placement,
                         const std::string& extra, double revenue, const std::map<std::string, std::string>* extras) {
    // A unit that was never registered is still logged, under the interstitial format.
    const Unit* u = find(unit);
    nlohmann::ordered_json line{{"ad", what},
                                {"service", name_},
                                {"format", adFormatName(u ? u->format : AdFormat::Interstitial)},
                                {"placement", placement},
                                {"unit", unit}};
    if (!extra.empty()) line["error"] = extra;
    // A negative revenue means there is none to report and leaves the field out; zero is a real
    // amount and is written.
    if (revenue >= 0) line["revenue"] = revenue;
    if (extras && !extras->empty()) line["extras"] = *extras;
    services_.eventLog().write(line);
}

AdInfo LocalAdNetwork::info(const std::string& unit, const std::string& placement, double revenue) const {
    const Unit* u = find(unit);
    return {"local " + name_, unit, adFormatName(u ? u->format : AdFormat::Interstitial), placement, revenue,
            "local " + name_ + " fill for " + unit};
}

// Null for a name setEvents() never registered, which callers such as load() and show() take as
// nothing to do. Queued work keeps the name and looks the unit up again when it runs, instead of
// holding this pointer.
LocalAdNetwork::Unit* LocalAdNetwork::find(const std::string& unit) {
    const auto it = units_.find(unit);
    return it == units_.end() ? nullptr : &it->second;
}

const LocalAdNetwork::Unit* LocalAdNetwork::find(const std::string& unit) const {
    const auto it = units_.find(unit);
    return it == units_.end() ? nullptr : &it->second;
}

// --- Start and loads ------------------------------------------------------------------------------

void LocalAdNetwork::initialize(const std::string& userId, std::function<void()> done) {
    services_.eventLog().write({{"ad_service", name_}, {"state", "initialising"}, {"user", userId}});
    if (initialized_) {
        // Already running, so there is no start-up delay, but the answer still comes from a later
        // frame() like the first time.
        later(0, std::move(done));
        return;
    }
    initializing_ = true;
    later(behaviour_.initSeconds, [this, done = std::move(done)] {
        // The flags change before `done` is called, so a load made from inside it is not refused
        // as uninitialised.
        initializing_ = false;
        initialized_ = true;
        services_.eventLog().write({{"ad_service", name_}, {"state", "initialised"}});
        if (done) done();
    });
}

void LocalAdNetwork::setEvents(const std::string& unit, AdFormat format, AdEvents events) {
    // Creates the unit on first use, so this must come before load(), show() or showView(), which
    // ignore names they don't know. Calling it again replaces the format and handlers but keeps
    // the load state.
    Unit& u = units_[unit];
    u.format = format;
    u.events = std::move(events);
}

void LocalAdNetwork::load(const std::string& unit, const std::map<std::string, std::string>& extras) {
    Unit* u = find(unit);
    if (!u) return;
    log("request", unit, "", {}, -1, &extras);
    u->extras = extras;
    u->expanded = false;  // a new banner opens expanded again
    // Marks answers still on their way as stale. If a first load took generation 1 and a second
    // takes 2, the first answer finds 2 in the unit and is dropped, so only the newest request
    // reports back. destroy() cancels a load the same way.
    const long long generation = ++u->generation;
    u->loading = true;
    u->loaded = false;
    const AdFormatBehaviour& b = behaviour_[u->format];
    // The answer is drawn now, so a run's outcomes follow the order of its requests.
    const double roll = random_.range(0.0f, 1.0f);
    std::string error;
    // The first reason that applies wins. In Fail mode banners and medium rectangles fail here,
    // since they have no show() step to fail in; full-screen formats still load and then fail in
    // show(). A fill of 0.3 turns a roll of 0.45 into "no fill" and lets 0.2 through; a fill of 1
    // ignores the roll, which might itself be 1.
    if (!initialized_) error = "the service is not initialised";
    else if (online_ && !online_()) error = "no network";
    else if (mode_ == AdFill::Fail && (u->format == AdFormat::Banner || u->format == AdFormat::Mrec)) error = "display failed";
    else if (mode_ == AdFill::None || b.fill <= 0 || (b.fill < 1 && roll >= b.fill)) error = "no fill";
    // A request the service cannot take at all is refused at once; the network answers later.
    const double latency = error == "the service is not initialised" ? 0 : b.loadSeconds;
    later(latency, [this, unit, generation, error] {
        Unit* u = find(unit);
        if (!u || u->generation != generation) return;
        u->loading = false;
        if (!error.empty()) {
            log("load failure", unit, "", error);
            if (u->events.loadFailed) u->events.loadFailed(error);
            return;
        }
        // Set before the view is refreshed and the handler called: refreshView() draws only loaded
        // units, and a handler may call show() straight away.
        u->loaded = true;
        log("load", unit, "");
        refreshView(unit);
        if (u->events.loaded) u->events.loaded(info(unit, ""));
    });
}

bool LocalAdNetwork::isReady(const std::string& unit) const {
    const Unit* u = find(unit);
    return u && u->loaded;
}

void LocalAdNetwork::destroy(const std::string& unit) {
    Unit* u = find(unit);
    if (!u) return;
    // Drops the answer of a load in progress. The unit keeps its entry and handlers, so it can be
    // loaded again later.
    ++u->generation;
    u->loaded = u->loading = false;
    u->wanted = u->expanded = false;
    refreshView(unit);
}

// --- Full-screen ads -------------------------------------------------------------------------------

void LocalAdNetwork::show(const std::string& unit, const std::string& placement) {
    Unit* u = find(unit);
    if (!u) return;
    // Drawn before the checks, so a show uses up one random number whether or not it is refused,
    // and later outcomes keep their place in the sequence.
    const double roll = random_.range(0.0f, 1.0f);
    const double failure = behaviour_[u->format].displayFailure;
    std::string error;
    // With a display failure of 0.25, a roll of 0.1 fails and 0.6 goes on screen. Being blocked by
    // another ad is the one refusal that leaves this one loaded for a later try.
    if (!u->loaded) error = "no ad is loaded";
    else if (fullScreenShowing()) error = "another ad is on screen";
    else if (mode_ == AdFill::Fail || (failure > 0 && roll < failure)) error = "display failed";
    if (!error.empty()) {
        if (error != "another ad is on screen") u->loaded = false;  // a used ad is gone, shown or not
        log("display failure", unit, placement, error);
        // Queued so that the caller of show() is not called back before show() has returned.
        later(0, [this, unit, error] {
            if (Unit* u = find(unit); u && u->events.displayFailed) u->events.displayFailed(error);
        });
        return;
    }
    // Showing uses the ad up; the next show() of this unit needs a new load().
    u->loaded = false;
    // Must be filled in before buildCard(), which reads the format, the placement and the seconds
    // left from it.
    card_ = {unit, placement, u->format, 0};
    // Stays set until finish() clears it, so every way of ending a card has to go through there.
    engine_.time().covered = true;
    buildCard();
    log("show", unit, placement);
    // Read now, so the amount paid is the one in force when the ad appeared, even if the behaviour
    // changes before the callback runs.
    const double revenue = behaviour_[u->format].revenue;
    later(0, [this, unit, placement, revenue] {
        Unit* u = find(unit);
        if (!u) return;
        if (u->events.displayed) u->events.displayed(info(unit, placement));
        if (u->events.impression) u->events.impression(info(unit, placement));
        log("revenue", unit, placement, {}, revenue);
        if (u->events.revenuePaid) u->events.revenuePaid(info(unit, placement, revenue));
    });
}

int LocalAdNetwork::secondsLeft() const {
    if (!showing()) return 0;
    const double total = card_.format == AdFormat::AppOpen ? kAppOpenCountdownSeconds : kCountdownSeconds;
    // Rounds up so that zero means the wait is over: 1.2 seconds left reads 2. The tiny
    // subtraction absorbs rounding errors, so 1.0000000001 reads 1 and not 2.
    return static_cast<int>(std::ceil(std::max(0.0, total - card_.elapsed) - 1e-9));
}

std::optional<Vec4> LocalAdNetwork::closeButtonRect() const { return showing() ? rectOf(closeButton_) : std::nullopt; }

std::optional<Vec4> LocalAdNetwork::skipButtonRect() const { return showing() ? rectOf(skipButton_) : std::nullopt; }

// Driven by the TestAdCard component on the card. It swaps the countdown for the close button on
// the frame the time runs out, and hides the skip button of a rewarded card at the same moment.
void LocalAdNetwork::tick(double unscaledDelta) {
    if (!showing()) return;
    card_.elapsed += unscaledDelta;
    const int left = secondsLeft();
    if (GameObject* c = countdown_.get()) {
        c->setActive(left > 0);
        // The caption is a Text child too, so the number is found by its object name, which must
        // match the one given in buildCard().
        for (Transform* child : c->transform().children())
            if (Text* t = child->gameObject().getComponent<Text>(); t && child->gameObject().name() == "Seconds")
                t->text = std::to_string(left);
    }
    if (GameObject* b = closeButton_.get()) b->setActive(left == 0);
    if (GameObject* b = skipButton_.get()) b->setActive(left > 0);
}

void LocalAdNetwork::close() {
    // The countdown is enforced here as well as by the hidden button, so a call from code can't
    // end a card early.
    if (!showing() || secondsLeft() > 0) return;
    finish(card_.format == AdFormat::Rewarded);
}

void LocalAdNetwork::skip() {
    // Works during the countdown, unlike close(), and just for rewarded cards; the outcome is
    // never a reward.
    if (!showing() || card_.format != AdFormat::Rewarded) return;
    finish(false);
}

void LocalAdNetwork::click() {
    if (!showing()) return;
    log("click", card_.unit, card_.placement);
    // Copied because the card may be closed, and card_ reset, before the queued work runs.
    const std::string unit = card_.unit, placement = card_.placement;
    later(0, [this, unit, placement] {
        if (Unit* u = find(unit); u && u->events.clicked) u->events.clicked(info(unit, placement));
    });
}

void LocalAdNetwork::finish(bool rewarded) {
    // The card's details are copied, then all card state is cleared before any handler is called.
    // A hidden handler may show the next ad at once; clearing afterwards would wipe out the new
    // card's state and object references.
    const Card card = card_;
    card_ = {};
    if (rewarded) log("reward", card.unit, card.placement);
    log("close", card.unit, card.placement);
    engine_.time().covered = false;
    if (GameObject* o = cardObject_.get()) engine_.destroy(*o);
    cardObject_ = countdown_ = closeButton_ = skipButton_ = nullptr;
    // The player's own tap closes the card: the game hears of it at once, as it would on return.
    Unit* u = find(card.unit);
    if (!u) return;
    // A copy, since a handler may call setEvents() and replace the very functions being run.
    const AdEvents events = u->events;
    // The reward comes before the hidden event, so a game that resumes on hidden already knows of
    // it.
    if (rewarded && events.rewardReceived) events.rewardReceived(info(card.unit, card.placement));
    if (events.hidden) events.hidden(info(card.unit, card.placement));
}

GameObject& LocalAdNetwork::overlay(const std::string& name, int sortingOrder) {
    RectTransform& root = createRect(engine_, name);
    Canvas& canvas = root.gameObject().addComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    // Ads outlast a change of scene; they go when finish(), refreshView() or setViewPosition()
    // destroys them.
    engine_.dontDestroyOnLoad(root.gameObject());
    return root.gameObject();
}

void LocalAdNetwork::buildCard() {
    Engine& e = engine_;
    const AdFormat format = card_.format;
    const bool appOpen = format == AdFormat::AppOpen;
    GameObject& root = overlay(appOpen ? "TestAppOpenCard" : "TestAdCard", kCardSortingOrder);
    // Being part of the card, the counting component goes away with it, and the ticking stops.
    root.addComponent<TestAdCard>(*this);
    root.addComponent<CoversOnPurpose>().reason = "a full-screen ad hides the game until it is closed";
    const Sprite rounded = roundedSprite(art_->panel, kPanelRadius);
    const Sprite round{&art_->circle, {0, 0, 0, 0}, {0, 0, 0, 0}};

    // The shade swallows every touch meant for the game below.
    RectTransform& shade = createRect(e, "Shade", &root.transform());
    shade.stretchToParent();
    shade.gameObject().addComponent<UiImage>().color = appOpen ? Vec4{0.05f, 0.12f, 0.22f, 0.96f} : kShade;

    RectTransform& card = node(e, "Card", shade.transform(), {0.5f, 0.5f}, {0, 40}, appOpen ? Vec2{900, 900} : Vec2{900, 1180});
    panel(card, rounded, appOpen ? kAppOpenColor : kCardColor);
    Transform& c = card.transform();
    // Half the card's height, since the labels below are placed from its centre. On the 1180 high
    // card, top - 260 = 330 above the centre; on the 900 high one it is 190.
    const float top = appOpen ? 450.0f : 590.0f;
    RectTransform& ribbon = node(e, "Ribbon", c, {0.5f, 1.0f}, {0, -110}, {760, 130});
    panel(ribbon, rounded, appOpen ? kAccent : kGold);
    label(e, "Title", ribbon.transform(), {0, 0}, {700, 110}, appOpen ? "WELCOME BACK" : "TEST AD", 92,
          appOpen ? kWhite : kInk, true);
    label(e, "Kind", c, {0, top - 260}, {800, 80}, formatTitle(format), 58, kAccent, true);
    label(e, "Service", c, {0, top - 340}, {800, 60}, title(name_) + " - no real advertisement", 40, kInk, false);
    if (!appOpen) {
        label(e, "PlacementCaption", c, {0, 120}, {800, 60}, "Placement", 44, kInk, false);
        label(e, "Placement", c, {0, 40}, {820, 90}, "\"" + card_.placement + "\"", 64, kInk, true);
    }

    // Tapping the advert itself is a click, as on a real one.
    RectTransform& learn = node(e, "LearnMore", c, {0.5f, 0.5f}, {appOpen ? 0.0f : 0.0f, appOpen ? 20.0f : -90.0f}, {420, 90});
    panel(learn, rounded, {kAccent.x, kAccent.y, kAccent.z, 0.18f});
    learn.gameObject().addComponent<rs::Button>().onClick.subscribe([this] { click(); });
    label(e, "Label", learn.transform(), {0, 0}, {380, 70}, "LEARN MORE", 40, kAccent, true);

    RectTransform& count = node(e, "Countdown", c, {0.5f, 0.5f}, {0, appOpen ? -180.0f : -300.0f}, {200, 200});
    label(e, "Caption", count.transform(), {0, 140}, {700, 60},
          format == AdFormat::Rewarded ? "Your reward in" : appOpen ? "Back to the game in" : "You can close in", 44,
          kInk, false);
    UiImage& dial = count.gameObject().addComponent<UiImage>();
    dial.sprite = round;
    dial.color = kAccent;
    label(e, "Seconds", count.transform(), {0, 0}, {160, 160}, std::to_string(secondsLeft()), 110, kWhite, true);

    RectTransform& closer = node(e, "CloseButton", c, {0.5f, 0.0f}, {0, 150}, {560, 170});
    panel(closer, rounded, kGreen);
    closer.gameObject().addComponent<rs::Button>().onClick.subscribe([this] { close(); });
    label(e, "Label", closer.transform(), {0, 0}, {480, 130},
          format == AdFormat::Rewarded ? "CLOSE & GET REWARD" : appOpen ? "CONTINUE" : "CLOSE", 56, kWhite, true);
    // Hidden until tick() sees the countdown reach zero.
    closer.gameObject().setActive(false);

    if (format == AdFormat::Rewarded) {
        // Giving a video up early forfeits its reward.
        RectTransform& skipper = node(e, "SkipButton", c, {1.0f, 1.0f}, {-70, -230}, {110, 110});
        panel(skipper, rounded, {kInk.x, kInk.y, kInk.z, 0.2f});
        skipper.gameObject().addComponent<rs::Button>().onClick.subscribe([this] { skip(); });
        label(e, "Label", skipper.transform(), {0, 0}, {90, 90}, "X", 56, kInk, true);
        // Set for rewarded cards alone; for the others it stays null, and tick() and
        // skipButtonRect() allow for that.
        skipButton_ = &skipper.gameObject();
    }

    cardObject_ = &root;
    countdown_ = &count.gameObject();
    closeButton_ = &closer.gameObject();
}

// --- Banners and the medium rectangle -----------------------------------------------------------------

void LocalAdNetwork::showView(const std::string& unit) {
    // What the game wants and what is loaded are kept apart, so this may be called before the ad
    // arrives: the view then appears when load() succeeds. Repeated calls do nothing.
    if (Unit* u = find(unit); u && !u->wanted) {
        u->wanted = true;
        refreshView(unit);
    }
}

void LocalAdNetwork::hideView(const std::string& unit) {
    if (Unit* u = find(unit); u && u->wanted) {
        // The ad stays loaded, so showView() can bring it back without a new request.
        u->wanted = false;
        refreshView(unit);
    }
}

void LocalAdNetwork::setViewPosition(const std::string& unit, AdPosition position) {
    if (Unit* u = find(unit); u && u->position != position) {
        u->position = position;
        // The position is read only while a view is built, so the old one is thrown away and drawn
        // afresh. That counts as a new show, with its own log line, impression and revenue.
        if (GameObject* v = u->view.get()) engine_.destroy(*v);
        u->view = u->collapseButton = nullptr;
        refreshView(unit);
    }
}

bool LocalAdNetwork::viewShown(const std::string& unit) const {
    const Unit* u = find(unit);
    return u && u->view;
}

bool LocalAdNetwork::viewExpanded(const std::string& unit) const {
    const Unit* u = find(unit);
    // The button's presence is what marks a banner as expanded now. The unit's `expanded` flag
    // says something else: that it has already opened expanded since its last load.
    return u && u->view && u->collapseButton;
}

std::optional<Vec4> LocalAdNetwork::collapseButtonRect() const {
    for (const auto& [name, u] : units_)
        if (u.view && u.collapseButton) return rectOf(u.collapseButton);
    return std::nullopt;
}

void LocalAdNetwork::collapse(const std::string& unit) {
    Unit* u = find(unit);
    if (!u || !u->collapseButton) return;
    // The same banner folds down to the plain strip.
    if (GameObject* b = u->collapseButton.get()) engine_.destroy(*b);
    // From here on the banner counts as collapsed. The view itself is kept, so folding down earns
    // no second impression or revenue.
    u->collapseButton = nullptr;
    if (GameObject* strip = u->strip.get()) {
        if (RectTransform* rt = strip->getComponent<RectTransform>()) rt->sizeDelta = {0, AdViewSizes::kBannerHeight};
        // Only direct children are visited: that reaches the strip's own text and not the label
        // inside the collapse button.
        for (Transform* child : strip->transform().children())
            if (Text* t = child->gameObject().getComponent<Text>()) t->text = "Test banner (" + name_ + ")";
    }
    log("collapse", unit, "bottom");
    later(0, [this, unit] {
        if (Unit* u = find(unit); u && u->events.collapsed) u->events.collapsed(info(unit, "bottom"));
    });
}

// Draws or removes a banner unit's view as its state asks: on screen once loaded and shown.
void LocalAdNetwork::refreshView(const std::string& unit) {
    Unit* u = find(unit);
    // load() and destroy() call this for every format; full-screen ones have no view and stop
    // here.
    if (!u || (u->format != AdFormat::Banner && u->format != AdFormat::Mrec)) return;
    const bool visible = u->loaded && u->wanted;
    const std::string placement = u->format == AdFormat::Mrec
                                      ? (u->position == AdPosition::Centered ? "centre" : "bottom centre")
                                      : "bottom";
    if (!visible) {
        if (GameObject* v = u->view.get()) {
            engine_.destroy(*v);
            // Logged just when a view was really on screen, so destroying a hidden unit writes no
            // close line.
            log("close", unit, placement);
        }
        u->view = u->collapseButton = u->strip = nullptr;
        return;
    }
    // A view already up is left alone, which makes repeated calls harmless: no second canvas and
    // no second revenue.
    if (u->view) return;
    // Expanded at most once per load, and only when the request's extras say collapsible is
    // "bottom". After a hide and a show the same ad comes back as the plain strip. count() goes
    // first because at() throws on a missing key.
    const bool firstShow = !u->expanded && u->extras.count("collapsible") && u->extras.at("collapsible") == "bottom";
    GameObject& root = overlay(u->format == AdFormat::Mrec ? "TestMrec" : "TestBanner", kBannerSortingOrder);
    const Sprite rounded = roundedSprite(art_->panel, kPanelRadius);
    if (u->format == AdFormat::Mrec) {
        const bool centred = u->position == AdPosition::Centered;
        // At the bottom, the box's centre is lifted by the banner's height, half its own height
        // and a gap of 20, so a banner can stay visible below it.
        RectTransform& box = node(engine_, "Box", root.transform(), {0.5f, centred ? 0.5f : 0.0f},
                                  {0, centred ? 0.0f : AdViewSizes::kBannerHeight + AdViewSizes::kMrecHeight / 2 + 20},
                                  {AdViewSizes::kMrecWidth, AdViewSizes::kMrecHeight});
        panel(box, rounded, kBannerColor);
        label(engine_, "Text", box.transform(), {0, 0}, {520, 200}, "Test MREC (" + name_ + ")", 56, kWhite, true);
    } else {
        RectTransform& strip = createRect(engine_, "Strip", &root.transform());
        // The anchors span the parent's full width, so the zero width in sizeDelta adds nothing to
        // it. With the pivot on the bottom edge, collapse() lowers the top and the strip stays on
        // the screen's edge.
        strip.anchorMin = {0, 0};
        strip.anchorMax = {1, 0};
        strip.pivot = {0.5f, 0};
        strip.anchoredPosition = {0, 0};
        strip.sizeDelta = {0, firstShow ? AdViewSizes::kExpandedBannerHeight : AdViewSizes::kBannerHeight};
        strip.gameObject().addComponent<UiImage>().color = kBannerColor;
        u->strip = &strip.gameObject();
        label(engine_, "Text", strip.transform(), {0, 0}, {1000, 110},
              std::string("Test banner (") + name_ + (firstShow ? ", collapsible)" : ")"), 52, kWhite, true);
        if (firstShow) {
            u->expanded = true;
            RectTransform& collapser = node(engine_, "CollapseButton", strip.transform(), {1, 1}, {-90, -60}, {140, 90});
            panel(collapser, rounded, {1, 1, 1, 0.22f});
            collapser.gameObject().addComponent<rs::Button>().onClick.subscribe([this, unit] { collapse(unit); });
            label(engine_, "Label", collapser.transform(), {0, 0}, {120, 80}, "v", 64, kWhite, true);
            u->collapseButton = &collapser.gameObject();
        }
    }
    u->view = &root;
    log("show", unit, placement);
    const double revenue = behaviour_[u->format].revenue;
    // Whether it opened expanded is captured now, since the player may collapse it before this
    // runs. Queued first, the expanded event still comes ahead of the collapsed one.
    later(0, [this, unit, placement, revenue, expanded = static_cast<bool>(u->collapseButton)] {
        Unit* u = find(unit);
        if (!u) return;
        if (u->events.impression) u->events.impression(info(unit, placement));
        if (expanded && u->events.expanded) u->events.expanded(info(unit, placement));
        log("revenue", unit, placement, {}, revenue);
        if (u->events.revenuePaid) u->events.revenuePaid(info(unit, placement, revenue));
    });
}

}  // namespace rs
