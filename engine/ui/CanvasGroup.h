#pragma once
#include "engine/core/Component.h"

namespace rs {

template <class T>
class FieldList;


// Fades and switches off a whole subtree: alpha multiplies every graphic below; a non-interactable
// group still catches the pointer but none of its handlers receive events; a non-blocking group
// lets the pointer through to what lies beneath.
class CanvasGroup : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<CanvasGroup>& f);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace rs
