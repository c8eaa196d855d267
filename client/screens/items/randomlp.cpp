// The random LP box dialog.
#include "client/screens/items/randomlp.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// Shows a box whose amount is already decided and plays a roll that ends on it. Open builds the 45
// amounts and starts two timers that meet in OnTimer: one shows the next amount, the other carries
// a growing value through RandomLPStopStep until that calls for the stop. Stop then writes the
// final amount over whatever the roll showed and sends 44 once. m_step and m_roll link Open to the
// roll timer, so both are set before the timers start. The two openers at the end differ in
// whether the request's last three values describe an event.
constexpr char16_t kRandomLPObtaining[] = u"아이템 획득중입니다.";
constexpr char16_t kRandomLPCongratsText[] = u"축하합니다!!";
constexpr char16_t kRandomLPResultText[] = u"아래 아이템들을 획득했습니다.";
constexpr char16_t kRandomLPEventText[] =
    u"%s이벤트를 진행중입니다. \n 나온 LP금액에 <font color='blue'>%d%%</font>를 추가지급해드립니다.\n "
    u"추가된<font color='red'>LP %d</font>를받았습니다.";
// The won amount is searched among the first six candidates.
constexpr std::size_t kRandomLPSearched = 6;
// The index wraps once it passes this.
constexpr std::size_t kRandomLPLastIndex = 4;

std::u16string RandomLPU16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

std::u16string LPText(std::uint32_t amount)
{
    return RandomLPU16(FormatNumberWithCommas(static_cast<int>(amount))) + u" LP";
}

// Whether the index moves on at this step of the roll.
bool Advances(int k)
{
    // Over a whole roll the index moves 17 times: six in steps 2 to 7, seven in 8 to 21, at 22 and
    // 26, then once at 30 and once at 36.
    if (k >= 2 && k <= 7)
        return true;
    if (k >= 8 && k <= 21)
        return (k - 8) % 2 == 0;
    if (k >= 22 && k <= 29)
        return (k - 22) % 4 == 0;
    if (k >= 30 && k <= 35)
        return (k - 30) % 6 == 0;
    if (k >= 36 && k <= 43)
        return (k - 36) % 8 == 0;
    // Reached by steps 0, 1 and 44, which BuildRandomLPRoll fills without asking, and by steps
    // outside the roll.
    return false;
}

// A missing pane, or one that is not an image, is left alone: the cast gives null for both.
void SetImageState(CPane* p, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(p))
        img->TStateTrigger<int>::SetState(state);
}

} // namespace

// The index starts at the won amount's place and is moved before it is read. With candidates 100
// to 600 and 300 won it starts at 2, so step 2 shows 400, step 3 shows 500 and step 4 shows 600.
std::array<std::uint32_t, kRandomLPSteps> BuildRandomLPRoll(std::vector<std::uint32_t> const& candidates,
                                                            std::uint32_t won)
{
    const std::size_t searched = std::min(candidates.size(), kRandomLPSearched);
    // Stands for not found. It is past the last index, so the first step turns it into 0 and step
    // 2 then shows the second candidate.
    std::size_t i = kRandomLPSearched;
    for (std::size_t c = 0; c < searched; ++c)
        if (candidates[c] == won) {
            // With duplicates the first match gives the start.
            i = c;
            break;
        }
    // Fewer candidates than the roll reads: the last one stands in for the
    // missing ones, and none at all shows the won amount throughout.
    auto at = [&](std::size_t index) {
        // The empty test has to come first, because size() - 1 on an empty list would wrap to a
        // huge index.
        return candidates.empty() ? won : candidates[std::min(index, candidates.size() - 1)];
    };
    std::array<std::uint32_t, kRandomLPSteps> roll {};
    for (int k = 0; k < kRandomLPSteps; ++k) {
        // The test runs before the move, so index 5 is still shown once and wraps a step later. If
        // that later step also moves the index, the roll goes from the sixth candidate straight to
        // the second; if it does not, the first one is shown.
        if (i > kRandomLPLastIndex)
            i = 0;
        if (k == 0) {
            roll[0] = at(0);
            continue;
        }
        // The won amount is fixed at both steps whether or not it is among the candidates.
        if (k == 1 || k == kRandomLPSteps - 1) {
            roll[static_cast<std::size_t>(k)] = won;
            continue;
        }
        if (Advances(k))
            ++i;
        roll[static_cast<std::size_t>(k)] = at(i);
    }
    return roll;
}

