#pragma once
// The framed information boxes of tooltips and hovered inner controls: a
// nine-patch frame of the "common\info_bg_*" pictures around lines of rich
// text, a light title section over a dark body section.
#include "client/core/framework/zref.h"
#include "client/ui/graphics/layer.h"

#include <string>

class CPane;

constexpr int kInfoBoxFontSize = 12;
constexpr std::uint32_t kInfoBoxTitleColour = 0xFF333333u;
constexpr std::uint32_t kInfoBoxBodyColour = 0xFFFFFFFFu;
constexpr std::uint32_t kInfoBoxFontStyle = 3;
// A box with a body is at least this wide.
constexpr int kInfoBoxMinBodyWidth = 220;
// The hover box's text is wrapped at this width at most.
constexpr int kHoverBoxMaxTextWidth = 256;
// The box's place from the parent layer's point (right of and below it).
constexpr int kInfoBoxOffsetX = 16, kInfoBoxOffsetY = 9;
// A line's text is drawn this far below its row's top.
constexpr int kInfoBoxTextDrop = 3;

// The frame's pictures: the left, centre and right columns of the top row,
// of the text rows (the right one differs for the first line and the lines
// after it) and of the bottom row.
struct SInfoBoxImages {
    char16_t const* left1;
    char16_t const* middle1;
    char16_t const* right1;
    char16_t const* left2;
    char16_t const* middle2;
    char16_t const* right2;
    char16_t const* right2Next;
    char16_t const* left3;
    char16_t const* middle3;
    char16_t const* right3;
};
// The plain set (titles, hover boxes) and the dark one (bodies).
extern SInfoBoxImages const kInfoBoxPlain;
extern SInfoBoxImages const kInfoBoxDark;

// The tooltip box: the title section (when there is a title) over the body
// section (when there is a body), on a new layer of `layerKind` that is a
// child of `parent`, 16 right of and 9 below it unless that leaves the
// screen (then above the point, or left of it). The layer goes into
// `holder`; nothing (holder emptied) when both texts are empty or there is
// no graphics layer.
void DrawInfoBox(ZRef<IOBPaneLayer>& holder, std::u16string const& body, std::u16string const& title,
                 IOBPaneLayer* parent, int layerKind);

// The box of a hovered inner control: one plain section, the text wrapped
// at 256 pixels at most, on a layer of its own in centred screen units,
// beside the owner's right edge, kept inside the screen's right edge and
// above the owner when it would leave the screen's bottom.
void DrawHoverBox(ZRef<IOBPaneLayer>& holder, CPane* owner, std::u16string const& text);
constexpr int kHoverBoxDepth = 6;
// The tooltip box lies with the cursor (its parent) above the panes.
constexpr int kTooltipBoxDepth = 7;
