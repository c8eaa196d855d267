// The announcement bar's queue and its scrolling tick.
#include "client/ui/controls/annbar.h"

#include "client/ui/graphics/canvas.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/panes/timerman.h"

#include <algorithm>

CAnnouncementBar::~CAnnouncementBar()
{
    KillTimer(kAnnouncementTimer);
}

int CAnnouncementBar::OnInitialUpdate()
{
    // One line drawn from the first: a scrolled text control would draw none.
    m_scroll.second = 0;
    return CTxtCtrl::OnInitialUpdate();
}

void CAnnouncementBar::AddNotice(std::u16string const& text, int passes, int pauseMs)
{
    if (!m_styleFont || !CTimerMan::Published())
        return;
    // The timer starts with the first notice, and again after Clear() has killed it. m_lastTick is
    // set along with it, so the first tick measures from here.
    if (!CTimerMan::Published()->HasTimer(this, kAnnouncementTimer)) {
        SetTimer(kAnnouncementTimer, kAnnouncementPeriodMs, 0);
        m_lastTick = CTimerMan::Now();
    }
    if (m_notices.size() >= kAnnouncementQueueLimit)
        return;
    SNotifyData n;
    n.text = text;
    n.display = text;
    // The width is measured on the text without its markup. The style font holds one text at a
    // time, so Advance() sets the notice's text again before drawing.
    m_styleFont->SetText(n.display);
    n.textWidth = m_styleFont->MeasureRange(0, static_cast<int>(m_styleFont->PlainText().size()));
    n.passes = passes;
    n.pause = pauseMs;
    m_notices.push_back(std::move(n));
    m_mostPasses = std::max(m_mostPasses, passes);
}

void CAnnouncementBar::Clear()
{
    KillTimer(kAnnouncementTimer);
    m_notices.clear();
}

// The largest number of leading characters whose width fits in the given pixels, at most length.
// With characters 10 wide, 25 pixels give 2.
int CAnnouncementBar::CharsWithin(int pixels, int length)
{
    int k = 0;
    while (k < length && m_styleFont->MeasureRange(0, k + 1) <= pixels)
        ++k;
    return k;
}

// The offset is how far the text's front has travelled from the bar's right edge. With a bar 300
// wide and a text 100 wide, offset 120 draws from x 180, offset 350 drops the characters within
// the first 50 pixels, and the pass ends above 400.
void CAnnouncementBar::Advance(SNotifyData& n, int y)
{
    n.offset += m_step;
    int width = m_rect.right - m_rect.left;
    if (n.offset > width + n.textWidth) {
        n.offset = 0;
        ++n.passesDone;
        n.waited = 0;
        return;
    }
    COBGraphCanvas* canvas = m_layer ? m_layer->GetCanvas() : nullptr;
    if (!canvas)
        return;
    m_styleFont->SetText(n.display);
    int length = static_cast<int>(m_styleFont->PlainText().size());
    if (n.offset <= width) {
        int to = CharsWithin(n.offset, length);
        if (to > 0)
            m_styleFont->DrawLine(0, to, canvas, width - n.offset, y, nullptr, this, nullptr, 0);
        return;
    }
    // The characters that have left the bar are cut off the front; the
    // markup's runs stay with the characters that remain.
    int gone = CharsWithin(n.offset - width, length);
    int to = CharsWithin(n.offset, length);
    if (to > gone)
        m_styleFont->DrawLine(gone, to, canvas, 0, y, nullptr, this, nullptr, 0);
}

void CAnnouncementBar::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kAnnouncementTimer || !m_styleFont) {
        CTxtCtrl::OnTimer(id, value);
        return;
    }
    SetColorFill(1, 0x00FFFFFFu);
    IScreenServices& s = ScreenServices();
    if (m_notices.empty() || (s.HasMainBar() && !s.IsMainBarVisible()))
        return;
    int now = CTimerMan::Now();
    int height = m_rect.bottom - m_rect.top;
    int pitch = m_lineHeight + m_shrunkSize - m_fontSize;
    int g = m_styleFont->MainFont() ? m_styleFont->MainFont()->Size() : 0;
    // Top, middle or bottom, with the glyphs centred in their line: for height 30, pitch 16 and g
    // 12, y is 2, 9 or 16.
    int y = m_valign == 0 ? (pitch - g) / 2
            : m_valign == 1 ? (height - pitch) / 2 + (pitch - g) / 2
                            : height - pitch + (pitch - g) / 2;
    // A notice moves at most once a tick: the one that ends a pass now is
    // not taken up again under its next pass number until the next tick.
    SNotifyData const* moved[64] = {};
    int movedCount = 0;
    auto movedNow = [&](SNotifyData const& n) {
        return std::find(moved, moved + movedCount, &n) != moved + movedCount;
    };
    // Each pass number moves at most one notice, the first in the queue that is due. New notices
    // therefore take turns, while one on a later pass can move in the same tick.
    for (int pass = 0; pass < m_mostPasses && movedCount < 64; ++pass) {
        for (SNotifyData& n : m_notices) {
            if (n.passesDone != pass || movedNow(n))
                continue;
            bool due = pass == 0;
            if (!due) {
                // Waiting starts the tick after a pass ended: with a pause of 100 and ticks 40
                // apart, the third is due. The sum is kept until the pass ends, so the notice
                // stays due throughout.
                n.waited += now - m_lastTick;
                due = n.waited >= n.pause;
            }
            if (due) {
                Advance(n, y);
                moved[movedCount++] = &n;
                break;
            }
        }
    }
    // Finished notices go only after the loops, since moved holds the addresses of queue elements.
    m_notices.remove_if([](SNotifyData const& n) { return n.passesDone >= n.passes; });
    m_lastTick = now;
    CTxtCtrl::OnTimer(id, value);
}
