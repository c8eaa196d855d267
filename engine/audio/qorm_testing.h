#pragma once
// For tests and the fuzz target: builds module images in the message
// system's file layout (the builder lives with the image formats).
#include "engine/audio/format/qormimage.h"
#include "engine/audio/qorm.h"

static_assert(QORM_IMAGE_HEADER_BYTES == QORM_IMAGE_HEADER && QORM_IMAGE_ENTRY_BYTES == QORM_ENTRY_BYTES &&
              QORM_IMAGE_VARIABLE_BYTES == QORM_VARIABLE_BYTES);
