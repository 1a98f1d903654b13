/*
 * Wipes dirt off a surface by stamping a brush into its mask texture. Bake copies the dirt into a
 * fresh mask and prepares the stamp; update turns the pointer into Press and Drag, Drag casts a
 * ray, and DrawAt draws the stroke from the last point to the new one. With isCheck on, a copy of
 * the dirt in main memory is erased alongside, and its sum decides when the surface is done.
 */
#include "game/garage/DrawableSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/platform/Input.h"
#include "engine/render/MaskStamp.h"
#include "engine/render/Renderer.h"
#include "game/core/Variables.h"

void DrawableSurface::describe(rs::FieldList<DrawableSurface>& f) {
    f.field("camera", &DrawableSurface::camera)
        .field("rend", &DrawableSurface::rend)
        .field("isAutoBake", &DrawableSurface::isAutoBake)
        .field("isDrawOnDrag", &DrawableSurface::isDrawOnDrag)
        .field("isCheck", &DrawableSurface::isCheck);
}

namespace {
// Gives the red channel as 0..1, row by row. Without an image the grid is empty and both sizes are
// zero, which makes eraseCopy do nothing.
std::vector<float> redOf(const rs::Texture* tex, int& w, int& h) {
    w = h = 0;
    if (!tex || !tex->image()) return {};
    const rs::Image& img = *tex->image();
    w = img.width;
    h = img.height;
    std::vector<float> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = img.at(x, y)[0] / 255.0f;
    return out;
}
}  // namespace

void DrawableSurface::start() {
    if (isAutoBake) Bake();
}

void DrawableSurface::onDestroy() { mask.reset(); }

void DrawableSurface::SetUpBake(std::shared_ptr<rs::Texture> tex) {
    dirtTex = std::move(tex);
    Bake();
}

void DrawableSurface::Bake() {
    if (!dirtTex || !dirtTex->image()) return;
    width = dirtTex->width();
    height = dirtTex->height();
    // Strokes go into this copy, so the source dirt stays intact and another Bake brings it all
    // back.
    mask = std::make_shared<rs::RenderTexture>(width, height, false);
    mask->upload(*dirtTex->image());
    if (rs::MeshRenderer* r = (rend ? rend.get() : &gameObject())->getComponent<rs::MeshRenderer>())
        if (auto m = r->material(0)) m->setTexture(Variables::MAIN_TEX, mask);
    // Dividing by the scale evens out the brush on stretched surfaces: a 64-pixel brush on a scale
    // of 2 is stamped 32 wide. The lower limit avoids dividing by zero.
    const rs::Vec3 scale = transform().localScale();
    const float bw = brushTex ? static_cast<float>(brushTex->width()) : 16.0f;
    const float bh = brushTex ? static_cast<float>(brushTex->height()) : 16.0f;
    blitMat = rs::MaskStamp::material(rs::Vec2(bw / std::max(scale.x, 1e-4f), bh / std::max(scale.y, 1e-4f)),
                                      rs::Vec2(static_cast<float>(width), static_cast<float>(height)));
    // The widest gap between stamps, in mask pixels: a brush 64 high with a fraction of 0.25 gives
    // 16. It must stay above zero because DrawAt divides by it.
    maxDragDist = std::max(1e-3f, bh * maxBrushDistOnDragPercent);
    isSetLAstPos = true;
    isComplete = false;
    if (isCheck) {
        int w = 0, h = 0;
        dirtGrid = redOf(dirtTex.get(), w, h);
        brushGrid = redOf(brushTex.get(), brushW, brushH);
    }
}

void DrawableSurface::update() {
    if (isDrawOnDrag && mask) {
        const rs::Input& input = engine().system<rs::Input>();
        if (input.pointerPressedThisFrame()) Press();
        else if (input.pointerDown()) Drag(input.pointerPosition());
    }
    // A negative nextCheck means nothing is pending. Each Drag call pushes the time back, so the
    // sum is taken once, checkDelay after the last of them.
    if (isCheck && nextCheck >= 0.0 && engine().time().time >= nextCheck) {
        nextCheck = -1.0;
        check();
    }
}

void DrawableSurface::Press() { isSetLAstPos = true; }

