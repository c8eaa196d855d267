#pragma once
// Text helpers of the front end: placeholder formats over the engine's text
// template, 16-bit texts to UTF-8, the engine's upper-case table and the
// conversion of UTF-8 names for file access.
#include <cstdint>

#include "engine/data/text/textutil.h"
#include "engine/platform/util/strings.h"

InlineString FormatText1(const char* format, const char* a);
InlineString FormatInts2(const char* format, std::int32_t a, std::int32_t b);
InlineString FormatTextId2(std::int32_t textId, std::int32_t a, std::int32_t b);
InlineString FormatText5(const char* format, const InlineString* five);

// Each unit on its own: one, two or three bytes (surrogate halves are not
// combined).
InlineString WideToUtf8(const char16_t* text, std::int32_t length);
// File names are UTF-8 on this system: the text passes through.
InlineString Utf8ToCodePage(const char* text);
