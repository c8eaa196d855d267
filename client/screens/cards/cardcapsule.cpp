// The card screen's capsule advertisement.
#include "client/screens/cards/cardcapsule.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/shop/capsule.h"
#include "client/ui/common/cardfaceicon.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/txtctrl.h"

#include <bitset>

namespace {

// Child indices in the layout. The two previews sit side by side at 2 and 3, so kFirstPreview + i
// stays below the button at 4.
enum : int { kBackground = 0, kLine = 1, kFirstPreview = 2, kGo = 4 };

// An entry with a count of zero does not count as held, nor does a missing one.
bool HoldsAny(std::uint32_t code)
{
    OBUserInventory const* e = CUserItemPool::GetInstance()->FindItem(code);
    return e && e->Count() > 0;
}

} // namespace

// The order of draws is fixed: colour, then slot, then one draw for each further colour. The slot
// is never redrawn, so the search runs across the machines at a single slot. A default `previous`
// has type -1 and id 0.
SCardCapsulePreview DrawCardCapsulePreview(SCardCapsulePreview const& previous, std::function<int(int range)> const& draw)
{
    SCardCapsulePreview p;
    p.colour = draw(kCapsuleMachines);
    p.slot = 1 + draw(3);
    CCapsuleMachineMan* man = CCapsuleMachineMan::GetInstance();
    std::bitset<kCapsuleMachines> tried;
    for (;;) {
        tried.set(static_cast<std::size_t>(p.colour));
        man->FindReward(static_cast<std::uint8_t>(p.colour), static_cast<std::uint8_t>(p.slot), p.type, p.id);
        // The lookup comes before this test, so the last untried colour is still looked at before
        // the search gives up. A capsule counts as different if either its type or its id differs.
        if ((p.type != previous.type || p.id != previous.id) || tried.all())
            return p;
        // Another colour not tried yet, drawn among those left.
        int left = kCapsuleMachines - static_cast<int>(tried.count());
        // `pick` is a rank among the untried colours, not a colour. With colour 0 tried and a pick
        // of 1, colour 1 lowers it to 0 and colour 2 is taken. The tried test stands first in the
        // condition so that tried colours do not use up the rank. At least one colour is left
        // here, since a full set has already returned.
        int pick = draw(left);
        for (int c = 0; c < kCapsuleMachines; ++c)
            if (!tried.test(static_cast<std::size_t>(c)) && pick-- == 0) {
                p.colour = c;
                break;
            }
    }
}

bool CardCapsuleIconContent(SCardCapsulePreview const& preview, SCardCapsuleIconContent& out)
{
    // Cleared first, so fields that do not belong to the capsule's type reach the icon as zero and
    // nothing stays from an earlier call.
    out = {};
    CCapsuleMachineMan* man = CCapsuleMachineMan::GetInstance();
    const auto machine = static_cast<std::uint8_t>(preview.colour);
    // Read from slot 1 whatever slot the preview drew, and before the switch, so it is set for
    // every type.
    out.isLP = man->GetBonusLP(machine, 1) != 0;
    switch (preview.type) {
    case OBCapsule::kRewardCard: {
        COBPermanentData const* data = COBPermanentData::Published();
        // Without published data the team is 0 and the card is still filled.
        out.team = data ? data->FindTeamOfPlayer(static_cast<std::int32_t>(preview.id), 1) : 0;
        out.player = preview.id;
        out.plus = man->GetExtraValue(machine, static_cast<std::uint8_t>(preview.slot));
        return true;
    }
    case OBCapsule::kRewardShopItem: out.item = static_cast<std::int32_t>(preview.id); return true;
    case OBCapsule::kRewardNone: return true;
    default: return false;
    }
}

PCardCapsule::PCardCapsule()
{
    for (int i = 0; i < 2; ++i)
        RegisterChildCreator(&NewPane<CPlayerCardFaceIconPane>, SStaticID {kFirstPreview + i});
}

