// Rich-text markup: parsing into runs, measuring, wrapping and drawing lines.
#include "client/ui/text/stylefont.h"

#include "client/core/framework/zxml.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/text/fontstyle.h"

#include <algorithm>

namespace {

// Client-wide: every "highlight" element read takes the next id.
std::int32_t g_nextHighlight = 1;

struct Settings {
    std::u16string name;
    int size = 0;
    std::uint32_t colour = 0;
    std::uint32_t style = 0;
    std::int32_t column = 0;
    std::int32_t aid = 0, cid = 0, pid = 0;
    std::u16string account;
    std::int32_t highlight = 0;
    std::uint32_t background = 0;
    ZRef<CAutoFont> font;  // made from the four font values, shared while they hold
};

void ApplyToRun(SRgnFont& run, Settings const& s)
{
    run.column = s.column;
    run.aid = s.aid;
    run.cid = s.cid;
    run.pid = s.pid;
    run.name = s.account;
    run.highlight = s.highlight;
    run.background = s.background;
}

ZRef<CAutoFont> FontOf(Settings& s)
{
    CAutoFont* f = s.font.get();
    if (!f || f->Name() != s.name || f->Size() != s.size || f->Colour() != s.colour || f->Style() != s.style) {
        s.font = new CAutoFont();
        s.font->SetFont(s.name, s.size, s.colour, s.style);
    }
    return s.font;
}

void AddBoundary(std::vector<std::int32_t>& b, std::int32_t position)
{
    if (b.empty() || b.back() != position)
        b.push_back(position);
}

std::u16string_view Slice(std::u16string const& s, int from, int to)
{
    from = std::clamp(from, 0, static_cast<int>(s.size()));
    to = std::clamp(to, from, static_cast<int>(s.size()));
    return std::u16string_view(s).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// Images drawn in a line are held for the pane that draws them.
COBGraphCanvas* Image(std::u16string_view path, CPane* owner)
{
    return CCanvasLib::GetInstance()->GetCanvas(std::u16string(path).c_str(), owner);
}

int ImageWidth(std::u16string_view path)
{
    return CCanvasLib::GetInstance()->GetImageWidth(std::u16string(path).c_str());
}

} // namespace

std::u16string ParseMarkup(std::u16string_view markup, CAutoFont* mainFont, std::list<SRgnFont>& runs,
                           std::vector<std::int32_t>& boundaries, std::int32_t first)
{
    std::u16string plain;
    if (markup.empty() || !mainFont)
        return plain;
    ZXmlDocument doc;
    std::u16string wrapped = u"<font>";
    wrapped.append(markup);
    wrapped += u"</font>";
    if (!doc.Parse(wrapped) || doc.Repaired())
        return plain;

    // The walk keeps two stacks, as a reader with a cursor into the document
    // and a walk per element would: `levels` holds the next node of each
    // level the cursor has entered; `walks` one entry per walk in progress,
    // whose run ends when the walk ends. A walk that ends leaves its level.
    // A "pos" walks on at its own level, so the end of that level ends the
    // "pos" walk and leaves the level, and the walk of the enclosing element
    // then goes on with the nodes after that element's end tag: its run
    // covers them too.
    struct Walk {
        Settings s;
        SRgnFont* run;  // null for the document's own walk
    };
    Settings top;
    top.name = mainFont->Name();
    top.size = mainFont->Size();
    top.colour = mainFont->Colour();
    top.style = mainFont->Style();
    top.font = mainFont;
    std::vector<int> levels {doc.At(0).firstChild};
    std::vector<Walk> walks {{top, nullptr}};
    std::int32_t position = first;
    std::list<SRgnFont> made;
    std::vector<std::int32_t> bounds;
    while (!walks.empty()) {
        int n = levels.empty() ? -1 : levels.back();
        if (n < 0) {
            if (!levels.empty())
                levels.pop_back();
            if (SRgnFont* r = walks.back().run) {
                r->end = position;
                AddBoundary(bounds, position);
            }
            walks.pop_back();
            continue;
        }
        ZXmlDocument::Node const& node = doc.At(n);
        levels.back() = node.next;
        if (node.kind == ZXmlDocument::kText) {
            plain += node.name;
            position += static_cast<std::int32_t>(node.name.size());
            continue;
        }
        if (node.kind != ZXmlDocument::kElement)
            continue;
        Settings s = walks.back().s;
        made.emplace_back();
        SRgnFont& run = made.back();
        run.start = position;
        ApplyToRun(run, s);
        AddBoundary(bounds, position);
        std::u16string const& tag = node.name;
        auto attr = [&](std::u16string_view a) { return doc.Attribute(n, a); };
        if (tag == u"pos") {
            std::u16string const* x = attr(u"x");
            s.column = x ? ParseDecimal(*x) : 0;
            run.column = s.column;
            run.font = FontOf(s);
            walks.push_back({std::move(s), &run});
            continue;
        }
        if (tag != u"font" && tag != u"account" && tag != u"highlight" && tag != u"img") {
            run.end = 0;  // covers nothing; its content is not shown
            continue;
        }
        if (tag == u"font") {
            if (auto* v = attr(u"name"))
                s.name = *v;
            if (auto* v = attr(u"height"))
                s.size = ParseDecimal(*v);
            if (auto* v = attr(u"color"))
                ColorFromName(*v, &s.colour);
            if (auto* v = attr(u"style"))
                s.style = ParseFontStyle(*v);
            if (auto* v = attr(u"bkcolor")) {
                std::uint32_t named = 0;
                if (ColorFromName(*v, &named))
                    run.background = named;
                s.background = static_cast<std::uint32_t>(ParseDecimal(*v));
            }
        } else if (tag == u"account") {
            auto num = [&](std::u16string_view a) {
                std::u16string const* v = attr(a);
                return v ? ParseDecimal(*v) : 0;
            };
            s.aid = num(u"aid");
            s.cid = num(u"cid");
            s.pid = num(u"pid");
            std::u16string const* v = attr(u"name");
            s.account = v ? *v : std::u16string();
        } else if (tag == u"highlight") {
            s.highlight = g_nextHighlight++;
        } else {
            run.image = 1;
        }
        std::uint32_t ownBackground = run.background;
        ApplyToRun(run, s);
        if (tag == u"font")
            run.background = ownBackground;
        run.font = FontOf(s);
        levels.push_back(node.firstChild);
        walks.push_back({std::move(s), &run});
    }
    runs.splice(runs.end(), made);
    boundaries.insert(boundaries.end(), bounds.begin(), bounds.end());
    return plain;
}

// ---------------------------------------------------------------- CStyleFont

bool CStyleFont::SetFont(std::u16string const& name, int size, std::uint32_t colour, std::uint32_t style)
{
    m_font = new CAutoFont();
    bool found = m_font->SetFont(name, size, colour, style);
    if (!m_runs.empty()) {
        ZRef<CAutoFont> f = new CAutoFont();
        f->SetFont(name, size, colour, style);
        m_runs.front().font = f;
    }
    return found;
}

std::u16string const& CStyleFont::SetText(std::u16string_view markup)
{
    m_runs.clear();
    m_boundaries.clear();
    m_text.clear();
    if (!markup.empty() && m_font)
        m_text = ParseMarkup(markup, m_font.get(), m_runs, m_boundaries, 0);
    return m_text;
}

std::u16string const& CStyleFont::AppendText(std::u16string_view markup)
{
    if (!markup.empty() && m_font)
        m_text += ParseMarkup(markup, m_font.get(), m_runs, m_boundaries, static_cast<std::int32_t>(m_text.size()));
    return m_text;
}

std::u16string const& CStyleFont::DropFront(int n)
{
    n = std::clamp(n, 0, static_cast<int>(m_text.size()));
    std::vector<std::int32_t> kept;
    for (std::int32_t b : m_boundaries)
        if (b >= n)
            kept.push_back(b - n);
    m_boundaries.swap(kept);
    while (!m_runs.empty() && m_runs.front().start < n && m_runs.front().end < n)
        m_runs.pop_front();
    for (SRgnFont& r : m_runs) {
        r.start = std::max(0, r.start - n);
        r.end = std::max(0, r.end - n);
    }
    m_text.erase(0, static_cast<size_t>(n));
    return m_text;
}

SRgnFont* CStyleFont::FindRun(int position)
{
    SRgnFont* found = nullptr;
    for (SRgnFont& r : m_runs)
        if (r.start <= position && position < r.end)
            found = &r;
    return found;
}

int CStyleFont::GetSegmentEnd(int position) const
{
    auto it = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), position);
    return it == m_boundaries.end() ? 0 : static_cast<int>(it - m_boundaries.begin());
}

