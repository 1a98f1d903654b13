/*
 * Turns shader property names into integer identifiers once, so material reads such as
 * TransitPattern's pass an int.
 */
#include "game/core/Variables.h"

#include "engine/render/Shader.h"

// Initialisers in other source files should not read these, as the order between files is
// unspecified.
const int Variables::FLOAT = rs::Shader::propertyToId(S_FLOAT);
const int Variables::FLOAT_2 = rs::Shader::propertyToId(S_FLOAT_2);
const int Variables::MAIN_TEX = rs::Shader::propertyToId(S_MAIN_TEX);
const int Variables::MAIN_TEX_ST = rs::Shader::propertyToId(S_MAIN_TEX_ST);
const int Variables::GLOBAL_CAR_DIRT = rs::Shader::propertyToId(S_GLOBAL_CAR_DIRT);
const int Variables::DECAL = rs::Shader::propertyToId(S_DECAL);
const int Variables::GLB_COLOR = rs::Shader::propertyToId(S_GLB_COLOR);
const int Variables::GLB_FLOAT = rs::Shader::propertyToId(S_GLB_FLOAT);
