// The cup start and victory dialogs and the cup name tables.
#include "client/screens/league/cupdialogs.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <array>

namespace {

// Builds and opens the dialogs that announce a cup: its start, its victory and the cup day notice.
// One template serves the start and victory dialogs, and its flag picks the layout, the name table
// and the prize wording. The notice runs by itself on a chain of three timers, each stage starting
// the next. The named cups are kinds 1 and 2; entry 0 of both name tables is empty so that the
// kind can serve as the index.
constexpr std::array<char16_t const*, 3> kCupDisplayNames {u"", u"<font color='blue'>유럽 챌린지 컵</font>",
                                                           u"<font color='blue'>인터내셔널 컵</font>"};
constexpr std::array<char16_t const*, 3> kCupVictoryNames {u"", u"The Europe Challenge Cup", u"The International Cup"};

std::u16string CupName(std::array<char16_t const*, 3> const& table, int kind)
{
    // The range test has to come first, as it guards the table read after it. Kinds -1, 0 and 3
    // all give the empty text.
    if (kind < 0 || kind >= static_cast<int>(table.size()) || !*table[static_cast<std::size_t>(kind)])
        return {};
    return Localized(table[static_cast<std::size_t>(kind)]);
}

std::u16string Commas(int prize)
{
    const ZXString<char16_t> s = FormatNumberWithCommas(prize);
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

void SetText(CPane* pane, int child, std::u16string const& text)
{
    if (auto* t = pane->GetChild<CTxtCtrl>(child))
        t->SetText(text, 1);
}

template <class D>
bool OpenCupDialog(int kind, int prize, char const* what)
{
    ZRef<D> dialog = new D(kind, prize);
    const bool shown = dialog->Create() != 0;
    LogInfo("[%s] cup %d, prize %d %s", what, kind, prize, shown ? "shown" : "missing");
    return shown;
}

} // namespace

std::u16string GetCupDisplayName(int kind) { return CupName(kCupDisplayNames, kind); }
std::u16string GetCupVictoryName(int kind) { return CupName(kCupVictoryNames, kind); }

// The kind is kept in eight bits, so -1 becomes 255, which gets an empty name and leaves the
// layout's emblem as it is.
template <bool Victory>
TCupDialog<Victory>::TCupDialog(int kind, int prize)
    : Base(Victory ? kCupVictoryLayout : kCupBeginLayout, 2), m_kind(static_cast<std::uint8_t>(kind)), m_prize(prize)
{
}

template <bool Victory>
int TCupDialog<Victory>::OnInitialUpdate()
{
    const std::u16string prize = Commas(m_prize);
    if (Victory) {
        SetText(this, kCupDialogName, GetCupVictoryName(m_kind));
        SetText(this, kCupDialogPrize,
                LobbyFormat(u"우승상금으로 <font color='green'> %s LP</font>를 획득 하였습니다.", prize.c_str()));
        SetText(this, kCupDialogShortPrize, LobbyFormat(u"+%s LP", prize.c_str()));
    } else {
        SetText(this, kCupDialogName, GetCupDisplayName(m_kind));
        SetText(this, kCupDialogPrize, LobbyFormat(u"(우승상금 <font color='red'> %s LP</font>)", prize.c_str()));
    }
    // The emblem of the cup; another kind keeps the layout's.
    if (m_kind == 1 || m_kind == 2) {
        // Both emblems are set, one shown and the other hidden, so the result does not depend on
        // how the layout starts them.
        if (CPane* e = GetChildByIndex(kCupDialogEmblem1))
            e->Show(m_kind == 1 ? 1 : 0, 0);
        if (CPane* e = GetChildByIndex(kCupDialogEmblem2))
            e->Show(m_kind == 2 ? 1 : 0, 0);
    }
    return Base::OnInitialUpdate();
}

template <bool Victory>
int TCupDialog<Victory>::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kCupDialogButton))
        return Base::OnChildBtnClicked(id, param);
    if (!Victory) {
        // The record of the cup the league runs now, whatever this
        // dialog was opened with.
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        // Without a league the kind is 0: no record opens, but the dialog still closes.
        const int kind = league ? league->GetCupKind() : 0;
        if (kind == 1)
            LobbyHost().OpenScreen("CCupRecordLeaguePopup");
        else if (kind == 2)
            LobbyHost().OpenScreen("CCupRecordAsianTournamentPopup");
    }
    // Close may drop the last outside reference; this one keeps the object alive until the method
    // returns.
    ZRef<CPane> self(this);
    Close();
    return 1;
}

