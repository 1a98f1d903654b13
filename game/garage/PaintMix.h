#pragma once
#include "engine/core/Math.h"

// Paint mixes as paint does, not as light: two colours are averaged on the red-yellow-blue wheel
// and keep the brightness of what went in, so blue and yellow make a clear green rather than the
// grey an average of red, green and blue gives. Alpha is 1.
rs::Vec4 MixPaint(rs::Vec4 a, rs::Vec4 b);
