#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Stand-in for a character's animation controller until the figures with their clips exist:
// it takes the same named triggers ("Idle", "Jump", "Dance" ... "Dance5", "Die") and moves the
// figure's body node by formula, so a dance, a jump or a fall reads on screen.
class FigureStandIn : public rs::Component {
public:
    rs::Ref<rs::GameObject> body;  // the node that sways; the figure's own node when unset

    static void describe(rs::FieldList<FigureStandIn>& f) { f.field("body", &FigureStandIn::body); }

    void SetTrigger(const std::string& trigger);
    const std::string& LastTrigger() const { return trigger_; }
    void update() override;

private:
    std::string trigger_ = "Idle";
    float since_ = 0.0f;
};