// The minimum of 3 for the next value keeps the schedule moving: in whole numbers 1 * 4 / 3 is 1
// and 2 * 4 / 3 is 2, so smaller values would never grow. From 1 the values run 3, 4, 5, 6, 8, 10.
SRandomLPStop RandomLPStopStep(std::uint32_t value)
{
    SRandomLPStop s;
    // The division drops the remainder, so 8,509,999 gives 850 and still runs, while 8,510,000
    // gives 851 and stops.
    const std::uint32_t tenThousands = value / 10000;
    if (tenThousands > kRandomLPStopLimit) {
        s.stop = true;
        return s;
    }
    // A value of 299,999 gives 29 and is raised to 30 ms; from 310,000 on the interval grows with
    // the value.
    s.intervalMs = std::max(kRandomLPIntervalFloorMs, tenThousands);
    // In 64 bits: the value grows by a third each time and must not wrap.
    s.next = static_cast<std::uint32_t>(std::max<std::uint64_t>(std::uint64_t(value) * 4 / 3, 3));
    return s;
}

// Compares before subtracting, because the unsigned difference would wrap to a huge amount. 1200
// won with 200 extra shows 1000.
std::uint32_t RandomLPShownAmount(std::uint32_t won, std::uint32_t extra) { return extra > won ? 0 : won - extra; }

CRandomLPDialog::CRandomLPDialog(SRandomLPBox box) : Base(kRandomLPLayout, 2), m_box(std::move(box)) {}

int CRandomLPDialog::OnInitialUpdate()
{
    // Open shows the progress pane again, and Stop shows the other two.
    for (int c : {kRandomLPCongrats, kRandomLPResult, kRandomLPProgress})
        if (CPane* p = GetChildByIndex(c))
            p->Show(0, 0);
    // Without a shop, or with an item code it does not know, the name and icon panes are not
    // touched.
    if (CShop* shop = CShop::Published())
        if (OBItemInfo* item = shop->FindItemInfoByCode(static_cast<std::int32_t>(m_box.itemCode))) {
            SetPaneText(GetChildByIndex(kRandomLPItemName), RandomLPU16(item->GetName()));
            if (CPane* icon = GetChildByIndex(kRandomLPIcon))
                icon->SetBkImage(u"item\\" + RandomLPU16(item->GetIconName()) + u".tga", 0, 0);
        }
    SetPaneText(GetChildByIndex(kRandomLPAmount), u"? LP");
    // The picture's state follows the roll step: 0 here, m_step on each roll tick, 44 at the stop.
    SetImageState(GetChildByIndex(kRandomLPRoll), 0);
    return Base::OnInitialUpdate();
}

void CRandomLPDialog::Open()
{
    // Hidden for the rest of the dialog, so the button cannot start a second roll.
    if (CPane* open = GetChildByIndex(kRandomLPOpen))
        open->Show(0, 0);
    if (CPane* progress = GetChildByIndex(kRandomLPProgress)) {
        progress->Show(1, 0);
        SetPaneText(progress, LobbyText(kRandomLPObtaining));
    }
    // OnTimer reads m_roll at m_step, so both are ready before the roll timer is set.
    m_roll = BuildRandomLPRoll(m_box.candidates, m_box.won);
    m_step = 0;
    SetTimer(kRandomLPRollTimer, kRandomLPRollMs, 0);
    // The third argument comes back as OnTimer's value. Starting from 1 with no delay, the first
    // run sets the next one for 30 ms later with the value 3.
    SetTimer(kRandomLPStopTimer, 0, 1);
    LogInfo("[CRandomLPDialog] box opened");
    CPane* root = CPaneMan::PublishedRoot();
    // The shop's own-items screen and the main bar's item list are refreshed at the opening, not
    // at the stop; whichever is absent is skipped.
    if (CPane* screen = root ? GetMainScreen(root) : nullptr)
        if (IsMainScreenOf(EMainScreen::ShopMyItem, screen))
            screen->UpdateAll();
    if (CMainBar* bar = CMainBar::Published())
        bar->RefillItemList();
}

void CRandomLPDialog::Stop()
{
    // Ended first, so that no later roll tick replaces the final amount.
    KillTimer(kRandomLPRollTimer);
    if (CPane* progress = GetChildByIndex(kRandomLPProgress))
        progress->Show(0, 0);
    if (CPane* congrats = GetChildByIndex(kRandomLPCongrats)) {
        congrats->Show(1, 0);
        SetPaneText(congrats, LobbyText(kRandomLPCongratsText));
    }
    if (CPane* result = GetChildByIndex(kRandomLPResult)) {
        result->Show(1, 0);
        SetPaneText(result, LobbyText(kRandomLPResultText));
    }
    std::uint32_t shown = m_box.won;
    // The extra is taken off under the same two conditions that make the close button announce it,
    // so the amount and the message agree.
    if (LobbyHost().Nation() == kRandomLPEventNation && m_box.event)
        shown = RandomLPShownAmount(m_box.won, m_box.extraLP);
    SetPaneText(GetChildByIndex(kRandomLPAmount), LPText(shown));
    SetImageState(GetChildByIndex(kRandomLPRoll), kRandomLPSteps - 1);
    m_step = 0;
    if (CPane* open = GetChildByIndex(kRandomLPOpen))
        open->Show(0, 0);
    if (CPane* close = GetChildByIndex(kRandomLPClose))
        close->Show(1, 0);
    // Stop can run again when the stop timer fires late. The panes are then just set to the same
    // state, and this flag keeps 44 from going out twice.
    if (!m_stopped) {
        m_stopped = true;
        CSendPacket p(kRandomLPStopMessage);
        LobbyHost().Send(p);
        LogInfo("[CRandomLPDialog] the roll stopped on %u LP (44)", static_cast<unsigned>(m_box.won));
    }
}

void CRandomLPDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kRandomLPRollTimer) {
        // If the roll gets through its 45 amounts before the stop comes, it starts over.
        if (m_step >= kRandomLPSteps)
            m_step = 0;
        SetPaneText(GetChildByIndex(kRandomLPAmount), LPText(m_roll[static_cast<std::size_t>(m_step)]));
        SetImageState(GetChildByIndex(kRandomLPRoll), m_step);
        ++m_step;
        return;
    }
    if (id == kRandomLPStopTimer) {
        // Each run ends the timer and, unless it stops the roll, sets it anew with a longer or
        // equal interval. The schedule's whole state travels in the timer's value, so no member
        // holds it.
        KillTimer(kRandomLPStopTimer);
        const SRandomLPStop s = RandomLPStopStep(value);
        if (s.stop)
            Stop();
        else
            SetTimer(kRandomLPStopTimer, static_cast<int>(s.intervalMs), s.next);
        return;
    }
    Base::OnTimer(id, value);
}

int CRandomLPDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // m_box is read after Close(), so this reference keeps the dialog alive until the handler
    // returns.
    ZRef<CRandomLPDialog> keep(this);
    switch (DirectChildIndex(id)) {
    case kRandomLPOpen: Open(); return 1;
    case kRandomLPClose:
        Close();
        if (LobbyHost().Nation() == kRandomLPEventNation && m_box.event)
            LobbyHost().ShowMessage(LobbyFormat(kRandomLPEventText, m_box.eventName.c_str(),
                                                static_cast<int>(m_box.extraPercent), static_cast<int>(m_box.extraLP)),
                                    1);
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void RegisterRandomLPDialog()
{
    // values: box value, item code, won LP, the candidates; with the event
    // (region 5) also the flag, the extra LP and the extra percent, and the
    // event's name as the text.
    auto open = [](SDialogRequest const& r, bool event) {
        // The event's fields sit at the end because the number of candidates varies. With 12
        // values and an event, 3 to 8 are candidates, 9 is the flag, 10 the extra LP and 11 the
        // percent.
        const std::size_t tail = event ? 3 : 0;
        // Also keeps the size minus the tail from wrapping in the loop below. A request with no
        // candidates passes, and the roll then shows the won amount throughout.
        if (r.values.size() < 3 + tail)
            return;
        SRandomLPBox box;
        box.boxValue = static_cast<std::uint32_t>(r.values[0]);
        box.itemCode = static_cast<std::uint32_t>(r.values[1]);
        box.won = static_cast<std::uint32_t>(r.values[2]);
        for (std::size_t i = 3; i < r.values.size() - tail; ++i)
            box.candidates.push_back(static_cast<std::uint32_t>(r.values[i]));
        if (event) {
            box.event = r.values[r.values.size() - 3] != 0;
            box.extraLP = static_cast<std::uint32_t>(r.values[r.values.size() - 2]);
            box.extraPercent = static_cast<std::uint32_t>(r.values[r.values.size() - 1]);
            box.eventName = r.texts.empty() ? std::u16string() : r.texts[0];
        }
        ZRef<CRandomLPDialog> dialog = new CRandomLPDialog(std::move(box));
        if (dialog->Create())
            LogInfo("[CRandomLPDialog] shown with %d candidates", static_cast<int>(r.values.size() - 3 - tail));
    };
    // Under this name every value from the fourth on counts as a candidate, so event fields must
    // not be sent to it.
    RegisterDialogOpener("CRandomLPDialog", [open](SDialogRequest const& r) { open(r, false); });
    // The dialog's panes by child path, for input scripts: the main bar
    // sits above it with panes at the same short paths.
    RegisterPaneFinder("randomlp", [](CPane* root) -> CPane* { return FindTopmost<CRandomLPDialog>(root, true); });
    RegisterDialogOpener("CRandomLPDialogEx", [open](SDialogRequest const& r) { open(r, true); });
}
