#pragma once
#include <string>

struct _TTF_Font;

namespace rs {

// The interface's type faces (DejaVu Sans, regular and bold), opened on first use and resized on
// demand. A missing font file is reported once, with the package that provides it; texts then
// draw nothing.
class Fonts {
public:
    static constexpr const char* kDefaultDirectory = "/usr/share/fonts/truetype/dejavu/";

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Closes the open faces; the next use opens them from `directory`.
    void setDirectory(std::string directory);
    const std::string& directory() const { return directory_; }

    // The face at `pixelSize` (with no outline set), or null when it cannot be opened.
    _TTF_Font* face(bool bold, int pixelSize);

private:
    void close();

    std::string directory_ = kDefaultDirectory;
    _TTF_Font* faces_[2] = {nullptr, nullptr};
    int sizes_[2] = {0, 0};
    bool failed_[2] = {false, false};
    bool ready_ = false;
};

}  // namespace rs
