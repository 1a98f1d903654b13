/*
 * Runs the interface each frame: it sends pointer events to handlers in the input stage and builds
 * the draw list before rendering. Drawing, visiting and hit testing share one walk over the
 * registered canvases, which carries a NodeState of layout, clip, alpha and flags from parent to
 * child. Because they share order and state, the last graphic hit is the one on top. A press keeps
 * its target, drag handler and positions from down to up, and callbacks reach components by
 * searching upwards from the hit object.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Graphic.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Mask.h"

namespace rs {
namespace {

using NodeState = UiSystem::NodeState;

template <class T>
const T* enabledComponent(const GameObject& o) {
    const T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Rects are x, y, width, height. (0, 0, 100, 100) with (60, 20, 100, 50) gives (60, 20, 40, 50);
// rects that do not meet give size 0 rather than a negative one.
Vec4 intersect(Vec4 a, Vec4 b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A turned rect yields the upright box around its corners, so a rotated mask clips to that box.
Vec4 screenBounds(const RectLayout& l, const CanvasSpace& space) {
    const Vec2 corners[4] = {{l.min.x, l.max.y}, l.max, {l.max.x, l.min.y}, l.min};
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& c : corners) {
        const Vec2 p = localToScreen(l, space, c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool isUiNode(const GameObject& o) { return o.getComponent<RectTransform>() || o.getComponent<Canvas>(); }

void applyGroup(NodeState& s, const GameObject& node) {
    if (const CanvasGroup* g = enabledComponent<CanvasGroup>(node)) {
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
}

// Derives a child's state from its parent's. A mask is read from the parent node, so it clips what
// is below it but not its own graphic, and nested masks narrow the clip to their overlap.
NodeState descend(const NodeState& parent, const GameObject& parentNode, const GameObject& node) {
    NodeState s = parent;
    if (enabledComponent<Mask>(parentNode) && isUiNode(parentNode)) {
        const Vec4 r = screenBounds(parent.layout, parent.space);
        s.clip = s.clipped ? intersect(s.clip, r) : r;
        s.clipped = true;
    }
    // A canvas with no interface parent starts over with the device's layout and scale; a node
    // with neither a Canvas nor a RectTransform keeps its parent's layout.
    if (node.getComponent<Canvas>() && !uiParentOf(node)) {
        s.layout = layoutOf(node);
        s.space = canvasSpaceOf(node);
    } else if (const RectTransform* rt = node.getComponent<RectTransform>()) {
        s.layout = RectTransform::place(parent.layout, *rt);
    }
    applyGroup(s, node);
    return s;
}

// Rebuilds the state from the topmost ancestor down by recursion, so a nested canvas, walked on
// its own, still obeys the groups and masks above it.
NodeState stateOf(const GameObject& node) {
    const Transform* parent = node.transform().parent();
    if (!parent) {
        NodeState s;
        s.layout = layoutOf(node);
        s.space = canvasSpaceOf(node);
        applyGroup(s, node);
        return s;
    }
    return descend(stateOf(parent->gameObject()), parent->gameObject(), node);
}

bool hits(const NodeState& s, Vec2 screenPoint) {
    if (s.clipped && (screenPoint.x < s.clip.x || screenPoint.y < s.clip.y || screenPoint.x > s.clip.x + s.clip.z ||
                      screenPoint.y > s.clip.y + s.clip.w))
        return false;
    // A rect scaled to nothing has no inverse to map the point with, so it cannot be hit.
    if (std::abs(glm::determinant(s.layout.toCanvas)) < 1e-12f) return false;
    const Vec2 local(glm::inverse(s.layout.toCanvas) * glm::vec3(s.space.toCanvas(screenPoint), 1.0f));
    return local.x >= s.layout.min.x && local.x <= s.layout.max.x && local.y >= s.layout.min.y &&
           local.y <= s.layout.max.y;
}

PointerHandler* live(const Ref<PointerHandler>& ref) {
    PointerHandler* h = ref.get();
    return h && h->isActiveAndEnabled() ? h : nullptr;
}

// The first active handler for `hooks` from the hit upwards. Handlers inside a non-interactable
// canvas group are passed over.
PointerHandler* bubble(GameObject* hit, unsigned hooks) {
    if (!hit) return nullptr;
    std::vector<GameObject*> chain;
    for (Transform* t = &hit->transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    size_t first = 0;
    // The highest non-interactable group decides, as later matches overwrite first. For button,
    // panel, window with the panel's group switched off, the search starts at index 2, the window.
    for (size_t i = 0; i < chain.size(); ++i)
        if (const CanvasGroup* g = enabledComponent<CanvasGroup>(*chain[i]); g && !g->interactable) first = i + 1;
    for (size_t i = first; i < chain.size(); ++i)
        for (const auto& c : chain[i]->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->handles(hooks) && h->isActiveAndEnabled())
                return h;
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), input_(engine.system<Input>()) {}

UiSystem::~UiSystem() = default;

Fonts& UiSystem::fonts() {
    if (!fonts_) fonts_ = std::make_unique<Fonts>();
    return *fonts_;
}

void UiSystem::addCanvas(Canvas& canvas) {
    // Adding twice has no effect. The list holds plain pointers, so a canvas must be removed
    // before it goes away.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out = canvases_;
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Equal sorting orders fall back to order(), since std::sort alone does not keep the
        // sequence of equals.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order() < b->order();
    });
    return out;
}

void UiSystem::onStage(FrameStage stage) {
    if (stage == FrameStage::Input) {
        for (const PointerEvent& e : input_.events()) handle(e);
    } else if (stage == FrameStage::PreRender) {
        // A frame the renderer skips needs no draw list.
        Renderer* renderer = engine_.findSystem<Renderer>();
        // Clearing matters here: otherwise the list would keep the quads of an earlier frame.
        if (!drawing_ || (renderer && !renderer->drawsThisFrame())) {
            drawList_.clear();
            return;
        }
        buildDrawList();
        // The renderer draws the interface over the frame, when there is one.
        if (renderer) {
            auto& quads = renderer->overlay().quads;
            quads.insert(quads.end(), drawList_.quads.begin(), drawList_.quads.end());
        }
    }
}

void UiSystem::walkCanvas(Canvas& canvas, const Visitor& visit) {
    GameObject& root = canvas.gameObject();
    walkNode(root, stateOf(root), visit);
}

void UiSystem::walkNode(GameObject& node, const NodeState& state, const Visitor& visit) {
    // False from the visitor drops the whole branch, not just this node.
    if (!visit(node, state)) return;
    for (Transform* t : node.transform().children()) {
        GameObject& child = t->gameObject();
        // A nested canvas draws on its own, in its own place in the sorting.
        if (!child.activeSelf() || child.destroying() || child.getComponent<Canvas>()) continue;
        walkNode(child, descend(state, node, child), visit);
    }
}

void UiSystem::buildDrawList() {
    drawList_.clear();
    for (Canvas* canvas : canvasesInDrawOrder())
        walkCanvas(*canvas, [this](GameObject& node, const NodeState& s) {
            // Alpha multiplies down the tree, so nothing under a fully faded node could show.
            if (s.alpha <= 0.0f) return false;
            const Mask* mask = enabledComponent<Mask>(node);
            // True, so that the children are still walked and clipped by the hidden mask.
            if (mask && !mask->showMaskGraphic) return true;
            for (const auto& c : node.components())
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) {
                    GraphicDraw draw{drawList_, fonts(), s.space, s.layout, s.alpha, s.clipped, s.clip};
                    g->populate(draw);
                }
            return true;
        });
}

// Uses buildDrawList's order and alpha cut-off but reports each remaining node, with or without a
// graphic.
void UiSystem::visitDrawn(const std::function<void(GameObject&, const NodeState&)>& visit) {
    for (Canvas* canvas : canvasesInDrawOrder())
        walkCanvas(*canvas, [&](GameObject& node, const NodeState& s) {
            if (s.alpha <= 0.0f) return false;
            visit(node, s);
            return true;
        });
}

GameObject* UiSystem::raycast(Vec2 screenPoint) {
    GameObject* top = nullptr;
    // Later in drawing order is on top, so the last hit wins.
    for (Canvas* canvas : canvasesInDrawOrder())
        walkCanvas(*canvas, [&](GameObject& node, const NodeState& s) {
            // Flags combine by logical and, so no descendant can turn this one back on and the
            // branch can be skipped. Alpha is not looked at here.
            if (!s.blocksRaycasts) return false;
            for (const auto& c : node.components())
                if (auto* g = dynamic_cast<Graphic*>(c.get());
                    g && g->raycastTarget && g->isActiveAndEnabled() && hits(s, screenPoint)) {
                    top = &node;
                    break;
                }
            return true;
        });
    return top;
}

void UiSystem::handle(const PointerEvent& e) {
    switch (e.type) {
        case PointerEvent::Type::Down: {
            if (press_.active) return;  // one finger at a time
            GameObject* hit = raycast(e.position);
            const PointerEventData data{e.id, e.position, {0, 0}, e.position, false, hit};
            updateHover(hit, data);
            press_ = Press{};
            press_.active = true;
            press_.onTarget = hit != nullptr;
            press_.id = e.id;
            press_.pressPosition = press_.lastPosition = e.position;
            press_.eligibleForClick = true;
            PointerHandler* down = bubble(hit, PointerHandler::Down);
            // A handler that takes clicks but not presses still owns the press, so that the
            // release can be matched to it.
            press_.handler = down ? down : bubble(hit, PointerHandler::Click);
            press_.dragHandler = bubble(hit, PointerHandler::BeginDrag | PointerHandler::Drag | PointerHandler::EndDrag);
            if (down) down->onPointerDown(data);
            break;
        }
        case PointerEvent::Type::Move:
            if (press_.active) {
                if (e.id == press_.id) moveTo(e.position);
            } else {
                GameObject* hit = raycast(e.position);
                updateHover(hit, PointerEventData{e.id, e.position, {0, 0}, e.position, false, hit});
            }
            break;
        case PointerEvent::Type::Up: {
            if (!press_.active || e.id != press_.id) return;
            // With a drag handler, the last stretch is delivered as a drag before the release is
            // handled.
            moveTo(e.position);
            GameObject* hit = raycast(e.position);
            const Press p = press_;
            // The press is copied and cleared before the callbacks, so they run with no press
            // active.
            press_ = Press{};
            const PointerEventData data{e.id, e.position, {0, 0}, p.pressPosition, p.dragging, hit};
            if (PointerHandler* h = live(p.handler); h && h->handles(PointerHandler::Up)) h->onPointerUp(data);
            // A click needs the release to lead to the same handler as the press; letting go over
            // something else gives none.
            if (p.eligibleForClick)
                if (PointerHandler* h = live(p.handler); h && h == bubble(hit, PointerHandler::Click))
                    h->onPointerClick(data);
            if (p.dragging)
                if (PointerHandler* h = live(p.dragHandler); h && h->handles(PointerHandler::EndDrag)) h->onEndDrag(data);
            updateHover(hit, data);
            break;
        }
    }
}

void UiSystem::moveTo(Vec2 position) {
    PointerHandler* drag = live(press_.dragHandler);
    if (!drag || position == press_.lastPosition) return;
    if (!press_.dragging) {
        // lastPosition stays put below the threshold. With a threshold of 10, moving to 6 and then
        // to 12 sends nothing first and then a drag with delta 12.
        if (glm::length(position - press_.pressPosition) < dragThreshold_) return;
        press_.dragging = true;
        const PointerEventData begin{press_.id, position, {0, 0}, press_.pressPosition, true, nullptr};
        if (drag->handles(PointerHandler::BeginDrag)) drag->onBeginDrag(begin);
        // Dragging something else than what took the press cancels the press (no click).
        if (press_.handler.get() != drag) {
            if (PointerHandler* h = live(press_.handler); h && h->handles(PointerHandler::Up)) h->onPointerUp(begin);
            press_.handler.reset();
            press_.eligibleForClick = false;
        }
    }
    // Deltas sum to the whole way from the press, the part before the threshold included.
    const PointerEventData data{press_.id, position, position - press_.lastPosition, press_.pressPosition, true,
                                nullptr};
    press_.lastPosition = position;
    // Looked up again because the calls above may have disabled or destroyed the handler.
    if ((drag = live(press_.dragHandler)) && drag->handles(PointerHandler::Drag)) drag->onDrag(data);
}

// Sends events only when the handler changes, exit to the old one before enter to the new. Moves
// during a press do not come here, so hover stays as it was at the press until the release.
void UiSystem::updateHover(GameObject* hit, const PointerEventData& data) {
    PointerHandler* now = bubble(hit, PointerHandler::Enter | PointerHandler::Exit);
    if (now == hover_.get()) return;
    PointerHandler* before = live(hover_);
    hover_ = now;
    if (before && before->handles(PointerHandler::Exit)) before->onPointerExit(data);
    if (now && now->handles(PointerHandler::Enter)) now->onPointerEnter(data);
}

}  // namespace rs
