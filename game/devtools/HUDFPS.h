#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/devui/DevUi.h"

// A small draggable window with the frame rate, refreshed every `frequency` seconds of real time.
class HUDFPS : public rs::Component, public rs::DevPanel {
public:
    static constexpr const char* kTypeName = "HUDFPS";
    inline static rs::Ref<HUDFPS> ins;
    static constexpr float kLabelFontSize = 26.0f;

    rs::Vec4 startRect{10, 10, 75, 50};  // x, y, width, height
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 1;
    float accum = 0.0f;
    int frames = 0;
    rs::Vec4 color{1, 1, 1, 1};
    std::string sFPS;
    bool shown = false;

    static void describe(rs::FieldList<HUDFPS>& f) {
        f.field("startRect", &HUDFPS::startRect)
            .field("updateColor", &HUDFPS::updateColor)
            .field("allowDrag", &HUDFPS::allowDrag)
            .field("frequency", &HUDFPS::frequency)
            .field("nbDecimal", &HUDFPS::nbDecimal)
            .field("shown", &HUDFPS::shown);
    }

    // One frame's share: the time scale over the frame's real duration.
    void Accumulate(float timeScale, float frameSeconds);
    // Writes the average since the last refresh, picks the colour and starts the sums again.
    void Refresh();
    static rs::Vec4 ColorFor(float fps);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void drawPanel() override;

private:
    double sinceRefresh_ = 0.0;
};
