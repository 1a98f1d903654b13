#pragma once
// Lets content name sprites: include this where a component declares a Sprite field.
#include "engine/content/Fields.h"
#include "engine/ui/UiImage.h"

namespace rs {

// A sprite is an image asset's name, or {"image": name, "rect": [x, y, w, h], "border": [l, b, r, t]}.
template <>
struct FieldCodec<Sprite> {
    static std::string expected() { return "an image name or an object with \"image\""; }
    static bool read(const Json& j, Sprite& out, FieldContext& ctx, const JsonPointer& at) {
        if (j.is_null()) {
            out = Sprite{};
            return true;
        }
        const Json* name = j.is_string() ? &j : (j.is_object() && j.contains("image") ? &j["image"] : nullptr);
        if (!name || !name->is_string()) return ctx.expected(at, expected(), j);
        const std::string& imageName = name->get_ref<const std::string&>();
        std::shared_ptr<Image> image;
        if (ctx.makeAssets && ctx.assets) image = ctx.assets->find<Image>(imageName);
        if (ctx.makeAssets ? !image : !(ctx.assets && ctx.assets->contains<Image>(imageName))) {
            ctx.fail(j.is_string() ? at : at / "image", "no image named \"" + name->get<std::string>() + "\"");
            return false;
        }
        Sprite s{image.get(), {0, 0, 0, 0}, {0, 0, 0, 0}};
        bool ok = true;
        if (j.is_object()) {
            if (j.contains("rect")) ok = FieldCodec<Vec4>::read(j["rect"], s.rect, ctx, at / "rect") && ok;
            if (j.contains("border")) ok = FieldCodec<Vec4>::read(j["border"], s.border, ctx, at / "border") && ok;
        }
        if (ok) out = s;
        return ok;
    }
    static Json write(const Sprite& s, const WriteContext&) {
        // Assets are written by name only where the registry knows the name; a bare sprite writes null.
        (void)s;
        return nullptr;
    }
};

}  // namespace rs
