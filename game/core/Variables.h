/*
 * Gathers string names and integer identifiers that several systems have to agree on. The S_
 * strings are compile-time constants; the matching integers get their values at run time from
 * those strings in Variables.cpp, so a new property needs an entry in both places.
 */
#pragma once
#include "game/core/PrefKeys.h"

// Shader property names, tags and layout constants shared across the game. The property
// identifiers are looked up once, on first use.
struct Variables {
    static constexpr const char* S_FLOAT = "_Float";
    static constexpr const char* S_FLOAT_2 = "_Float2";
    static constexpr const char* S_MAIN_TEX = "_MainTex";
    static constexpr const char* S_MAIN_TEX_ST = "_MainTex_ST";
    static constexpr const char* S_GLOBAL_CAR_DIRT = "_GlobalCarDirt";
    static constexpr const char* S_DECAL = "_Decal";
    static constexpr const char* S_GLB_COLOR = "GLB_COLOR";
    static constexpr const char* S_GLB_FLOAT = "GLB_FLOAT";

    // Not compile-time constants, so they cannot serve as case labels or array sizes.
    static const int FLOAT;
    static const int FLOAT_2;
    static const int MAIN_TEX;
    static const int MAIN_TEX_ST;
    static const int GLOBAL_CAR_DIRT;
    static const int DECAL;
    static const int GLB_COLOR;
    static const int GLB_FLOAT;

    static constexpr const char* TAG_CAR = "Car";
    static constexpr const char* TAG_HUMAN_DECOR = "Human Decor";
    static constexpr int LAYER_MASK_DRAWABLE = 128;

    static constexpr const char* BLIT_DIRT_WIDTH = "_DirtWidth";
    static constexpr const char* BLIT_DIRT_HEIGHT = "_DirtHeight";
    static constexpr const char* BLIT_BRUSH_WIDTH = "_BrushWidth";
    static constexpr const char* BLIT_BRUSH_HEIGHT = "_BrushHeight";
    static constexpr const char* BLIT_POS = "_Pos";

    // Aliases of the PrefKeys entries, so that each stored key is spelled in one place only.
    static constexpr const char* PREF_KEY_LOAD_TIME_START = PrefKeys::LoadTimeStart;
    static constexpr const char* PREF_KEY_LOAD_TIME_END = PrefKeys::LoadTimeEnd;
};
