#include "engine/render/gl/GlCall.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace rs::gl {

bool checkErrors(const char* call, const char* file, int line) {
    bool any = false;
    // A lost context reports its error forever; a few are enough to name it.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        any = true;
        char text[64];
        std::snprintf(text, sizeof text, "GL error 0x%04x after ", static_cast<unsigned>(error));
        log::error(text + std::string(call) + " (" + file + ":" + std::to_string(line) + ")");
    }
    return any;
}

}  // namespace rs::gl