// The member bodies are in this source file, so both variants must be instantiated here for other
// sources to link.
template class TCupDialog<false>;
template class TCupDialog<true>;

bool OpenCupBeginDialog(int kind, int prize) { return OpenCupDialog<CCupBeginDialog>(kind, prize, "CCupBeginDialog"); }
bool OpenCupVictoryDialog(int kind, int prize)
{
    return OpenCupDialog<CCupVictoryDialog>(kind, prize, "CCupVictoryDialog");
}

CLeaguePlayCupNoti::CLeaguePlayCupNoti(int kind) : Base(kCupNoticeLayout, 2), m_kind(static_cast<std::uint8_t>(kind)) {}

int CLeaguePlayCupNoti::OnInitialUpdate()
{
    ShowModalDimmer(this, 300);
    // Image states count from 0: cup 1 uses state 0 and cup 2 uses state 1.
    if (auto* emblem = GetChild<CImgCtrl>(kCupNoticeEmblem))
        emblem->SetState(m_kind - 1);
    SetText(this, kCupNoticeName, GetCupDisplayName(m_kind));
    // Both start invisible; the notice's own offset brings them in.
    for (int child : {kCupNoticeEmblem, kCupNoticeName})
        if (CPane* p = GetChildByIndex(child))
            if (COBGraphVector* a = p->GetLayer() ? p->GetLayer()->GetAlphaVec() : nullptr)
                a->SetLocalXY(-255, 0);
    SetTimer(kCupNoticeStartTimer, kCupNoticeStartMs, 0);
    CenterPaneOnScreen(this);
    return Base::OnInitialUpdate();
}

// Moves the first component alone and keeps the second. A target of 255 makes up for the -255 the
// children start with, and -255 takes the notice out again.
void CLeaguePlayCupNoti::Fade(int target)
{
    if (COBGraphVector* a = GetLayer() ? GetLayer()->GetAlphaVec() : nullptr)
        a->MoveTo(target, a->GetLocalY(), kCupNoticeFadeMs, true);
}

void CLeaguePlayCupNoti::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Closing drops the popup's last reference; the tick still goes on to
    // the pane's own timer handling.
    ZRef<CPane> self(this);
    if (id == kCupNoticeStartTimer) {
        // Each stage stops its own timer so that it runs once.
        KillTimer(id);
        Fade(255);
        // The hold starts together with the fade-in, so its 3000 ms are 1000 ms of fading and 2000
        // ms in full view. From opening to closing that makes 1000 + 3000 + 1000 = 5000 ms.
        SetTimer(kCupNoticeHoldTimer, kCupNoticeHoldMs, 0);
    } else if (id == kCupNoticeHoldTimer) {
        KillTimer(id);
        Fade(-255);
        // The close waits for the length of the fade, so the fade-out is not cut short.
        SetTimer(kCupNoticeCloseTimer, kCupNoticeFadeMs, 0);
    } else if (id == kCupNoticeCloseTimer) {
        KillTimer(id);
        Close();
    }
    Base::OnTimer(id, value);
}

bool OpenCupDayNotice(int kind)
{
    ZRef<CLeaguePlayCupNoti> notice = new CLeaguePlayCupNoti(kind);
    const bool shown = notice->Create() != 0;
    LogInfo("[CLeaguePlayCupNoti] cup %d %s", kind, shown ? "shown" : "missing");
    return shown;
}
