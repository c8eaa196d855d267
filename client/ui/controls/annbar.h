#pragma once
// CAnnouncementBar: a text control that scrolls notices from right to left
// across its width, one pass after another, each notice with its own number
// of passes and pause between passes. One pane timer drives it; at most one
// notice advances for each pass number on a tick, so a notice on a later
// pass scrolls over the same line as the earliest one still on its first.
#include "client/ui/controls/txtctrl.h"

#include <list>
#include <string>

struct SNotifyData {
    int passesDone = 0;
    int offset = 0;     // how far the current pass has scrolled, in pixels
    int textWidth = 0;  // of the display text
    std::u16string text;
    std::u16string display;  // the markup the bar draws
    int passes = 0;
    int pause = 0;   // ms before each further pass
    int waited = 0;  // ms since the last pass ended
};

constexpr std::int32_t kAnnouncementTimer = 3001;
constexpr int kAnnouncementPeriodMs = 200;
constexpr int kAnnouncementStep = 10;
// A notice is dropped when this many are queued already.
constexpr size_t kAnnouncementQueueLimit = 65;

class CAnnouncementBar : public CTxtCtrl {
public:
    ~CAnnouncementBar() override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void AddNotice(std::u16string const& text, int passes, int pauseMs);
    void Clear();

    std::list<SNotifyData> const& Notices() const { return m_notices; }
    int MostPasses() const { return m_mostPasses; }

private:
    void Advance(SNotifyData& n, int y);
    int CharsWithin(int pixels, int length);

    std::list<SNotifyData> m_notices;
    int m_step = kAnnouncementStep;
    int m_mostPasses = 3;
    int m_lastTick = 0;
};
