// Style letters, colour names and decimal numbers of layouts and markup.
#include "client/ui/text/fontstyle.h"

#include "client/ui/graphics/glyphfont.h"

namespace {

struct ColorName {
    std::u16string_view name;
    std::uint32_t argb;
};

// One table for every reader of colour names (and the writer that turns a
// colour back into its name).
constexpr ColorName kColors[] = {
    {u"red", 0xFFDD2217},        {u"lightred", 0xFFED3901},    {u"tangerine", 0xFFFF9600},
    {u"lemon", 0xFFFFE400},      {u"orange", 0xFFEE6100},      {u"lightorange", 0xFFFF9C00},
    {u"darkorange", 0xFFFF6600}, {u"yellow", 0xFFFFFF00},      {u"yellow2", 0xFFFFCC00},
    {u"darkyellow", 0xFFFFF600}, {u"yellowgreen", 0xFF7EFF00}, {u"dung", 0xFFB17619},
    {u"darkgolden", 0xFFAF7817}, {u"green", 0xFF038E00},       {u"blue", 0xFF4D7CCE},
    {u"lightblue", 0xFF5188E8},  {u"lightblue2", 0xFF99CBFF},  {u"skyblue", 0xFF4CC6FF},
    {u"grayblue", 0xFFBFD7FF},   {u"cyan", 0xFF71F0FF},        {u"purple", 0xFF890086},
    {u"pink", 0xFFDE4DAA},       {u"gray", 0xFF666666},        {u"darkgray", 0xFF333333},
    {u"lightgray", 0xFFB8B8B8},  {u"white", 0xFFFFFFFF},       {u"black", 0xFF000000},
    {u"shadow", 0x7F111111},     {u"silver", 0xFFCBCBCB},      {u"darkpurple", 0xFF790095},
    {u"vividblue", 0xFF2660C5},
};
static_assert(sizeof kColors / sizeof kColors[0] == 31);

} // namespace

std::uint32_t ParseFontStyle(std::u16string_view letters)
{
    std::uint32_t flags = 0;
    for (char16_t c : letters) {
        switch (c | 0x20) {
        case u'b': flags |= OBFONT_BOLD; break;
        case u'i': flags |= OBFONT_ITALIC; break;
        case u'u': flags |= OBFONT_UNDERLINE; break;
        case u'n': flags |= OBFONT_NONANTIALIASED; break;
        case u'a': flags |= OBFONT_ANTIALIASED; break;
        case u'f': flags |= OBFONT_SMOOTH; break;
        default: break;
        }
    }
    return flags;
}

bool ColorFromName(std::u16string_view name, std::uint32_t* argb)
{
    for (ColorName const& c : kColors)
        if (c.name == name) {
            if (argb)
                *argb = c.argb;
            return true;
        }
    return false;
}

std::int32_t ParseDecimal(std::u16string_view v)
{
    bool negative = !v.empty() && v[0] == u'-';
    std::uint32_t n = 0;
    for (size_t k = negative ? 1 : 0; k < v.size() && v[k] >= u'0' && v[k] <= u'9'; ++k)
        n = n * 10u + static_cast<std::uint32_t>(v[k] - u'0');
    return negative ? static_cast<std::int32_t>(0u - n) : static_cast<std::int32_t>(n);
}
