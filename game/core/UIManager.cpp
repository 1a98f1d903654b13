/*
 * Fills the template list at start-up, with one entry per screen name in the content registry
 * unless a list was supplied.
 */
#include "game/core/UIManager.h"

#include "game/core/GameContent.h"

void UIManager::awake() {
    SingleTons<UIManager>::awake();
    if (uiRefSO.uiCanvasRefList.empty())
        if (GameContent* content = engine().findSystem<GameContent>())
            for (const std::string& name : content->registry().screens)
                uiRefSO.uiCanvasRefList.push_back(
                    {content->screenTypeOf(name),
                     [content, name](rs::Transform* parent) -> rs::GameObject& { return content->instantiate(name, parent); }});
    // Lookups use this copy, so later changes to uiRefSO are not seen.
    uiCanvasReferenceDict = uiRefSO.uiCanvasRefList;
}
