#pragma once
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/core/SharedTypes.h"

// A player character's figure: which character it is and the animator that moves it.
class ManMan : public rs::Component {
public:
    HumanType humanType = HumanType::Dapperman;
    rs::Ref<rs::Animator> anim;

    static void describe(rs::FieldList<ManMan>& f) { f.field("humanType", &ManMan::humanType).field("anim", &ManMan::anim); }
};
