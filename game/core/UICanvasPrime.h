#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

// Base of every screen: open exactly while its root object is active.
class UICanvasPrime : public rs::Component {
public:
    static constexpr const char* kTypeName = "UICanvasPrime";

    bool isDestroyOnClose = false;

    static void describe(rs::FieldList<UICanvasPrime>& f) { f.field("isDestroyOnClose", &UICanvasPrime::isDestroyOnClose); }

    virtual bool IsOpening() { return gameObject().activeSelf(); }
    virtual void Open();
    virtual void OnOpenCanvas() {}
    virtual void Close();
    virtual void OnCloseCanvas() {}
};
