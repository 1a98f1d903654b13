#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlCall.h"
#include "engine/render/gl/GlTargets.h"

namespace rs {

// Image textures uploaded from main memory: those of Texture assets (by id, freed with the
// texture), the overlay's pictures (by image, freed after a while unused) and a white pixel
// for draws without a picture.
class GlTextures {
public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // Starts a frame: frees the overlay pictures nobody drew for a while.
    void beginFrame();
    // Binds to the active unit: the texture's image (uploaded when new or changed), a render
    // texture's colour, or white when there is no usable picture.
    void bind(const Texture* texture, GlTargets& targets);
    // The same for an overlay picture.
    void bindOverlayImage(const Image* image);
    void release(const std::vector<uint64_t>& textureIds);

private:
    struct Uploaded {
        GLuint texture = 0;
        uint64_t version = ~0ull;
        const Image* image = nullptr;
        const uint8_t* data = nullptr;
        int width = 0, height = 0;
        TextureFilter filter = TextureFilter::Linear;
        TextureWrap wrap = TextureWrap::Clamp;
        long long lastUsed = 0;
    };
    static bool usable(const Image* image);
    static void applySampling(TextureFilter filter, TextureWrap wrap);
    void bindImage(Uploaded& g, const Image& image, TextureFilter filter, TextureWrap wrap);

    std::unordered_map<uint64_t, Uploaded> textures_;
    std::unordered_map<const Image*, Uploaded> overlayImages_;
    GLuint white_ = 0;
    long long frameIndex_ = 0;
};

}  // namespace rs
