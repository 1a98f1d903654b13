#include "game/endings/FigureStandIn.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

void FigureStandIn::SetTrigger(const std::string& trigger) {
    trigger_ = trigger;
    since_ = 0.0f;
}

void FigureStandIn::update() {
    since_ += static_cast<float>(engine().time().deltaTime);
    rs::Transform& t = body ? body->transform() : transform();
    const float s = since_;
    if (trigger_ == "Die") {
        // Falls on its back within a third of a second and stays there.
        const float k = glm::clamp(s / 0.34f, 0.0f, 1.0f);
        t.setLocalEulerAngles({-88.0f * k * k, 0, 0});
        t.setLocalPosition({0, 0.25f * k, 0});
        return;
    }
    if (trigger_ == "Wall") {
        // A wall bursts: it tips away from the car, sinks and shrinks within half a second.
        const float k = glm::clamp(s / 0.5f, 0.0f, 1.0f);
        t.setLocalEulerAngles({70.0f * k, 0, 0});
        t.setLocalPosition({0, -1.6f * k * k, 1.2f * k});
        t.setLocalScale(rs::Vec3(1.0f - 0.85f * k));
        return;
    }
    if (trigger_ == "Norm") {
        t.setLocalEulerAngles(rs::Vec3(0));
        t.setLocalPosition(rs::Vec3(0));
        t.setLocalScale(rs::Vec3(1.0f));
        return;
    }
    if (trigger_ == "Jump") {
        t.setLocalEulerAngles({-12.0f, 0, 0});
        t.setLocalScale({1.06f, 0.9f, 1.06f});
        t.setLocalPosition({0, 0, 0});
        return;
    }
    t.setLocalScale(rs::Vec3(1.0f));
    if (trigger_.rfind("Dance", 0) == 0) {
        // Each dance its own beat and swing, so a line of dancers is not in lock-step.
        const int n = trigger_.size() > 5 ? trigger_[5] - '0' : 0;
        const float beat = 5.2f + 0.7f * static_cast<float>(n);
        const float swing = 14.0f + 4.0f * static_cast<float>(n % 3);
        t.setLocalEulerAngles({0, 18.0f * std::sin(s * beat * 0.5f), swing * std::sin(s * beat)});
        t.setLocalPosition({0, 0.12f * std::abs(std::sin(s * beat)), 0});
        return;
    }
    t.setLocalEulerAngles({0, 0, 2.0f * std::sin(s * 2.2f)});
    t.setLocalPosition({0, 0, 0});
}
