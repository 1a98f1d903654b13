// The interface components' fields, for templates. Enumerations are written by name.
#include <array>

#include "engine/content/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace rs {

constexpr auto enumNames(TextAlignment) {
    using A = TextAlignment;
    return std::array{EnumName<A>{A::UpperLeft, "UpperLeft"},     EnumName<A>{A::UpperCenter, "UpperCenter"},
                      EnumName<A>{A::UpperRight, "UpperRight"},   EnumName<A>{A::MiddleLeft, "MiddleLeft"},
                      EnumName<A>{A::MiddleCenter, "MiddleCenter"}, EnumName<A>{A::MiddleRight, "MiddleRight"},
                      EnumName<A>{A::LowerLeft, "LowerLeft"},     EnumName<A>{A::LowerCenter, "LowerCenter"},
                      EnumName<A>{A::LowerRight, "LowerRight"}};
}
constexpr auto enumNames(ImageType) {
    return std::array{EnumName<ImageType>{ImageType::Simple, "Simple"}, EnumName<ImageType>{ImageType::Sliced, "Sliced"},
                      EnumName<ImageType>{ImageType::Filled, "Filled"}};
}
constexpr auto enumNames(FillMethod) {
    return std::array{EnumName<FillMethod>{FillMethod::Horizontal, "Horizontal"},
                      EnumName<FillMethod>{FillMethod::Vertical, "Vertical"},
                      EnumName<FillMethod>{FillMethod::Radial360, "Radial360"}};
}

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
        std::shared_ptr<Image> image = ctx.assets ? ctx.assets->find<Image>(name->get<std::string>()) : nullptr;
        if (!image) {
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

void Canvas::describe(FieldList<Canvas>& f) {
    f.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void CanvasGroup::describe(FieldList<CanvasGroup>& f) {
    f.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Mask::describe(FieldList<Mask>& f) { f.field("showMaskGraphic", &Mask::showMaskGraphic); }

void RectTransform::describe(FieldList<RectTransform>& f) {
    f.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void Graphic::describe(FieldList<Graphic>& f) {
    f.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void UiImage::describe(FieldList<UiImage>& f) {
    f.inherit<Graphic>()
        .field("sprite", &UiImage::sprite)
        .field("type", &UiImage::type)
        .field("preserveAspect", &UiImage::preserveAspect)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillAmount", &UiImage::fillAmount)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillClockwise", &UiImage::fillClockwise);
}

void Text::describe(FieldList<Text>& f) {
    f.inherit<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("bold", &Text::bold)
        .field("alignment", &Text::alignment)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("bestFit", &Text::bestFit)
        .field("minFontSize", &Text::minFontSize)
        .field("wordWrap", &Text::wordWrap);
}

void Button::describe(FieldList<Button>& f) {
    f.field("interactable", &Button::interactable).field("pressedScale", &Button::pressedScale);
}

}  // namespace rs
