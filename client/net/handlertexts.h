#pragma once
// Small conversions the message handlers and many screens share: the
// rich-text colour name of a colour value, the name of a cup round and the
// index packed into a grade or slot code.
#include "client/core/framework/zxstring.h"

#include <cstdint>

// The markup's colour name for an ARGB value; "black" for any value the
// markup has no name for.
char const* ColorToName(std::uint32_t argb);
ZXStringW ColorToNameW(std::uint32_t argb);

// The translated name of cup round 0 (group league) to 4 (final); empty for
// any other round.
ZXStringW CupRoundName(int round);
constexpr int kCupRounds = 5;

// 20 for the code 77 ('M') and for codes above 100, otherwise the code / 5
// (rounded toward zero; the code byte is signed, so 200 reads as -56).
int GradeIndexFromCode(std::int8_t code);
