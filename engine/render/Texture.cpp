#include "engine/render/Texture.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/render/ReleaseList.h"

namespace rs {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
// Never destroyed: a resource held in a static may die after every other static.
ReleaseList& releases() {
    static ReleaseList* list = new ReleaseList;
    return *list;
}
}  // namespace

Texture::Texture(std::shared_ptr<Image> image) : id_(g_nextTextureId++), image_(std::move(image)) {}

Texture::~Texture() { releases().released(id_); }

std::vector<uint64_t> Texture::takeReleased() { return releases().take(); }

std::shared_ptr<Texture> Texture::of(const std::shared_ptr<Image>& image) {
    if (!image) return nullptr;
    // A live texture holds its picture, so a picture's address names one texture at a time.
    static std::mutex mutex;
    static std::unordered_map<const Image*, std::weak_ptr<Texture>> shared;
    std::lock_guard lock(mutex);
    // Drops entries whose texture is gone, so the map does not grow with every image ever asked
    // for.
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

void Texture::trackReleases(bool on) { releases().track(on); }

}  // namespace rs
