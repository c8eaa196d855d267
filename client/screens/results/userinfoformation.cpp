// The user information's formation view.
#include "client/screens/results/userinfoformation.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/formationboard.h"
#include "client/data/managers/names.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/parts/skillslots.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/squad/playerattr.h"
#include "platform/base/utf.h"

#include <utility>

namespace {

// The static inside the function is built on the first call, so the setter can run at any point of
// start-up. Setter and click handler reach the same object through this reference; it stays empty
// until an opener is set, which OnChildBtnClicked tests for.
UserInfoCardDetailOpener& CardDetailOpener()
{
    static UserInfoCardDetailOpener opener;
    return opener;
}

void ShowPane(CPane* p, bool on)
{
    if (p)
        p->Show(on ? 1 : 0, 0);
}

// The cast gives null both for a missing child and for a pane that is not a text control; either
// is skipped silently.
void SetText(CPane* p, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetText(text, 1);
}

// The overall's digits: the formation screen's set.
constexpr int kUifDigits = 6;

} // namespace

void SetUserInfoCardDetailOpener(UserInfoCardDetailOpener opener) { CardDetailOpener() = std::move(opener); }

// ------------------------------------------------------------ item

void PUserInfoFormationListItem::SetPlayer(INSTANTPLAYER const* player, int total, int x, int y,
                                           std::uint32_t userSerial)
{
    m_userSerial = userSerial;
    // Hiding also resets the stored copy, so Shown() stops naming the previous player. A copy is
    // kept instead of the pointer because a click comes later, when SetUser may have replaced the
    // team.
    if (!player || player->PlayerId < 1) {
        m_player = INSTANTPLAYER();
        ShowPane(this, false);
        return;
    }
    m_player = *player;
    ShowPane(this, true);
    const int code = player->PositionCodes[0];
    // Both number controls get the overall; the height test below decides which of the two is
    // seen.
    for (int c : {kOverallLeft, kOverallRight})
        if (auto* n = GetChild<CNumFontCtrl>(c))
            n->SetNumber(total, kUifDigits, 1);
    SetText(GetChildByIndex(kName),
            ToU16String(GetPlayerNameWithIcon(static_cast<int>(player->PlayerId))));
    if (auto* marker = GetChild<CRawBtnCtrl>(kMarker)) {
        const SMarkerImages images = CardMarkerImages(GetPositidaZuri(code), false, false);
        if (!images.normal.empty())
            skill_ui::SetButtonImages(marker, images.normal, images.pressed);
    }
    SetText(GetChildByIndex(kPosition), ToU16String(GetPositionName(code, true)));
    // An outfield player at (300, 150) is placed at (240, 116), a goalkeeper at (240, 106). The
    // half test uses the ordinary shift of 34 for both: y = 134 gives 100, which is not above the
    // limit and shows the left number, while y = 135 shows the right one.
    if (code < ePOS_SUB) {
        const int top = y - (code == 0 ? kUifKeeperShiftY : kUifItemShiftY);
        SetPosition(x - kUifItemShiftX, top, 0);
        const bool lower = y - kUifItemShiftY > kUifLowerHalfY;
        ShowPane(GetChildByIndex(kOverallRight), lower);
        ShowPane(GetChildByIndex(kOverallLeft), !lower);
    }
    // The card's state: -1 none, 0 no games left, 1 applied, 2 applied with
    // the team card's extra; any other value shows nothing.
    const int state = player->CardBonusResult;
    const bool card = state >= 0 && state <= 2;
    const STmUniformCard mark = card ? UniformCardMark(player->Card, state) : STmUniformCard {};
    CPane* frame = GetChildByIndex(kFrame);
    CPane* bonus = GetChildByIndex(kBonus);
    ShowPane(frame, card);
    ShowPane(bonus, card);
    // Without a valid card the frame is hidden and keeps its last state, but both tooltip texts
    // are emptied so that nothing of the previous player's card remains.
    if (frame) {
        if (auto* img = dynamic_cast<CImgCtrl*>(frame); img && card)
            img->TStateTrigger<int>::SetState(mark.frame);
        frame->SetTooltipText(card ? mark.title : std::u16string());
        frame->SetTooltipDesc(card ? mark.description : std::u16string());
    }
    SetText(bonus, card ? mark.bonusText : std::u16string());
}

int PUserInfoFormationListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMarker) && m_player.PlayerId > 0) {
        LogInfo("[PUserInfoFormation] card detail of player %u (user %u)", m_player.PlayerId, m_userSerial);
        // Without an opener the dialog gets the card's grade for any state from 0 up, even one
        // above 2 for which SetPlayer shows no frame; a negative state passes grade 0.
        if (UserInfoCardDetailOpener const& open = CardDetailOpener())
            open(m_player, m_userSerial);
        else
            ShowPlayerDetailGraph(m_player.PlayerId, m_player.CardBonusResult >= 0 ? m_player.Card.grade : 0, 0);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ list and view

PUserInfoFormationList::PUserInfoFormationList()
{
    for (int i = 0; i < kItems; ++i)
        RegisterChildCreator(&NewPane<PUserInfoFormationListItem>, SStaticID {i});
}

PUserInfoFormation::PUserInfoFormation()
{
    RegisterChildCreator(&NewPane<PUserInfoFormationList>, SStaticID {kList});
}

void PUserInfoFormation::SetUser(SUserInfoResult const& user)
{
    // A new team is built for each user, so no player of the one shown before stays in the map.
    // The players go in before ArrangeSquad, and FillList comes last because it reads the arranged
    // team.
    m_team = new INSTANTTEAM();
    FillTeamFromUserInfo(*m_team, user);
    m_userSerial = user.header[0];
    // Kept (36) and training (37) players stay out.
    for (OBMMPlayer const& mp : user.players) {
        if (mp.GetPosition(0) >= ePOS_LOCK)
            continue;
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.Fill(mp, false, nullptr, 0, true, 0);
        m_team->Players.SetAt(static_cast<std::int32_t>(mp.playerId), p);
    }
    m_team->ArrangeSquad(true, 0);
    // Without published data or a matching formation f is null: the name is emptied, and FillList
    // leaves out the slot offsets but still places the players.
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(m_team->TacticSets[0].formationId)) : nullptr;
    SetText(GetChildByIndex(kName), f ? ToU16String(FormatLocalized(u"%s Formation", f->name.c_str())) : std::u16string());
    FillList();
    LogInfo("[PUserInfoFormation] %s: %d players", f ? platform::Utf16ToUtf8(ToU16String(f->name)).c_str() : "no formation",
            static_cast<int>(m_team->Players.GetCount()));
}

void PUserInfoFormation::FillList()
{
    PUserInfoFormationList* list = List();
    if (!list || !m_team)
        return;
    // All items are hidden first because the loop below skips places without a starter and does
    // not close the gap: item i belongs to place i of the order.
    for (int i = 0; i < PUserInfoFormationList::kItems; ++i)
        ShowPane(list->Item(i), false);
    // The displayed blocks: the own cards' bonus with the team card's flag
    // (which gives each player his card's state), accessories, the second
    // block and the training region's bonus.
    RecomputeFormationStats(*m_team);
    // The list lies over the pitch: its width is the board's length.
    const PANERECT pr = list->GetRect();
    const int width = pr.right - pr.left;
    SFormationSlots const& set = m_team->TacticSets[0];
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(set.formationId)) : nullptr;
    for (int i = 0; i < m_team->Order.GetCount() && i < PUserInfoFormationList::kItems; ++i) {
        INSTANTPLAYER const* p = m_team->GetPlayer(static_cast<std::uint32_t>(m_team->Order[i]));
        if (!p || p->PositionCodes[0] >= ePOS_SUB)
            continue;
        const int code = p->PositionCodes[0];
        int slot = -1;
        // Finds the formation slot with the player's position code; if a code occurs twice the
        // last slot wins. With no match slot stays -1 and the player stands on the plain board
        // point, without the set's own offsets.
        for (int k = 0; f && k < 11; ++k)
            if (f->positions[k] == code)
                slot = k;
        // The board runs along the pitch from the own goal; the view draws
        // it across, the own goal on the left.
        const int along = GetBoardY(code) + (slot >= 0 ? static_cast<std::int32_t>(set.slots[slot].a) : 0);
        const int across = GetBoardX(static_cast<int>(set.formationId), code) +
                           (slot >= 0 ? static_cast<std::int32_t>(set.slots[slot].b) : 0);
        // Both axes are scaled by the same factor, so the board's proportions are kept.
        // Multiplying comes before the integer division: along 270 on a list 400 wide gives 270 *
        // 400 / 540 = 200, while dividing first would give 0.
        const int x = along * width / kUifBoardLength;
        const int y = across * width / kUifBoardLength;
        if (PUserInfoFormationListItem* item = list->Item(i))
            item->SetPlayer(p, SumPlayerStats(p->EffectiveStats, false), x, y, m_userSerial);
    }
}

// The test is by class, so any pane that is or derives from PUserInfoFormation counts; a null pane
// gives false.
void RegisterUserInfoRaiseBlock()
{
    SetAttributeRaiseBlocker([](CPane* p) { return dynamic_cast<PUserInfoFormation*>(p) != nullptr; });
}
