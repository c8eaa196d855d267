#pragma once
// The drawing walk: levels and their display lists handed to the host's draw
// callbacks in depth order (transforms, colour transforms, shapes, text
// layouts, static-text glyphs, morphs, custom controls and stencil masks),
// and the bounds rule of _width, _height, getBounds, hitTest and the mouse.
#include "engine/vectorui/runtime/kelapi.h"

class KelCIH;

// How many matrices and colour transforms the walk may save (the nesting it
// draws), and how many masks one display list may hold open. Deeper
// nesting and further masks are not drawn.
constexpr int kKelDrawStackDepth = 16;
constexpr int kKelOpenMasks = 32;

// Draw modes passed to every draw callback.
enum KelDrawMode : int { KEL_DRAW_NORMAL = 0, KEL_DRAW_MASK = 1, KEL_DRAW_END_MASK = -1 };

// A text field's layout handle that stands for "nothing to draw".
extern void* const kKelEmptyLayout;

// KelRenderStage's walk: empties the button hit list and draws the root
// display list in mode 0.
KEL_API void KelDrawStage();

// A product a·b of two matrices: b applied first, then a.
KEL_API void KelMatrixMultiply(const float* a, const float* b, float* out);

// Bounds {left, top, right, bottom} of an instance in its parent's space
// (start value 1e9, 1e9, -1e9, -1e9: an instance with nothing to show keeps
// it). World bounds are in stage space, the ancestors' matrices combined
// from the parent upward.
KEL_API void KelInstanceBounds(KelCIH* instance, float* ltrb);
KEL_API void KelWorldBounds(KelCIH* instance, float* ltrb);

// The drawing state's current matrix (the identity between walks).
KEL_API const float* KelDrawMatrix();
