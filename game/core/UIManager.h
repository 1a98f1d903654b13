#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/SingleTons.h"
#include "game/core/UICanvasPrime.h"

// One screen template: the screen class its root carries and how to build it.
struct ScreenTemplate {
    std::string typeName;
    std::function<rs::GameObject&(rs::Transform* parent)> create;
};

struct UIRefSO {
    std::vector<ScreenTemplate> uiCanvasRefList;
};

// Creates screens from templates on first request, keeps them, opens and closes them by type.
class UIManager : public SingleTons<UIManager> {
public:
    UIRefSO uiRefSO;
    std::vector<ScreenTemplate> uiCanvasReferenceDict;
    std::vector<rs::Ref<UICanvasPrime>> uiCanvasList;
    rs::Ref<rs::GameObject> uiCanvasParentTrans;

    static void describe(rs::FieldList<UIManager>& f) {
        f.inherit<SingleTons<UIManager>>().field("uiCanvasParentTrans", &UIManager::uiCanvasParentTrans);
    }

    // Takes the templates from uiRefSO, or from the content registry when none were given.
    void awake() override;

    template <class T>
    T* GetUICanvas() {
        if (T* live = find<T>()) return live;
        for (const ScreenTemplate& t : uiCanvasReferenceDict) {
            if (!isA<T>(t.typeName)) continue;
            rs::Transform* parent = uiCanvasParentTrans ? &uiCanvasParentTrans->transform() : nullptr;
            rs::GameObject& root = t.create(parent);
            root.setActive(false);
            T* screen = root.getComponent<T>();
            if (!screen) {
                rs::log::error("screen template \"" + t.typeName + "\" has no " + T::kTypeName + " on its root");
                engine().destroyImmediate(root);
                return nullptr;
            }
            uiCanvasList.push_back(rs::Ref<UICanvasPrime>(screen));
            found_.clear();
            return screen;
        }
        rs::log::error(std::string("no screen template for ") + T::kTypeName);
        return nullptr;
    }

    template <class T>
    T* OpenUI() {
        T* screen = GetUICanvas<T>();
        if (screen) screen->Open();
        return screen;
    }

    template <class T>
    void CloseUI() {
        if (IsUICanvasOpened<T>()) find<T>()->Close();
    }

    template <class T>
    bool IsUICanvasOpened() {
        T* screen = find<T>();
        return screen && screen->gameObject().activeSelf();
    }

    // Closes every open screen that is not a T, newest first.
    template <class T>
    void CloseAllUI() {
        for (int i = static_cast<int>(uiCanvasList.size()) - 1; i >= 0; --i) {
            // Close() can shrink the list through Forget, by several entries if dead references go
            // too, so the index is tested against the size again.
            if (i >= static_cast<int>(uiCanvasList.size())) continue;
            UICanvasPrime* s = uiCanvasList[i].get();
            if (s && !dynamic_cast<T*>(s) && s->IsOpening()) s->Close();
        }
    }

    void Forget(UICanvasPrime& screen) {
        std::erase_if(uiCanvasList, [&](const rs::Ref<UICanvasPrime>& r) { return !r || r.get() == &screen; });
        found_.clear();
    }

private:
    // The bot and the screens ask for the same few types every frame: each type's lookup is kept
    // until the list changes, so asking costs no walk of the list and no type tests.
    struct Found {
        rs::Ref<UICanvasPrime> screen;
        bool any = false;
        bool looked = false;
    };
    static inline std::atomic<size_t> slots_{0};
    template <class T>
    static size_t slotOf() {
        static const size_t slot = slots_++;
        return slot;
    }
    template <class T>
    T* find() {
        if (uiCanvasList.size() != foundAmong_) {
            found_.clear();
            foundAmong_ = uiCanvasList.size();
        }
        const size_t slot = slotOf<T>();
        if (slot >= found_.size()) found_.resize(slot + 1);
        Found& f = found_[slot];
        if (!f.looked || (f.any && !f.screen)) {
            f = Found{{}, false, true};
            for (const auto& r : uiCanvasList)
                if (auto* t = dynamic_cast<T*>(r.get())) {
                    f = Found{rs::Ref<UICanvasPrime>(t), true, true};
                    break;
                }
        }
        return static_cast<T*>(f.screen.get());
    }
    std::vector<Found> found_;  // by slotOf<T>()
    size_t foundAmong_ = 0;
    template <class T>
    static bool isA(const std::string& typeName) {
        return std::is_same_v<T, UICanvasPrime> || typeName == T::kTypeName;
    }
};
