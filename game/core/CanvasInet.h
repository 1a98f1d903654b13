#pragma once
#include "game/core/UICanvasPrime.h"

// The offline screen; opened and closed only by the game-flow manager.
class CanvasInet : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasInet";
    static void describe(rs::FieldList<CanvasInet>& f) { f.inherit<UICanvasPrime>(); }
};
