#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/track/ManMan.h"

// The driver at the start line: the chosen character stands beside the car and jumps into it when
// the run begins. The holder and its figure outlive level loads; the figure is rebuilt only when
// the character changes. There is no driver on the very first run.
class FuckingHuman : public rs::Component {
public:
    inline static rs::Ref<FuckingHuman> cur;

    static constexpr float kStandScale = 1.24f;
    static constexpr float kStandHeight = 0.08f;
    static constexpr float kStandYaw = 180.0f;
    static constexpr float kJumpSeconds = 0.42f;
    static constexpr float kJumpHeight = 1.84f;

    rs::Ref<ManMan> curMan;

    static void describe(rs::FieldList<FuckingHuman>&) {}

    void awake() override;
    void start() override;
    void onDestroy() override;

    void Setup();
    void Jump();

private:
    // The very first run: level 0 before the menu has started a run.
    bool IsFirstRun() const;
};
