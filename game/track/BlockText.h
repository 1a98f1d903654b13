#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Big bold numbers standing in the world, as gates carry them: each glyph is a grid of square
// blocks with a dark rim, all in one flat unlit mesh that faces −Z (towards the oncoming car).
// Knows the glyphs a gate needs: digits, ".", "$", "+", "-", "x", "÷"; others leave a space.
class BlockText : public rs::Component {
public:
    std::string text;
    float height = 0.9f;  // of a glyph, in metres
    rs::Vec4 color{1, 1, 1, 1};
    rs::Vec4 outlineColor{0.1f, 0.12f, 0.2f, 1};

    static void describe(rs::FieldList<BlockText>& f) {
        f.field("text", &BlockText::text)
            .field("height", &BlockText::height)
            .field("color", &BlockText::color)
            .field("outlineColor", &BlockText::outlineColor);
    }

    void awake() override;
    void SetText(const std::string& value);
    void SetColor(const rs::Vec4& value);
    // Whether every character of `value` has a glyph.
    static bool CanShow(const std::string& value);

private:
    void rebuild();
    std::string built_;
    bool hasBuilt_ = false;
};
