#include "engine/render/Texture.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace rs {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::mutex g_releasedTexturesMutex;
std::vector<uint64_t> g_releasedTextures;
int g_textureTrackers = 0;
}  // namespace

Texture::Texture(std::shared_ptr<Image> image) : id_(g_nextTextureId++), image_(std::move(image)) {}

Texture::~Texture() {
    std::lock_guard lock(g_releasedTexturesMutex);
    if (g_textureTrackers > 0) g_releasedTextures.push_back(id_);
}

std::vector<uint64_t> Texture::takeReleased() {
    std::lock_guard lock(g_releasedTexturesMutex);
    std::vector<uint64_t> out;
    out.swap(g_releasedTextures);
    return out;
}

std::shared_ptr<Texture> Texture::of(const std::shared_ptr<Image>& image) {
    if (!image) return nullptr;
    // A live texture holds its picture, so a picture's address names one texture at a time.
    static std::mutex mutex;
    static std::unordered_map<const Image*, std::weak_ptr<Texture>> shared;
    std::lock_guard lock(mutex);
    std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<Texture>& slot = shared[image.get()];
    std::shared_ptr<Texture> texture = slot.lock();
    if (!texture) {
        texture = std::make_shared<Texture>(image);
        slot = texture;
    }
    return texture;
}

RenderTexture::RenderTexture(int width, int height, bool depth) : width_(width), height_(height), depth_(depth) {}

void RenderTexture::upload(const Image& pixels) {
    upload_ = pixels;
    hasUpload_ = true;
}

void Texture::trackReleases(bool on) {
    std::lock_guard lock(g_releasedTexturesMutex);
    g_textureTrackers += on ? 1 : -1;
    if (g_textureTrackers <= 0) {
        g_textureTrackers = 0;
        g_releasedTextures.clear();
    }
}

}  // namespace rs
