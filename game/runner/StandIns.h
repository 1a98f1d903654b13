#pragma once
#include <functional>
#include <utility>

// Stand-ins for the parts of the game that are not built yet. Each struct is named after the part
// it stands for and goes when that part lands; its callers then call the real code. An unset hook
// is skipped, so the game runs without the part.
template <class F, class... A>
void callStandIn(const F& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}

// The ad gateway's collapsible banner block, hidden at the level start.
struct CollapsibleBannerStandIn {
    inline static std::function<void()> hideCollapsibleBlock;
};
