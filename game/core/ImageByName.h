#pragma once
#include <string>

#include "engine/content/AssetRegistry.h"
#include "engine/content/Fields.h"
#include "engine/render/Image.h"

// An image that content names and the game makes only when it is first shown: in a list of
// pictures of which a screen shows one, the others are never drawn. Unknown names are reported
// when the content is read, as for any asset reference.
class ImageByName {
public:
    ImageByName() = default;
    ImageByName(std::string name, const rs::AssetRegistry* assets) : name_(std::move(name)), assets_(assets) {}

    const std::string& name() const { return name_; }
    // Made on the first call and kept by the registry; null without a name.
    const rs::Image* get() const { return assets_ && !name_.empty() ? assets_->find<rs::Image>(name_).get() : nullptr; }

private:
    std::string name_;
    const rs::AssetRegistry* assets_ = nullptr;
};

template <>
struct rs::FieldCodec<ImageByName> {
    static std::string expected() { return "an image name string or null"; }
    static bool read(const Json& j, ImageByName& out, FieldContext& ctx, const JsonPointer& at) {
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return ctx.expected(at, expected(), j);
        const std::string& name = j.get_ref<const std::string&>();
        if (!ctx.assets || !ctx.assets->contains<Image>(name)) return unknownAsset(j, ctx, at);
        out = ImageByName(name, ctx.assets);
        return true;
    }
    static Json write(const ImageByName& v, const WriteContext&) { return v.name().empty() ? Json() : Json(v.name()); }
};
