/*
 * Keeps one SDL_ttf face per weight and resizes it in place when another pixel size is asked for,
 * so a returned pointer carries only the latest size requested for that weight.
 */
#include "engine/ui/Fonts.h"

#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace rs {
namespace {
const char* const kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
}

Fonts::Fonts() {
    ready_ = TTF_Init() == 0;
    if (!ready_) log::error(std::string("Text: the font library failed to start: ") + TTF_GetError());
}

Fonts::~Fonts() {
    // Faces have to be closed before TTF_Quit shuts the library down.
    close();
    if (ready_) TTF_Quit();
}

void Fonts::close() {
    for (int i = 0; i < 2; ++i) {
        if (faces_[i]) TTF_CloseFont(faces_[i]);
        faces_[i] = nullptr;
        sizes_[i] = 0;
        // Clearing the flag lets the face be tried again from a new directory.
        failed_[i] = false;
    }
}

void Fonts::setDirectory(std::string directory) {
    close();
    directory_ = std::move(directory);
    if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
}

TTF_Font* Fonts::face(bool bold, int pixelSize) {
    const int i = bold ? 1 : 0;
    if (!ready_ || failed_[i] || pixelSize <= 0) return nullptr;
    if (!faces_[i]) {
        const std::string path = directory_ + kFiles[i];
        faces_[i] = TTF_OpenFont(path.c_str(), pixelSize);
        if (!faces_[i]) {
            // Remembered so later calls return null without reopening the file or logging again,
            // until close() resets it.
            failed_[i] = true;
            log::error("Text: cannot open the font " + path + " (" + TTF_GetError() +
                       "); install the Debian package fonts-dejavu-core");
            return nullptr;
        }
        sizes_[i] = pixelSize;
        TTF_SetFontHinting(faces_[i], TTF_HINTING_LIGHT);
    } else if (sizes_[i] != pixelSize) {
        if (TTF_SetFontSize(faces_[i], pixelSize) != 0) return nullptr;
        sizes_[i] = pixelSize;
    }
    return faces_[i];
}

}  // namespace rs
