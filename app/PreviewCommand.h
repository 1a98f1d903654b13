#pragma once
#include <ostream>

#include "app/Options.h"

namespace rs::app {

// roadsmith preview --car TYPE [--parts ...] [--color RRGGBB] [--dirty] --out FILE.png: draws one
// dressed car offscreen, three-quarter view from the front, and writes the picture.
// roadsmith preview --figure NAME [--clip CLIP] [--time T] --out FILE.png: the same for a character
// caught T seconds into a clip.
int runPreview(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rs::app
