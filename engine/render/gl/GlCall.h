#pragma once
#include <epoxy/gl.h>

namespace rs::gl {

// Logs every error the context has raised since the last look, naming the call just made.
// Returns whether there was one.
bool checkErrors(const char* call, const char* file, int line);

}  // namespace rs::gl

// Every call of the GL backend goes through RS_GL. Debug builds look at the error state right
// after the call, so an error names the call that raised it; release builds pay nothing.
#ifdef NDEBUG
#define RS_GL(call) (call)
#else
#define RS_GL(call)                                                                    \
    ([&]() -> decltype(auto) {                                                         \
        struct ErrorCheck {                                                            \
            int line;                                                                  \
            ~ErrorCheck() { ::rs::gl::checkErrors(#call, __FILE__, line); }            \
        } errorCheck{__LINE__};                                                        \
        return call;                                                                   \
    }())
#endif
