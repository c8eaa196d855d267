// The player rental dialog.
#include "client/screens/items/rentplayer.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/screens/cards/blackcard.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

// Offers three rental lengths with their prices and sends the chosen one as a request. The opener
// unpacks the card's key and prices, and Run loads the layout, fills the list and stays in the
// modal loop until a button handler calls EndDialog. The selected entry's index ties the texts,
// the lengths and m_prices together, so all three must keep the same order.
constexpr char16_t kRentNoticeText[] =
    u"임대기간을 선택해 주세요. 임대 기간이 끝나기전\n'완전 영입'이나 '임대 종료 후 카드로 되돌리기' 중\n하나를 "
    u"선택해야 하며 임대 연장은 불가능합니다.";
constexpr char16_t kRentNoLPText[] = u"LP가 부족합니다.";
constexpr char16_t const* kRentEntryTexts[] = {u"30경기 - %s LP", u"50경기 - %s LP", u"100경기 - %s LP"};
constexpr std::uint32_t kRentLengths[] = {30, 50, 100};

} // namespace

std::uint32_t RentalMatches(int index) { return index >= 0 && index < 3 ? kRentLengths[index] : kRentLengths[0]; }

// The card's key arrives in two halves: low 0x11223344 and high 0x55667788 make
// 0x5566778811223344. The high half is widened before the shift, which would otherwise push it out
// of 32 bits.
CRentPlayer::CRentPlayer(std::uint32_t keyLow, std::uint32_t keyHigh, std::uint32_t price30, std::uint32_t price50,
                         std::uint32_t price100)
    : m_key(std::uint64_t(keyHigh) << 32 | keyLow), m_prices {price30, price50, price100}
{
}

int CRentPlayer::Run()
{
    // Keeps the dialog alive through the modal loop, since m_result is written after it ends.
    ZRef<CRentPlayer> keep(this);
    CPane* root = CPaneMan::PublishedRoot();
    if (!root || !LoadLayout(this, kRentPlayerLayout, root, 2, -1, 1))
        return 0;
    SetPaneText(GetChildByIndex(kRentPlayerNotice), LobbyText(kRentNoticeText));
    if (auto* combo = GetChild<CComboCtrl>(kRentPlayerPeriod)) {
        // Clears the list first, so the indexes 0 to 2 match m_prices whatever the layout put
        // there.
        combo->ResetContent();
        for (int i = 0; i < 3; ++i) {
            const ZXStringW price = FormatNumberWithCommas(static_cast<int>(m_prices[static_cast<std::size_t>(i)]));
            combo->AddItem(LobbyFormat(kRentEntryTexts[i], price.c_str()), 0, 0, 0, u"");
        }
        combo->SelectByData(0, 0);
    }
    const PANERECT r = GetRect();
    // Centres the dialog on a 1024 by 768 screen: one of 380 by 220 goes to 322, 274.
    SetPosition((1024 - (r.right - r.left)) / 2, (768 - (r.bottom - r.top)) / 2, 0);
    SetFocus();
    LogInfo("[CRentPlayer] shown");
    m_result = DoModal();
    return m_result;
}

int CRentPlayer::OnInitialUpdate()
{
    UpdateAll();
    return Base::OnInitialUpdate();
}

int CRentPlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<CRentPlayer> keep(this);
    switch (DirectChildIndex(id)) {
    case kRentPlayerRent: {
        auto* combo = GetChild<CComboCtrl>(kRentPlayerPeriod);
        const int index = combo ? combo->GetCurSel() : 0;
        // The range test comes first because the index is used on m_prices. LP equal to the price
        // is enough, and a refusal returns without EndDialog, so another length can be chosen.
        if (index >= 0 && index < 3 && m_prices[static_cast<std::size_t>(index)] > LobbyHost().LP()) {
            LobbyHost().ShowMessage(LobbyText(kRentNoLPText), 3);
            return 1;
        }
        CSendPacket p(kRentPlayerMessage);
        // The body is the 8-byte key followed by the length in matches, not the entry's index.
        p.WriteU64(m_key);
        p.WriteU32(RentalMatches(index));
        SendPacket(p, 0, 0);
        LogInfo("[CRentPlayer] rental of %u matches sent (96)", static_cast<unsigned>(RentalMatches(index)));
        // Cancelling ends with 0 as well, so the result does not tell whether a request was sent.
        EndDialog(0);
        return 1;
    }
    case kRentPlayerCancel:
        LogInfo("[CRentPlayer] cancelled");
        EndDialog(0);
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void RegisterRentPlayerDialog()
{
    // The walk's finder "rentplayer": a path from the dialog.
    RegisterInputScriptFinder("rentplayer", [](std::string const& argument) -> CPane* {
        return FollowPopupPath(FindTopmost<CRentPlayer>(CPaneMan::PublishedRoot(), true), argument);
    });
    RegisterDialogOpener("CRentPlayer", [](SDialogRequest const& r) {
        // A shorter request opens nothing. Otherwise the opener returns after the dialog has
        // ended, because Run is modal.
        if (r.values.size() < 5)
            return;
        auto v = [&r](std::size_t i) { return static_cast<std::uint32_t>(r.values[i]); };
        ZRef<CRentPlayer> dialog = new CRentPlayer(v(0), v(1), v(2), v(3), v(4));
        dialog->Run();
    });
}
