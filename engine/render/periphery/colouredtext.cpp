// Coloured text lines: the line split and the tag parser.
#include "engine/render/periphery/colouredtext.h"

#include "engine/platform/sys/print.h"

#include <cstring>

namespace RenderManager {

namespace {

// Splits a text into lines and each line into coloured segments held in a fixed array. SetText
// stores the text, clears the old segments and hands each line to ParseLine, which cuts it at the
// tags and passes the pieces to Add. Add stamps each piece with currentColour, so a tag must flush
// the text before it and only then change the colour. That colour outlives a line and a SetText
// call; Reset puts it back to the default.
bool TagFollows(const char16_t* at, const char16_t* end, const char16_t* tag)
{
    for (; *tag; ++tag, ++at)
        if (at >= end || *at != *tag) return false;
    return true;
}

}  // namespace

ColouredTextLines& GetColouredTextLines()
{
    // Created on first use and not deleted, so the reference stays valid during static destruction
    // at exit.
    static ColouredTextLines* instance = [] {
        auto* lines = new ColouredTextLines;
        lines->Reset();
        return lines;
    }();
    return *instance;
}

void ColouredTextLines::Reset()
{
    for (TextSegment& s : segments) s.Reset();
    lastSegment = -1;
    words[0] = words[1] = -1;
    currentColour = kDefaultColour;
    changed = 0;
    source.clear();
}

void ColouredTextLines::SetText(const char16_t* text)
{
    if (!text) text = u"";
    if (source != text) {
        source = text;
        changed = 1;
    }
    for (int i = 0; i <= lastSegment && i < kSegments; ++i) segments[i].Reset();
    lastSegment = -1;
    const char16_t* p = source.c_str();
    const char16_t* end = p + source.size();
    std::int32_t line = 0;
    while (true) {
        const char16_t* nl = p;
        while (nl < end && *nl != u'\n') ++nl;
        ParseLine(p, nl, line);
        // Tested after the parse, so a last line without a newline is kept. "a\n" also parses an
        // empty second line, which adds no segment.
        if (nl >= end) break;
        p = nl + 1;
        ++line;
    }
}

void ColouredTextLines::Add(const char16_t* begin, const char16_t* end, std::int32_t line, std::uint8_t mark)
{
    if (begin >= end) return;
    if (lastSegment + 1 >= kSegments) {
        // The array holds 30 segments; the rest of the text is not shown.
        ++dropped;
        PRINT_printf(PRINT_GRAPHICS, "ColouredTextLines: more than %d segments; segment of line %d dropped\n", kSegments,
                     int(line));
        return;
    }
    TextSegment& s = segments[++lastSegment];
    s.text.assign(begin, end);
    s.setWord = 0;
    s.line = line;
    s.colour = currentColour;
    s.mark = mark;
}

void ColouredTextLines::ParseLine(const char16_t* begin, const char16_t* end, std::int32_t line)
{
    const char16_t* brace = begin;
    while (brace < end && *brace != u'{') ++brace;
    if (brace == end) {
        Add(begin, end, line, 0);
        return;
    }
    // Only a line with a brace starts from the default colour; one without keeps the colour left
    // in force.
    currentColour = kDefaultColour;
    const char16_t* cursor = begin;
    // cursor marks text not yet added, search where to look next. In "x{y} {1}" the first brace
    // moves only search, so "x{y} " is added whole.
    const char16_t* search = begin;
    while (cursor < end) {
        brace = search;
        while (brace < end && *brace != u'{') ++brace;
        if (brace == end) {
            Add(cursor, end, line, 0);
            return;
        }
        const char16_t* after = brace + 1;
        if (after >= end) {
            // A "{" ending the line ends it: the text before it is kept.
            Add(cursor, brace, line, 0);
            return;
        }
        if (TagFollows(after, end, u"c=red")) {
            Add(cursor, brace, line, 0);
            currentColour = kRed;
            // Six characters cover "c=red}"; the step is held to end when the line stops sooner.
            cursor = search = after + 6 < end ? after + 6 : end;
        } else if (TagFollows(after, end, u"cc")) {
            Add(cursor, brace, line, 0);
            currentColour = kDefaultColour;
            cursor = search = after + 3 < end ? after + 3 : end;
        } else if (*after >= u'0' && *after <= u'5') {
            Add(cursor, brace, line, 0);
            const char16_t* tagEnd = brace + 3 < end ? brace + 3 : end;
            Add(brace, tagEnd, line, 1);
            cursor = search = tagEnd;
        } else {
            // A brace that opens no tag is plain text.
            search = after;
        }
    }
}

}  // namespace RenderManager
