#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"

// Fires on the press itself, without waiting for the release.
class TapButton : public rs::PointerHandler {
public:
    static void describe(rs::FieldList<TapButton>&) {}

    TapButton() : rs::PointerHandler(Down) {}

    rs::Event<> tapEvent;

    void onPointerDown(const rs::PointerEventData&) override { tapEvent.raise(); }
};