int PCardCapsule::OnInitialUpdate()
{
    // The answer comes back through OnPacket, which draws the previews.
    CSendPacket p(kCapsuleMachinesRequest);
    p.WriteU8(kCapsuleOpening);
    SendPacket(p, kCapsuleMachinesMessage, 0);
    CPane* line = GetChildByIndex(kLine);
    if (line)
        line->SetFlash(0, 1000, 200);
    // Either one of the two coin items is enough for the free chance.
    const bool free = HoldsAny(kCapsuleFreeCoinItems[2]) || HoldsAny(kCapsuleFreeCoinItems[3]);
    if (auto* t = dynamic_cast<CTxtCtrl*>(line)) {
        t->SetText(Localized(free ? kCardCapsuleFreeChance : kCardCapsuleInvite), 1);
        if (free) {
            t->SetFlash(1, 1000, 200);
            t->StartFlashFor(kCardCapsuleBlinkMs);
        }
    }
    LogInfo("[PCardCapsule] shown: 145 {1}%s", free ? ", free chance" : "");
    return CInrCtrl::OnInitialUpdate();
}

void PCardCapsule::RedrawPreviews()
{
    // The second preview is drawn against the first, the first against an empty one. The pair can
    // only match when every colour has been tried.
    auto draw = [](int range) { return static_cast<int>(RandomInRange(static_cast<std::uint32_t>(range), 0)); };
    SCardCapsulePreview previous;
    for (int i = 0; i < 2; ++i) {
        m_previews[i] = DrawCardCapsulePreview(previous, draw);
        previous = m_previews[i];
        auto* icon = dynamic_cast<CPlayerCardFaceIconPane*>(GetChildByIndex(kFirstPreview + i));
        SCardCapsuleIconContent c;
        // For a type that gives no content the icon keeps its old face, though m_previews already
        // holds the new draw.
        if (icon && CardCapsuleIconContent(m_previews[i], c))
            icon->SetContent(c.team, c.player, c.plus, c.item, c.isLP);
    }
}

int PCardCapsule::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may read from it, so the position is put back
    // before the machines are parsed.
    const std::uint32_t start = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type != kCapsuleMachinesMessage)
        return 0;
    // A short body ends here: the previews are still redrawn from what the manager holds, and the
    // message counts as handled.
    try {
        CCapsuleMachineMan::GetInstance()->ReadMachines(packet);
    } catch (ZException const&) {
        LogInfo("[PCardCapsule] message 96: short body, the machines kept");
    }
    RedrawPreviews();
    LogInfo("[PCardCapsule] previews: machine %d slot %d, machine %d slot %d", m_previews[0].colour, m_previews[0].slot,
            m_previews[1].colour, m_previews[1].slot);
    return 1;
}

int PCardCapsule::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kGo)
        return CInrCtrl::OnChildBtnClicked(id, param) ? 1 : 0;
    // Tested before the bingo offer, so a refusal leaves the offer as it was and sends nothing.
    if (IsFeatureOn(kTestServerFeature)) {
        ShowMessageBox(Localized(kTestServerRefusal), 1);
        return 1;
    }
    CMyInfo* me = CMyInfo::GetInstance();
    if (me->m_bingoCardOffer) {
        // The question appears only with three or more open boards; with fewer the offer is given
        // up without asking. A no returns before anything is changed.
        if (CMyBingoPool::GetInstance()->CountOpenBoards() >= kCardCapsuleOpenBingoCards &&
            !ShowMessageBox(Localized(kCardCapsuleBingoQuestion), 3))
            return 1;
        // Cleared as the message goes out, so another click does not send it again for the same
        // offer.
        me->m_bingoCardOffer = 0;
        CSendPacket p(kCardCapsuleBingoMessage);
        SendPacket(p, kCardCapsuleBingoMessage, 0);
    }
    LogInfo("[PCardCapsule] to the capsule screen");
    OpenCardCapsuleScreen();
    return 1;
}
