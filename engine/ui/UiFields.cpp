// The interface components' fields, for templates. Enumerations are written by name.
#include <array>

#include "engine/content/Fields.h"
#include "engine/ui/SpriteField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CoversOnPurpose.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace rs {

// Overloads are told apart by the type of the unused argument. The array's length is deduced, so
// an enumerator added to TextAlignment compiles without a name here until one is added by hand.
constexpr auto enumNames(TextAlignment) {
    using A = TextAlignment;
    return std::array{EnumName<A>{A::UpperLeft, "UpperLeft"},     EnumName<A>{A::UpperCenter, "UpperCenter"},
                      EnumName<A>{A::UpperRight, "UpperRight"},   EnumName<A>{A::MiddleLeft, "MiddleLeft"},
                      EnumName<A>{A::MiddleCenter, "MiddleCenter"}, EnumName<A>{A::MiddleRight, "MiddleRight"},
                      EnumName<A>{A::LowerLeft, "LowerLeft"},     EnumName<A>{A::LowerCenter, "LowerCenter"},
                      EnumName<A>{A::LowerRight, "LowerRight"}};
}
// The return type is deduced from the body, so the definition has to come before any use.
constexpr auto enumNames(ImageType) {
    return std::array{EnumName<ImageType>{ImageType::Simple, "Simple"}, EnumName<ImageType>{ImageType::Sliced, "Sliced"},
                      EnumName<ImageType>{ImageType::Filled, "Filled"}};
}
constexpr auto enumNames(FillMethod) {
    return std::array{EnumName<FillMethod>{FillMethod::Horizontal, "Horizontal"},
                      EnumName<FillMethod>{FillMethod::Vertical, "Vertical"},
                      EnumName<FillMethod>{FillMethod::Radial360, "Radial360"}};
}

// The strings are the names content uses, kept apart from the member names: renaming a string
// changes the content format, renaming a member does not.
void Canvas::describe(FieldList<Canvas>& f) {
    f.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

// UiSystem combines these down the tree: alpha by multiplication, the two flags by logical and, so
// a group further down cannot switch a flag back on.
void CanvasGroup::describe(FieldList<CanvasGroup>& f) {
    f.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void CoversOnPurpose::describe(FieldList<CoversOnPurpose>& f) { f.field("reason", &CoversOnPurpose::reason); }

// With this off the mask's own graphics are not drawn, yet its children still are, clipped to its
// bounds.
void Mask::describe(FieldList<Mask>& f) { f.field("showMaskGraphic", &Mask::showMaskGraphic); }

void RectTransform::describe(FieldList<RectTransform>& f) {
    f.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// UiImage and Text take these two over through inherit, so a field added here reaches both.
void Graphic::describe(FieldList<Graphic>& f) {
    f.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

// The sprite field goes through FieldCodec<Sprite>, which is why SpriteField.h is included; it
// accepts an image name, an object, or null for no sprite.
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

// These fields are all part of Text's raster key, so a value set from content shows at the next
// populate.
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