int CStyleFont::SegmentEnd(int position, int to) const
{
    auto it = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), position);
    int end = it == m_boundaries.end() ? to : *it;
    return std::min(end, to);
}

template <class F>
void CStyleFont::ForEachSegment(int from, int to, F&& visit)
{
    for (int s = std::max(0, from); s < to;) {
        int e = SegmentEnd(s, to);
        if (e <= s)
            e = to;
        visit(s, e, FindRun(s));
        s = e;
    }
}

int CStyleFont::SegmentWidth(SRgnFont const* run, int from, int to)
{
    if (!run || !run->font)
        return 0;
    if (run->image)
        return ImageWidth(Slice(m_text, from, to));
    return run->font->GetTextWidth(Slice(m_text, from, to));
}

int CStyleFont::MeasureRange(int from, int to)
{
    to = std::min(to, static_cast<int>(m_text.size()));
    int right = 0, pen = 0;
    ForEachSegment(from, to, [&](int s, int e, SRgnFont* run) {
        const int start = run && run->column ? run->column : pen;
        right = std::max(right, start + SegmentWidth(run, s, e));
        // A blank that ends a piece before the next one keeps its width.
        pen = start + (run && run->font && !run->image ? run->font->GetTextAdvance(Slice(m_text, s, e))
                                                       : SegmentWidth(run, s, e));
    });
    return right;
}

