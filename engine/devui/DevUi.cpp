#include "engine/devui/DevUi.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <algorithm>

namespace rs {

namespace {
// Our own small key indices into ImGui's key table: only what a text field needs.
enum DevKey { kBackspace = 1, kEnter = 2 };
// ImGui's default font is drawn for about 800 pixels of height; taller frames scale it up.
constexpr float kFontReferenceHeight = 800.0f;
// The engine's frames keep their first row at the top (as read back and saved); ImGui draws for GL's
// bottom-up rows. Mirroring the vertices and clip rectangles puts its windows the right way up.
void flipRows(ImDrawData& draw, float height) {
    for (int i = 0; i < draw.CmdListsCount; ++i) {
        ImDrawList& list = *draw.CmdLists[i];
        for (ImDrawVert& v : list.VtxBuffer) v.pos.y = height - v.pos.y;
        for (ImDrawCmd& cmd : list.CmdBuffer) {
            const float top = cmd.ClipRect.y, bottom = cmd.ClipRect.w;
            cmd.ClipRect.y = height - bottom;
            cmd.ClipRect.w = height - top;
        }
    }
}
}  // namespace

DevUi::DevUi(Engine& engine) : engine_(engine) {}

DevUi::~DevUi() {
    if (!enabled_) return;
    engine_.system<Renderer>().removeScreenPass(this);
    engine_.system<Input>().setFilter(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

void DevUi::enable() {
    if (enabled_) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // windows start where the game puts them, every run
    io.LogFilename = nullptr;
    io.KeyMap[ImGuiKey_Backspace] = kBackspace;
    io.KeyMap[ImGuiKey_Enter] = kEnter;
    ImGui::StyleColorsDark();
    ImGui_ImplOpenGL3_Init("#version 300 es");
    engine_.system<Renderer>().addScreenPass(this);
    engine_.system<Input>().setFilter(this);
    enabled_ = true;
}

void DevUi::addPanel(DevPanel* panel) {
    if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end()) panels_.push_back(panel);
}

void DevUi::removePanel(DevPanel* panel) { std::erase(panels_, panel); }

bool DevUi::overPanel(const Vec2& p) const {
    return std::any_of(windowRects_.begin(), windowRects_.end(), [&](const Vec4& r) {
        return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
    });
}

bool DevUi::takes(const PointerEvent& e) {
    if (!enabled_ || panels_.empty()) return false;
    const Vec2 p = e.position * engine_.system<Renderer>().renderScale();
    pointer_ = p;
    if (e.type == PointerEvent::Type::Down) capturing_ = overPanel(p);
    const bool taken = capturing_;
    if (taken) down_ = e.type != PointerEvent::Type::Up;
    if (e.type == PointerEvent::Type::Up) capturing_ = false;
    return taken;
}

void DevUi::onStage(FrameStage stage) {
    if (!enabled_ || stage != FrameStage::Input) return;
    const Input& input = engine_.system<Input>();
    text_ += input.textThisFrame();
    keys_.insert(keys_.end(), input.keysThisFrame().begin(), input.keysThisFrame().end());
}

void DevUi::drawOver(int width, int height) {
    if (panels_.empty()) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const double now = engine_.time().unscaledTime;
    io.DeltaTime = lastDraw_ < 0 || now <= lastDraw_ ? 1.0f / 60.0f : static_cast<float>(now - lastDraw_);
    lastDraw_ = now;
    io.FontGlobalScale = std::max(1.0f, height / kFontReferenceHeight);
    io.MousePos = ImVec2(pointer_.x, pointer_.y);
    io.MouseDown[0] = down_;
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    for (Key k : keys_) {
        if (k == Key::Backspace) io.KeysDown[kBackspace] = true;
        if (k == Key::Enter) io.KeysDown[kEnter] = true;
    }
    keys_.clear();
    if (!text_.empty()) io.AddInputCharactersUTF8(text_.c_str());
    text_.clear();

    ImGui_ImplOpenGL3_NewFrame();
    // A window that sizes itself to its content is measured in its first frame and shown from the
    // second; a run that draws only now and then would miss it in its first picture.
    if (firstFrame_) {
        ImGui::NewFrame();
        for (DevPanel* panel : std::vector<DevPanel*>(panels_)) panel->drawPanel();
        ImGui::EndFrame();
        firstFrame_ = false;
    }
    ImGui::NewFrame();
    for (DevPanel* panel : std::vector<DevPanel*>(panels_)) panel->drawPanel();
    ImGui::Render();
    windowRects_.clear();
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && !w->Hidden) windowRects_.push_back({w->Pos.x, w->Pos.y, w->Size.x, w->Size.y});
    ImDrawData* draw = ImGui::GetDrawData();
    flipRows(*draw, static_cast<float>(height));
    ImGui_ImplOpenGL3_RenderDrawData(draw);
}

}  // namespace rs
