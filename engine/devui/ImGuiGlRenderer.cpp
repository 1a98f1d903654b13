// ImGui's GL ES 3 renderer, compiled on epoxy. Epoxy declares every GL enum, desktop ones too, and
// the renderer takes GL_POLYGON_MODE's presence for desktop GL, which a GL ES context lacks.
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
#define IMGUI_IMPL_OPENGL_ES3

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include "imgui_impl_opengl3.cpp"
#pragma GCC diagnostic pop
