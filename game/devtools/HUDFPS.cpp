/*
 * Keeps a running measure of the frame rate and shows it in a small ImGui window. Each update adds
 * one frame to the sums, and once `frequency` seconds of real time have passed the sums become a
 * label and a colour and start again from zero. Drawing only reads that last result, so the text
 * holds still between refreshes.
 */
#include "game/devtools/HUDFPS.h"

#include <imgui.h>

#include <cstdio>

#include "engine/core/Engine.h"

void HUDFPS::awake() { ins = rs::Ref<HUDFPS>(this); }

void HUDFPS::onEnable() { engine().system<rs::DevUi>().addPanel(this); }

void HUDFPS::onDisable() { engine().system<rs::DevUi>().removePanel(this); }

void HUDFPS::Accumulate(float timeScale, float frameSeconds) {
    if (frameSeconds <= 0.0f) return;  // a frame that took no time says nothing of the rate
    // At time scale 1 a frame of 0.02 s adds 50. At scale 0 it adds nothing but is still counted,
    // so a stopped game pulls the average down to 0.
    accum += timeScale / frameSeconds;
    ++frames;
}

rs::Vec4 HUDFPS::ColorFor(float fps) {
    if (fps >= 30.0f) return {0, 1, 0, 1};
    // Exactly 30 is still green, while exactly 10 is already red.
    if (fps > 10.0f) return {1, 0.92f, 0.016f, 1};
    return {1, 0, 0, 1};
}

void HUDFPS::Refresh() {
    const float fps = frames > 0 ? accum / static_cast<float>(frames) : 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", nbDecimal, static_cast<double>(fps));
    sFPS = std::string(text) + " FPS";
    if (updateColor) color = ColorFor(fps);
    accum = 0.0f;
    frames = 0;
}

void HUDFPS::update() {
    const rs::Time& t = engine().time();
    Accumulate(static_cast<float>(t.timeScale), static_cast<float>(t.unscaledDeltaTime));
    sinceRefresh_ += t.unscaledDeltaTime;
    if (sinceRefresh_ < frequency) return;
    sinceRefresh_ = 0.0;
    Refresh();
}

void HUDFPS::drawPanel() {
    if (!shown) return;
    const float scale = ImGui::GetIO().FontGlobalScale;
    ImGui::SetNextWindowPos(ImVec2(startRect.x * scale, startRect.y * scale), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(startRect.z * scale * 1.6f, startRect.w * scale), ImGuiCond_FirstUseEver);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!allowDrag) flags |= ImGuiWindowFlags_NoMove;
    if (!ImGui::Begin("HUDFPS", nullptr, flags)) {
        // ImGui needs an End for every Begin, even one that returned false.
        ImGui::End();
        return;
    }
    // Must come before the measuring below: CalcTextSize uses the current font scale, and the
    // centring depends on its width.
    ImGui::SetWindowFontScale(kLabelFontSize / ImGui::GetFont()->FontSize);
    const float width = ImGui::CalcTextSize(sFPS.c_str()).x;
    ImGui::SetCursorPosX((ImGui::GetWindowSize().x - width) * 0.5f);
    ImGui::TextColored(ImVec4(color.x, color.y, color.z, color.w), "%s", sFPS.c_str());
    ImGui::End();
}
