#pragma once
// The fellowship lobby: one full screen whose sub-panes are arranged by the
// user's membership (waiting for the own fellowship, the own fellowship,
// the list of fellowships, the member list), switched with a slide when
// the membership changes, and the season notices of the fellowship model.
#include "client/ui/common/partedpane.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <vector>

namespace Fellowship {
struct Season;
}

constexpr char16_t kFellowshipLayout[] = u"xml\\_fellowship.xml";
// The own fellowship's awaited answer and the reply's time-out.
constexpr int kFellowshipReplyTimeoutMs = 600000;
// The arrangement's slide: its distance and time.
constexpr int kFellowshipSlideDistance = 2000;
constexpr int kFellowshipSlideMs = 800;

enum : int {
    kFellowshipViewWaiting = 0,
    kFellowshipViewOwn = 1,
    kFellowshipViewList = 2,
    kFellowshipViewMembers = 3,
};

// The children an arrangement shows besides the background and the
// information pane (which every arrangement shows).
std::vector<int> FellowshipViewChildren(int kind);
// A slide from one arrangement to another: the panes that come in, those
// that go out, and those of the old one hidden at once.
struct SFellowshipSlide {
    std::vector<int> in, out, hide;
};
SFellowshipSlide FellowshipSlide(int from, int to);

// Whether a command's echo (188, or 191 sub-code 0) takes the user out of
// the fellowship: disbanding always, a dismissal of the own csn, the own
// csn leaving. `target` is the dismissal's target csn.
bool FellowshipEchoLeaves(std::uint8_t succeeded, std::uint8_t sub, std::uint32_t csn, std::uint32_t target,
                          std::uint32_t ownCsn);

// The season notices after the own fellowship arrived. `reference` all
// zero counts every season as after it (the model never sets it).
struct SFellowshipNoticeFlags {
    bool endShown = false, startShown = false, resultShown = false;
};
struct SFellowshipNotices {
    bool showEnd = false, showStart = false, askResult = false;
};
SFellowshipNotices DecideFellowshipNotices(const Fellowship::Season* current, const Fellowship::Season* previous,
                                           std::uint32_t regionTeamsSerial, const SYSTEMTIME& reference,
                                           const SYSTEMTIME& now, const SFellowshipNoticeFlags& flags);
// The process-wide flags: each notice at most once per run.
SFellowshipNoticeFlags& FellowshipNoticeFlags();

// The fellowship screen's kind (the guide's page) by its arrangement: the
// own fellowship 17 while a season runs and no region is chosen yet, 15
// once one is, 19 outside a season; the fellowship list 16 while an
// application is pending or refused, 14 otherwise; the member list 20;
// waiting 0.
int FellowshipScreenKind(int viewKind, const Fellowship::Season* current, std::uint32_t selectedRegion, bool applied,
                         const SYSTEMTIME& now);

class CFellowship : public CPartedPane {
public:
    enum : int { kBackground = 0, kInfo = 1, kList = 2, kMembers = 3, kChampionship = 4, kChat = 5, kUser = 6 };

    CFellowship();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;

    // Shows the arrangement; with `animate` the panes slide in and out.
    // The current kind does nothing.
    void SetViewKind(int kind, bool animate);
    int ViewKind() const { return m_viewKind; }
    int PreviousViewKind() const { return m_previousViewKind; }
    // The information pane waits for the own fellowship.
    bool WaitingMode() const { return m_waitingMode; }
    bool ResultQuerySent() const { return m_resultQuerySent; }
    // Its kind now, from the arrangement, the model and the server's time.
    int ScreenKind() const;

private:
    int m_viewKind = kFellowshipViewWaiting;
    int m_previousViewKind = kFellowshipViewWaiting;
    bool m_waitingMode = true;
    bool m_resultQuerySent = false;

    void ShowArrangement(int kind);
    void Slide(const SFellowshipSlide& slide);
    void EvaluateSeasonNotices();
    void ViewChangeTest(CInPacket& in, std::uint8_t succeeded);
};

void RegisterFellowshipScreen();
