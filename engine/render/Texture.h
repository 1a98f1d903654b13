#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Image.h"

namespace rs {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

// A picture a material can sample. Either an Image kept in main memory (uploaded again whenever
// its version changes) or a RenderTexture that lives on the graphics device.
// Texture coordinate (0, 0) is the first pixel of the first row of the image.
class Texture {
public:
    explicit Texture(std::shared_ptr<Image> image = nullptr);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint64_t id() const { return id_; }
    virtual int width() const { return image_ ? image_->width : 0; }
    virtual int height() const { return image_ ? image_->height : 0; }
    virtual bool isRenderTexture() const { return false; }

    // Null for render textures.
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    // The one texture of a picture, made on first ask and shared while anyone holds it, so the
    // device keeps one copy of it however many materials draw it. Its sampling settings are
    // shared too. Null for no picture.
    static std::shared_ptr<Texture> of(const std::shared_ptr<Image>& image);

    // Ids of textures destroyed since the last call, for backends to free their copies.
    static std::vector<uint64_t> takeReleased();
    // Only a device that keeps copies needs the ids; without one nothing is recorded.
    static void trackReleases(bool on);

private:
    uint64_t id_;
    std::shared_ptr<Image> image_;
};

// A colour (RGBA8) and depth target on the device. Cameras draw into it and materials sample it.
// Its pixels reach main memory only through a read-back; with keepCopy set, the renderer also
// refreshes `copy()` after every frame that drew into it.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, bool depth = true);

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool isRenderTexture() const override { return true; }
    bool hasDepth() const { return depth_; }

    bool keepCopy = false;
    const Image& copy() const { return copy_; }
    Image& copy() { return copy_; }

    // Set when something drew into the texture this frame; the renderer clears it.
    bool drawnThisFrame = false;

    // Pixels to place in the texture before its next use (content prepared in main memory).
    void upload(const Image& pixels);
    const Image* pendingUpload() const { return hasUpload_ ? &upload_ : nullptr; }
    void clearPendingUpload() {
        hasUpload_ = false;
        upload_ = Image();
    }

private:
    int width_;
    int height_;
    bool depth_;
    Image copy_;
    Image upload_;
    bool hasUpload_ = false;
};

// A read-back that finishes later. Poll it once a frame; a failed one reports `failed()`.
class ReadbackRequest {
public:
    enum class State { Pending, Done, Failed };
    State state() const { return state_; }
    bool done() const { return state_ == State::Done; }
    bool failed() const { return state_ == State::Failed; }
    // Rows top to bottom, RGBA8; valid once done.
    const Image& image() const { return image_; }

    // Backends fill these in.
    void finish(Image image) {
        image_ = std::move(image);
        state_ = State::Done;
    }
    void fail() { state_ = State::Failed; }

private:
    State state_ = State::Pending;
    Image image_;
};

}  // namespace rs
