// Colour names, cup round names and grade indexes.
#include "client/net/handlertexts.h"

#include "client/core/app/localizedtext.h"

#include <iterator>

namespace {

struct SColorName {
    std::uint32_t argb;
    char const* name;
};

// The shadow colour keeps its alpha of 0x7F: it is the only value here that
// is not opaque.
constexpr SColorName kColorNames[] = {
    {0xff5188e8, "lightblue"},  {0xff4d7cce, "blue"},        {0xff4cc6ff, "skyblue"},     {0xff333333, "darkgray"},
    {0xff038e00, "green"},      {0xff000000, "black"},       {0x7f111111, "shadow"},      {0xff666666, "gray"},
    {0xffb17619, "dung"},       {0xffaf7817, "darkgolden"},  {0xffdd2217, "red"},         {0xff99cbff, "lightblue2"},
    {0xff890086, "purple"},     {0xff7eff00, "yellowgreen"}, {0xff790095, "darkpurple"},  {0xff71f0ff, "cyan"},
    {0xffb8b8b8, "lightgray"},  {0xffff6600, "darkorange"},  {0xffee6100, "orange"},      {0xffed3901, "lightred"},
    {0xffde4daa, "pink"},       {0xffcbcbcb, "silver"},      {0xffbfd7ff, "grayblue"},    {0xffff9600, "tangerine"},
    {0xffff9c00, "lightorange"}, {0xffffcc00, "yellow2"},    {0xffffe400, "lemon"},       {0xfffff600, "darkyellow"},
    {0xffffff00, "yellow"},     {0xffffffff, "white"},
};

// Built on first use, released with the other translated-text arrays.
SLocalizedText g_roundNames[kCupRounds] = {u"조별 리그", u"16강", u"8강", u"준결승", u"결승"};
CLocalizedTextRelease g_roundNamesRelease(g_roundNames);

} // namespace

char const* ColorToName(std::uint32_t argb)
{
    for (SColorName const& c : kColorNames)
        if (c.argb == argb)
            return c.name;
    return "black";
}

ZXStringW ColorToNameW(std::uint32_t argb)
{
    ZXStringW out;
    out.AssignAnsi(ColorToName(argb));
    return out;
}

ZXStringW CupRoundName(int round)
{
    if (round < 0 || round >= kCupRounds)
        return ZXStringW();
    return g_roundNames[round].Get();
}

int GradeIndexFromCode(std::int8_t code)
{
    if (code == 77 || code > 100)
        return 20;
    return code / 5;
}
