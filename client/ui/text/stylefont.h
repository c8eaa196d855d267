#pragma once
// Rich text: a small XML markup ("font", "pos", "account", "highlight",
// "img") turned into plain text plus runs that give each character range its
// font and extras; measuring, wrapping into lines and drawing one line, cut
// with "..." when it does not fit, with the rectangles of user links.
// Other users' text goes into markup through EscapeMarkupText, which comes
// with this header (client/core/framework/markupescape.h).
#include "client/core/framework/markupescape.h"
#include "client/ui/text/autofont.h"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

class CPane;

struct SRgnFont {
    std::int32_t start = 0;
    std::int32_t end = 0;
    ZRef<CAutoFont> font;
    std::int32_t column = 0;
    std::int32_t aid = 0, cid = 0, pid = 0;
    std::u16string name;
    std::int32_t highlight = 0;
    std::int32_t image = 0;
    std::uint32_t background = 0;
};

struct STxtElemAccount {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t aid = 0, cid = 0, pid = 0;
    std::u16string name;
    CPane* owner = nullptr;
};

// One laid-out line: where it starts in the plain text and its characters.
// (The line feeds between paragraphs belong to no line, so the start is
// kept rather than summed from the lengths of the lines before.)
struct STextLine {
    std::int32_t start = 0;
    std::u16string text;
};

// Builds runs and boundaries from the markup and returns the plain text; a
// markup that is not well formed gives an empty text and no runs.
std::u16string ParseMarkup(std::u16string_view markup, CAutoFont* mainFont, std::list<SRgnFont>& runs,
                           std::vector<std::int32_t>& boundaries, std::int32_t first);

class CStyleFont : public ZRefCounted {
public:
    bool SetFont(std::u16string const& name, int size, std::uint32_t colour, std::uint32_t style);
    std::u16string const& SetText(std::u16string_view markup);
    std::u16string const& AppendText(std::u16string_view markup);
    std::u16string const& DropFront(int n);
    SRgnFont* FindRun(int position);
    int GetSegmentEnd(int position) const;
    int MeasureRange(int from, int to);
    void WrapLines(int width, std::vector<STextLine>& lines);
    // to -1: the end of the text. cut: set to 1 when the line was cut.
    void DrawLine(int from, int to, COBGraphCanvas* canvas, int x, int y, std::list<STxtElemAccount>* links,
                  CPane* owner, int* cut, int forceCut);
    void DrawText(std::u16string_view markup, COBGraphCanvas* canvas, int x, int y);

    std::u16string const& PlainText() const { return m_text; }
    CAutoFont* MainFont() const { return m_font.get(); }
    std::list<SRgnFont> const& Runs() const { return m_runs; }
    std::vector<std::int32_t> const& Boundaries() const { return m_boundaries; }

private:
    // The end of the segment that starts at position (bounded by to).
    int SegmentEnd(int position, int to) const;
    // Calls visit(start, end, innermost run or null) for each segment of
    // [from, to).
    template <class F>
    void ForEachSegment(int from, int to, F&& visit);
    int SegmentWidth(SRgnFont const* run, int from, int to);

    std::u16string m_text;
    ZRef<CAutoFont> m_font;
    std::list<SRgnFont> m_runs;
    std::vector<std::int32_t> m_boundaries;
};

// The width of a markup text in a font; 0 for an empty markup.
int GetMarkupWidth(CAutoFont* mainFont, std::u16string_view markup);
