// libFuzzer: the template loader meets arbitrary files; loading and building must never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/TemplateLibrary.h"
#include "engine/core/Engine.h"
#include "game/core/GameContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both registries are filled on the first input and reused after that, since a static's
    // initializer runs once.
    static rs::ComponentRegistry components = [] {
        rs::ComponentRegistry r;
        registerComponentTypes(r);
        return r;
    }();
    static rs::AssetRegistry assets = [] {
        rs::AssetRegistry a;
        registerBuiltinAssets(a);
        return a;
    }();
    // New for each input, so objects built from one do not carry into the next.
    rs::Engine engine;
    rs::TemplateLibrary library(components, &assets);
    // Refusing the input with a ContentError is an accepted outcome; an exception of another type
    // escapes and ends the run.
    try {
        library.loadString("Fuzzed", std::string(reinterpret_cast<const char*>(data), size), "Fuzzed.json");
        library.instantiate("Fuzzed");
        engine.runFrames(2);
    } catch (const rs::ContentError&) {
    }
    return 0;
}