void CStyleFont::WrapLines(int width, std::vector<STextLine>& lines)
{
    int total = static_cast<int>(m_text.size());
    for (int p = 0; p < total;) {
        int pend = static_cast<int>(m_text.find(u'\n', static_cast<size_t>(p)));
        if (pend < 0)
            pend = total;
        if (pend > p) {
            int remaining = width, lastColumn = 0;
            STextLine line {p, {}};
            for (int s = p; s < pend;) {
                int e = SegmentEnd(s, pend);
                if (e <= s)
                    e = pend;
                SRgnFont* run = FindRun(s);
                int column = run ? run->column : 0;
                if (column && column != lastColumn) {
                    lastColumn = column;
                    remaining = width - column;
                }
                for (int at = s; at < e;) {
                    int n = 0, used = 0;
                    if (run && run->image) {
                        n = e - at;
                        used = SegmentWidth(run, at, e);
                    } else if (run && run->font) {
                        n = run->font->FitChars(Slice(m_text, at, e), remaining, &used);
                    }
                    if (n < 0 || (n == 0 && line.text.empty()))
                        break;  // wider than the whole width: never shown
                    if (line.text.empty())
                        line.start = at;
                    line.text.append(Slice(m_text, at, at + n));
                    remaining -= used;
                    at += n;
                    if (remaining < 1 || at >= pend || n == 0) {
                        lines.push_back(std::move(line));
                        line = STextLine {at, {}};
                        remaining = width - column;
                        if (at >= e)
                            lastColumn = 0;
                    }
                }
                s = e;
            }
            if (!line.text.empty())
                lines.push_back(std::move(line));
        }
        p = pend + 1;
    }
}

void CStyleFont::DrawLine(int from, int to, COBGraphCanvas* canvas, int x, int y, std::list<STxtElemAccount>* links,
                          CPane* owner, int* cut, int forceCut)
{
    int total = static_cast<int>(m_text.size());
    if (to < 0 || to > total)
        to = total;
    int lastColumn = 0;
    ForEachSegment(from, to, [&](int s, int e, SRgnFont* run) {
        if (run && run->column && run->column != lastColumn) {
            x = run->column;
            lastColumn = run->column;
        }
        int advance = 0;
        int runSize = run && run->font ? run->font->Size() : 0;
        if (run && run->font && run->image) {
            if (COBGraphCanvas* img = Image(Slice(m_text, s, e), owner)) {
                if (canvas)
                    Blt(canvas, x, y + (runSize - img->GetHeight()) / 2, img, OBBLT_OVER);
                advance = img->GetWidth();
            }
        } else if (run && run->font) {
            std::u16string text(Slice(m_text, s, e));
            int width = run->font->GetTextWidth(text);
            if (e == to) {
                int available = canvas ? canvas->GetWidth() - x : width;
                if (width > available || forceCut) {
                    int used = 0;
                    int n = run->font->FitChars(text, available - run->font->GetTextWidth(u"..."), &used);
                    text = text.substr(0, static_cast<size_t>(std::max(0, n))) + u"...";
                    width = run->font->GetTextWidth(text);
                    if (cut)
                        *cut = 1;
                }
            }
            if (run->background && canvas)
                FillRect(canvas, x, width, y, m_font ? m_font->Size() : runSize, run->background);
            run->font->DrawText(text, x, y, canvas);
            // The next piece starts after this one's trailing blank.
            advance = e == to ? width : run->font->GetTextAdvance(text);
        }
        if (links && run && (run->aid || run->pid))
            links->push_back({x, y, x + advance, y + runSize, run->aid, run->cid, run->pid, run->name, owner});
        x += advance;
    });
}

void CStyleFont::DrawText(std::u16string_view markup, COBGraphCanvas* canvas, int x, int y)
{
    SetText(markup);
    DrawLine(0, -1, canvas, x, y, nullptr, nullptr, nullptr, 0);
}

int GetMarkupWidth(CAutoFont* mainFont, std::u16string_view markup)
{
    if (markup.empty() || !mainFont)
        return 0;
    CStyleFont tmp;
    tmp.SetFont(mainFont->Name(), mainFont->Size(), mainFont->Colour(), mainFont->Style());
    tmp.SetText(markup);
    return tmp.MeasureRange(0, static_cast<int>(tmp.PlainText().size()));
}
