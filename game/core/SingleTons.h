#pragma once
#include <string>
#include <typeinfo>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

// Scene singleton: the first instance to wake becomes `ins`; a second one either replaces it or
// destroys itself, as its object is set up.
template <class T>
class SingleTons : public rs::Component {
public:
    inline static rs::Ref<T> ins;

    bool isDontDesTroyOnLoad = false;
    bool isDestroyOldInstance = false;
    bool isAwakable = false;

    // Derived managers list these in their own describe(): `f.template inherit<SingleTons<X>>()`.
    static void describe(rs::FieldList<SingleTons<T>>& f) {
        f.field("isDontDesTroyOnLoad", &SingleTons::isDontDesTroyOnLoad)
            .field("isDestroyOldInstance", &SingleTons::isDestroyOldInstance);
    }

    void awake() override {
        rs::Engine& e = engine();
        if (!ins) {
            ins = rs::Ref<T>(static_cast<T*>(this));
            if (isDontDesTroyOnLoad) e.dontDestroyOnLoad(gameObject());
        } else if (!isDestroyOldInstance) {
            isAwakable = false;
            e.destroyImmediate(gameObject());
            return;
        } else {
            T* old = ins.get();
            ins = rs::Ref<T>(static_cast<T*>(this));
            e.destroyImmediate(old->gameObject());
        }
        isAwakable = true;
    }
};

// Scene singleton without replacement; a latecomer's object goes at the end of the frame.
template <class T>
class SingleTonsMono : public rs::Component {
public:
    inline static rs::Ref<T> ins;
    bool isDontDesTroyOnLoad = false;

    void awake() override {
        if (ins) {
            engine().destroy(gameObject());
            return;
        }
        ins = rs::Ref<T>(static_cast<T*>(this));
        if (isDontDesTroyOnLoad) engine().dontDestroyOnLoad(gameObject());
    }
};

// Lazily constructed plain object.
template <class T>
class SingleTonNonmono {
public:
    inline static T* ins = nullptr;
    static T& Instance() {
        if (!ins) ins = &storage();
        return *ins;
    }

private:
    static T& storage() {
        static T instance;
        return instance;
    }
};

// Lazily constructed plain object that can be replaced by a fresh one.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance()) instance() = std::make_unique<T>();
        return *instance();
    }
    static void ResetKey() { instance() = std::make_unique<T>(); }

private:
    static std::unique_ptr<T>& instance() {
        static std::unique_ptr<T> i;
        return i;
    }
};

class Singlemono : public rs::Component {
public:
    virtual void OnCreateIns() {}
};

// Scene singleton found or created on first access.
template <class T>
class SingletonBehaviour : public Singlemono {
public:
    static T& ins() {
        if (!_instance) {
            rs::Engine& e = rs::Engine::current();
            T* found = e.findObjectOfType<T>();
            if (!found) {
                const std::string typeName = T::kTypeName;
                found = &e.createGameObject("__" + typeName + " (Singleton)").template addComponent<T>();
            }
            _instance = rs::Ref<T>(found);
            found->OnCreateIns();
        }
        return *_instance;
    }

private:
    inline static rs::Ref<T> _instance;
};