void DrawableSurface::Drag(rs::Vec2 screenPos) {
    if (!camera || !mask) return;
    const rs::Ray ray = camera->screenPointToRay(screenPos);
    const auto hit = engine().system<rs::PhysicsWorld>().raycast(ray.origin, ray.direction,
                                                                 std::numeric_limits<float>::infinity(), 1u << LAYER_DRAWABLE);
    // Missing the surface, or hitting another drawable first, ends the stroke; the next hit starts
    // afresh instead of drawing a line across the gap.
    if (hit && hit->collider && &hit->collider->gameObject() == &gameObject()) DrawAt(hit->textureCoord);
    else isSetLAstPos = true;
    nextCheck = engine().time().time + checkDelay;
}

void DrawableSurface::DrawAt(rs::Vec2 uv) {
    if (!mask || !blitMat) return;
    const rs::Vec2 p(uv.x * static_cast<float>(width), uv.y * static_cast<float>(height));
    // A new stroke starts at its own point, so the distance is zero and a single stamp is drawn.
    if (isSetLAstPos) {
        isSetLAstPos = false;
        lastPos = p;
    }
    rs::Renderer& renderer = engine().system<rs::Renderer>();
    // Splits a long move so that no gap exceeds maxDragDist: 40 pixels with a limit of 16 gives n
    // = 3, so stamps fall at one third, two thirds and, after the loop, the end point.
    const int n = static_cast<int>(std::ceil(glm::distance(lastPos, p) / maxDragDist));
    auto draw = [&](rs::Vec2 at) {
        blitMat->setVector(rs::MaskStamp::posId(), rs::Vec4(at, 0, 0));
        renderer.drawMeshNow(mask, *rs::MaskStamp::quad(), *blitMat);
    };
    for (int i = 1; i < n; ++i) draw(lastPos + (p - lastPos) * (static_cast<float>(i) / static_cast<float>(n)));
    draw(p);
    if (isCheck) eraseCopy(p);
    lastPos = p;
}

// The brush's cells multiply the dirt under them, centred on the stroke point.
void DrawableSurface::eraseCopy(rs::Vec2 p) {
    if (dirtGrid.empty() || brushGrid.empty()) return;
    const int cx = static_cast<int>(rs::roundHalfEvenToInt(p.x)), cy = static_cast<int>(rs::roundHalfEvenToInt(p.y));
    for (int by = 0; by < brushH; ++by)
        for (int bx = 0; bx < brushW; ++bx) {
            // Brush cells beyond the edge land on the border cells: with a 16-wide brush centred
            // on x = 2, the first seven columns all multiply column 0.
            const int x = std::clamp(cx - brushW / 2 + bx, 0, width - 1);
            const int y = std::clamp(cy - brushH / 2 + by, 0, height - 1);
            // A brush value of 0 clears the dirt and 1 leaves it; 0.5 applied twice leaves a
            // quarter.
            dirtGrid[static_cast<size_t>(y) * width + x] *= brushGrid[static_cast<size_t>(by) * brushW + bx];
        }
}

float DrawableSurface::DirtLeft() const {
    float sum = 0.0f;
    for (float v : dirtGrid) sum += v;
    return sum;
}

void DrawableSurface::check() {
    if (isComplete) return;
    // Compares the sum with the pixel count times kCleanFraction, so the surface is clean once its
    // average red falls below that fraction.
    if (DirtLeft() < static_cast<float>(width) * static_cast<float>(height) * kCleanFraction) {
        // Both flags change before the callback, so it sees the surface as complete and no further
        // check runs.
        isComplete = true;
        isCheck = false;
        OnCompleteDraw();
    } else {
        OnDrawCheckFail();
    }
}

bool DrawableSurface::MakeDrawable(rs::GameObject& node) {
    // Not through a shape's refresh, which would put back the shared material the mask replaced.
    rs::MeshRenderer* r = node.getComponent<rs::MeshRenderer>();
    if (!r || !r->mesh) return false;
    // The layer is set before the collider test, so a node that already has a collider also
    // becomes visible to Drag's ray.
    node.setLayer(LAYER_DRAWABLE);
    if (node.getComponent<rs::MeshCollider>()) return true;
    std::vector<rs::Vec3> points;
    std::vector<rs::Vec2> uvs;
    // The texture coordinates go along with the positions because DrawAt works from the coordinate
    // the ray hit reports.
    for (const rs::Vertex& v : r->mesh->vertices) {
        points.push_back(v.position);
        uvs.push_back(v.uv);
    }
    auto& collider = node.addComponent<rs::MeshCollider>();
    collider.isTrigger = true;  // a surface to aim at, never a solid to hit
    return collider.setMesh(std::move(points), r->mesh->indices, std::move(uvs));
}
