/*
 * Registers the garage component types by name, so that content can refer to them, and adds the
 * three garage canvases through registerScreen.
 */
#include "game/core/ComponentGroups.h"
#include "game/garage/CanvasBrush.h"
#include "game/garage/CanvasPaintColor.h"
#include "game/garage/CanvasSticker.h"
#include "game/garage/Cloth.h"
#include "game/garage/DrawableSurface.h"
#include "game/garage/Garage.h"

void registerGarageComponents(rs::ComponentRegistry& r) {
    r.registerComponent<Garage>("Garage");
    r.registerComponent<Cloth>("Cloth");
    r.registerComponent<DrawableSurface>("DrawableSurface");
    r.registerComponent<BrushSurface>("BrushSurface");
    r.registerComponent<ColorBox>("ColorBox");
    // Canvases pass no name here, unlike the components above.
    registerScreen<CanvasBrush>(r);
    registerScreen<CanvasPaintColor>(r);
    registerScreen<CanvasSticker>(r);
}
