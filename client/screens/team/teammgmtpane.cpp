// The team management screen's base.
#include "client/screens/team/teammgmtpane.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/services.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/playerhistory.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/playermenu.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/playerlistpopup.h"
#include "client/screens/team/parts/sideview.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/net/packet.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/templates.h"

namespace {

// Appends v lowest byte first, whatever the machine's own byte order: 258 (0x102) goes out as 02
// 01 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// The body has three header bytes, five takers of four bytes, eight bytes per marker pair and a
// closing zero: 27 bytes with no markers, 43 with two. A pair whose target is 0 is still written;
// just its player id may not be 0.
std::vector<std::uint8_t> BuildKickTakersBody(std::uint8_t gameKind, std::uint8_t apply, SKickTakers const& t)
{
    std::vector<std::uint8_t> body {gameKind, apply, kKickTakersSubCode};
    // The order here is the message's, which differs both from the role order KickTakersOf reads
    // and from the field order of other takers lists, so change it only together with the
    // receiver.
    for (std::uint32_t v : {t.captain, t.leftCorner, t.rightCorner, t.freeKick, t.penalty})
        PutU32(body, v);
    for (auto const& [player, target] : t.markers) {
        // A player id of 0 would end the list early.
        if (player == 0)
            continue;
        PutU32(body, player);
        PutU32(body, target);
    }
    // The pair count is not sent, so this zero in the place of a player id is what ends the list.
    PutU32(body, 0);
    return body;
}

CTeamMgmtPane::CTeamMgmtPane(std::u16string layout, int actionMode, int actionStyle)
    : CPartedPane(std::move(layout), SCREEN_SHOWS_MAIN_BAR, actionMode, actionStyle)
{
    // The getters below look these pages up by the same ids and cast them to these types, so a
    // creator and its GetChild calls have to change together.
    RegisterChildCreator(&NewPane<PManageTeamMgmt>, SStaticID {kTmFormationPage});
    RegisterChildCreator(&NewPane<PManageFormation>, SStaticID {kTmTacticPage});
    RegisterChildCreator(&NewPane<PPlayerInfoPane>, SStaticID {kTmPlayerInfo});
}

_PLockPlayerPane* CTeamMgmtPane::Locker()
{
    auto* page = GetChild<PManageTeamMgmt>(kTmFormationPage);
    return page ? page->Locker() : nullptr;
}

void CTeamMgmtPane::ShowLocker(std::vector<INSTANTPLAYER> const& kept)
{
    if (_PLockPlayerPane* locker = Locker())
        locker->ShowPlayers(kept);
}

PPlayerInfo2* CTeamMgmtPane::PlayerCard()
{
    auto* frame = GetChild<PPlayerInfoPane>(kTmPlayerInfo);
    return frame ? frame->Body() : nullptr;
}

void CTeamMgmtPane::ShowPlayerCard(int place, INSTANTPLAYER const* player, bool detail)
{
    // Nothing is touched when the layout has no card, not even the formation page's graph.
    PPlayerInfo2* card = PlayerCard();
    if (!card)
        return;
    if (!player) {
        ClearPlayerCard();
        return;
    }
    // Compared before SetInstantPlayer replaces what the card holds, so refreshing the same player
    // in the same place logs nothing.
    if (card->Shown() != player->PlayerId || card->Side() != place)
        LogInfo("[CTeamMgmtPane] card shows player %u in place %d", player->PlayerId, place);
    card->SetInstantPlayer(place, player, detail);
    // The formation page's graph is the own side's.
    if (place == 0)
        ShowPlayerGraph(player);
    // With no table published, or no record for the player, the record stays null and the button
    // is hidden rather than left from the player shown before.
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(static_cast<std::int32_t>(player->PlayerId)) : nullptr;
    card->ShowExtraButton(record && record->playerClass == 3);
}

// The graph is emptied outside the card test, so a direct call clears it even where the layout has
// no card.
void CTeamMgmtPane::ClearPlayerCard()
{
    if (PPlayerInfo2* card = PlayerCard()) {
        card->Clear();
        card->ShowExtraButton(false);
    }
    ShowPlayerGraph(nullptr);
}

void CTeamMgmtPane::ShowPlayerGraph(INSTANTPLAYER const* player)
{
    auto* page = GetChild<PManageTeamMgmt>(kTmFormationPage);
    if (PFormationEx* formation = page ? page->Formation() : nullptr)
        formation->ShowPlayerGraph(player ? &player->EffectiveStats : nullptr);
}

// The length is tested first so that the three index reads apply to a path of exactly that depth.
// With player 0 the click still counts as handled and returns true.
bool CTeamMgmtPane::OnCardHistoryClicked(CPaneID* id, std::uint32_t player)
{
    if (CPaneID::Length(id) != 3 || CPaneID::GetIndex(id, 0) != kTmPlayerInfo ||
        CPaneID::GetIndex(id, 1) != kTmPlayerCard || CPaneID::GetIndex(id, 2) != kTmCardHistoryButton)
        return false;
    if (player)
        OpenLegendaryHistory(player);
    return true;
}

// The 0 for a foreign child can be passed straight on, since RequestFormationChange refuses a
// delta of 0.
int CTeamMgmtPane::FormationNavDelta(CPaneID* id)
{
    if (CPaneID::Length(id) != 4 || CPaneID::GetIndex(id, 0) != kTmFormationPage ||
        CPaneID::GetIndex(id, 1) != PManageTeamMgmt::kFormation || CPaneID::GetIndex(id, 2) != PFormationEx::kNav)
        return 0;
    const int button = CPaneID::GetIndex(id, 3);
    return button == PFormationEx::kPrevious ? -1 : button == PFormationEx::kNext ? 1 : 0;
}

bool CTeamMgmtPane::RequestFormationChange(INSTANTTEAM* team, int delta, bool ready)
{
    if (!team || ready || delta == 0)
        return false;
    // Formations are numbered from 1 and do not wrap: with 20 of them, next on 20 gives 21 and
    // previous on 1 gives 0, and both are refused.
    const int id = static_cast<int>(team->TacticSets[0].formationId) + delta;
    if (id < 1 || id > FormationCount())
        return false;
    const std::vector<std::uint8_t> body =
        BuildFormationChange(*team, delta, CGameContext::GetInstance()->gameType, GetScreenMode() != 0);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
    // The answer (64/3) enables the screen again.
    Enable(0);
    LogInfo("[CTeamMgmtPane] formation %d asked (68/3)", id);
    return true;
}

void CTeamMgmtPane::ShowFormationPage(INSTANTTEAM const* team, std::int32_t formationId, std::uint32_t marked,
                                      bool ready)
{
    auto* page = GetChild<PManageTeamMgmt>(kTmFormationPage);
    PFormationEx* formation = page ? page->Formation() : nullptr;
    if (!formation)
        return;
    // The buttons follow the formation id passed in, which need not be the one stored in the team.
    const STmFormationButtons b = FormationButtons(formationId, FormationCount(), ready);
    formation->ShowFormation(team, formationId, marked, b.previous, b.next);
}

// Defined here because the header only forward-declares CPlayerListPopupMenu, while releasing
// m_marking needs the full type.
CTeamMgmtPane::~CTeamMgmtPane() = default;

// The record is kept as a plain pointer, so `own` has to outlive the popup and the handling of its
// closing word.
void CTeamMgmtPane::OpenMarkingPopup(CPane* anchor, std::uint32_t player, SUserTeamRecord& own,
                                     SUserTeamRecord const* opponent)
{
    // The old popup is closed before m_markingOwn is replaced, so a closing word handled during
    // Close still meets the record it was editing.
    if (CPlayerListPopupMenu* open = MarkingPopup())
        open->Close();
    m_markingOwn = &own;
    m_marking = OpenPlayerListPopup(anchor, player, {&own, opponent});
}

// A popup that is still referenced but no longer has a pane id counts as closed.
CPlayerListPopupMenu* CTeamMgmtPane::MarkingPopup() const
{
    return m_marking && m_marking->GetPaneID() ? m_marking.get() : nullptr;
}

// Commands with an id, and words arriving while no popup is held, go to the base pane. While one
// is held, an unknown word is swallowed with 1.
int CTeamMgmtPane::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    // The marking popup's word comes from outside the screen's tree.
    if (id || !m_marking || !m_markingOwn)
        return CPartedPane::OnChildMenuCommand(id, param);
    if (param != kMarkingPopupChanged && param != kMarkingPopupClosed)
        return 1;
    SUserTeamRecord& own = *m_markingOwn;
    // The screen is updated first, while the popup is still held. On a close it is then let go
    // before the takers are sent, so MarkingPopup already answers null inside SendMarkingTakers.
    OnMarkingChanged();
    if (param == kMarkingPopupClosed)
        m_marking = nullptr;
    SendMarkingTakers(own);
    return 1;
}

bool CTeamMgmtPane::AskAndSendRecovery(int cost, std::uint32_t player, bool standalone, std::uint32_t teamId)
{
    // A cost of 0 ends here with a notice, so the question is never asked for a free recovery.
    if (cost == 0) {
        ShowMessageBox(Localized(kTmNothingToRecover), 1);
        return false;
    }
    if (!ShowMessageBox(RecoveryQuestion(cost, player == 0), 3))
        return false;
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* me = ctx.FindMyUser();
    // Without a room record for the local user the team counts as not preset and the serial is
    // worked out from 0.
    const bool preset = me && me->teamAttribute != 0;
    const std::uint32_t serial = RecoveryTeamSerial(preset, ctx.gameType, me ? me->csn : 0);
    const std::vector<std::uint8_t> body = BuildRecoveryBody(ctx.gameType, standalone, serial, player, teamId);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kRecoveryMessage, body.data(), body.size());
    LogInfo("[CTeamMgmtPane] recovery of %u for %d LP (135)", player, cost);
    return true;
}

int CTeamMgmtPane::PopupTacticSetMenu(CPane* anchor, std::vector<STacticSetMenuEntry> const& entries)
{
    if (entries.empty())
        return -1;
    std::vector<std::u16string> texts;
    std::vector<std::uint32_t> disabled;
    for (STacticSetMenuEntry const& e : entries) {
        texts.push_back(e.text);
        // The popup takes a disabled flag, the reverse of the entry's enabled. Both lists get one
        // item per entry, so the chosen index fits `entries` directly.
        disabled.push_back(e.enabled ? 0u : 1u);
    }
    const int chosen = CFixedSizePopupMenu::Popup(anchor, 120, texts, disabled);
    // A result outside the entries, such as a negative one, becomes -1, so callers need just one
    // test.
    return chosen >= 0 && chosen < static_cast<int>(entries.size()) ? chosen : -1;
}

std::vector<STacticSetMenuEntry> CTeamMgmtPane::StoredSetMenu(bool standalone) const
{
    CMyInfo* info = CMyInfo::GetInstance();
    if (!CGameContext::GetInstance()->ownTeam || !info || !info->m_league)
        return {};
    SUserTeamRecord const& own = info->m_teamRecord;
    // One block with a formation makes the whole set count as stored: with blocks 4, 5 and 7 at 0
    // and block 6 at 3, empty(4) is false.
    const auto empty = [&own](int first) {
        for (int i = first; i < first + 4; ++i)
            if (own.tacticSets[i].formationId != 0)
                return false;
        return true;
    };
    return TacticSetMenu(standalone, empty(4), empty(8));
}

bool CTeamMgmtPane::ArrangeBestPositions(INSTANTTEAM* team)
{
    if (!team)
        return false;
    // Checked before ArrangeSquad, so a squad that is too small is left as it was.
    if (!HasSubstitutesFor(*team, 0)) {
        ShowMessageBox(Localized(kTmTooFewSubstitutes), 1);
        return false;
    }
    return team->ArrangeSquad(true, 0);
}

bool CTeamMgmtPane::AskAndLoadTacticSet(bool setA, bool countdownOver)
{
    if (!ShowMessageBox(LoadSetQuestion(setA), 3))
        return false;
    const std::vector<std::uint8_t> body =
        BuildLoadSetBody(CGameContext::GetInstance()->gameType, setA, countdownOver);
    // The builder can answer with an empty body, and then nothing is sent even though the user
    // said yes.
    if (body.empty())
        return false;
    CSendPacket p(kTeamEditMessage);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    // Unlike the SendMessage requests in this class, this one names the reply it waits for and a
    // timeout.
    SendPacket(p, kTeamEditReplyMessage, kTmLoadSetTimeoutMs);
    LogInfo("[CTeamMgmtPane] stored tactic set %c requested (68/27)", setA ? 'A' : 'B');
    return true;
}

void CTeamMgmtPane::SendKickTakers()
{
    // The mode goes out as its own number, while RequestFormationChange reduces it to zero or not:
    // a mode of 2 is sent as 2 here and passed as true there.
    const std::vector<std::uint8_t> body = BuildKickTakersBody(
        CGameContext::GetInstance()->gameType, static_cast<std::uint8_t>(GetScreenMode()), m_takers);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
}

SKickTakers KickTakersOf(SUserTeamRecord const& team)
{
    SKickTakers t;
    SFormationSlots const& set0 = team.tacticSets[0];
    t.captain = set0.roles[0];
    t.penalty = set0.roles[1];
    t.freeKick = set0.roles[2];
    t.leftCorner = set0.roles[3];
    t.rightCorner = set0.roles[4];
    // The list follows the squad's order. A starter without an entry in markTargets is still
    // listed, with target 0.
    for (OBMMPlayer const& p : team.players)
        if (p.positions[0] < 32) {
            auto m = team.markTargets.find(p.playerId);
            t.markers.emplace_back(p.playerId, m != team.markTargets.end() ? m->second : 0u);
        }
    return t;
}

void CTeamMgmtPane::SendTakersOf(SUserTeamRecord const& team)
{
    // Replaces the whole of m_takers, so changes made through KickTakers() and not yet sent are
    // lost.
    m_takers = KickTakersOf(team);
    SendKickTakers();
}

int CTeamMgmtPane::OfferItemUse(int itemCode, int count, STmItemUse const& use)
{
    // No result means the rules do not know the item, so the base pane decides.
    if (!use.result)
        return CPartedPane::OnUseItem(itemCode, count);
    // Clearing wins over appending, so a refused item never adds its fields. The answer is 1 even
    // when no request is pending.
    if (CSendPacket* request = PendingItemUseRequest()) {
        if (use.cleared)
            request->Clear();
        else if (!use.appended.empty())
            request->WriteBytes(use.appended.data(), static_cast<std::uint32_t>(use.appended.size()));
    }
    LogInfo("[CTeamMgmtPane] item %d %s", itemCode, use.cleared ? "not used" : "taken");
    return 1;
}

void TmMirrorItemAnswer(SUserTeamRecord& side, INSTANTTEAM const* team, std::uint32_t code, std::uint32_t player)
{
    TmMirrorItemAnswer(side.players, team, code, player);
}

void TmMirrorItemAnswer(ZList<OBMMPlayer>& players, INSTANTTEAM const* team, std::uint32_t code, std::uint32_t player)
{
    // The new values are copied from the team, so it must already hold the item's effect when this
    // runs.
    INSTANTPLAYER const* q = team ? team->GetPlayer(player) : nullptr;
    for (OBMMPlayer& p : players) {
        switch (code) {
        case 610500:
        case 610600:
        case 690700:
        case 690800:
            // The whole side rests.
            if (code != 610600)
                p.status.fatigue = 0;
            // Code 610500 resets just the fatigue, 610600 sets just the condition, and 690700 and
            // 690800 do both.
            if (code != 610500)
                p.status.condition = 4;
            // This continues the player loop, not the switch, so the side-wide codes work without
            // a team and ignore `player`.
            continue;
        default: break;
        }
        // From here on a single player is changed; with no team, or a player the team lacks, the
        // list stays as it is.
        if (!q || p.playerId != player)
            continue;
        switch (code) {
        case 88000: p.displayName = q->Name; break;
        case 110100:
            for (int s = 0; s < INSTANTTEAM::kSets; ++s)
                p.positions[s] = static_cast<std::uint16_t>(q->PositionCodes[s]);
            break;
        case 120100: p.baseStats.extra[0] = q->BaseStats.extra[0]; break;
        case 190100: p.baseStats.preferredPosition = q->BaseStats.preferredPosition; break;
        case 610200: p.status.injury = q->Status.injury; break;
        default: break;
        }
    }
}

void CTeamMgmtPane::InitSidePages()
{
    if (auto* page = GetChild<PManageTeamMgmt>(kTmFormationPage))
        page->OnInitialUpdate();
    if (auto* page = GetChild<PManageFormation>(kTmTacticPage))
        page->OnInitialUpdate();
}

STmItemContext TmScreenItemContext(bool standalone, bool matchEntryMode, std::uint32_t selected)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* me = ctx.FindMyUser();
    STmItemContext c;
    c.roomRecord = me != nullptr;
    c.presetTeam = me && me->teamAttribute != 0;
    c.coopMatch = ctx.IsCoopMatch();
    c.gameType = ctx.gameType;
    c.standalone = standalone;
    c.matchEntryMode = matchEntryMode;
    c.selected = selected;
    c.side0 = ctx.ownTeam.get();
    // Position 0 in a group is not a guest; any other position is, but not on a stand-alone
    // screen.
    c.guestMember = !standalone && me && SlotPosition(me->slot) != 0;
    // Set before the grade test, which reads it. That test is strict: with a floor of 3,
    // difficulty 3 gives false and 4 gives true.
    c.aiDifficulty = ctx.difficulty;
    // The league grade's floor holds for the user's own career team.
    if (GetMyLeagueContext())
        c.gradeAllowsLowerAi = c.aiDifficulty > DifficultyFloorOfGrade(MyLeagueGrade().current);
    COBPermanentData const* data = COBPermanentData::Published();
    // Stays false until the permanent data is published.
    c.feature47 = data && data->Feature(kFeatureWorldElevenTransfer);
    return c;
}

int TmSideOfUser(long usn)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* u = ctx.FindUser(usn);
    if (!u)
        return 2;
    const int group = SlotGroup(u->slot);
    // The own group is tested first, so it wins if both group numbers should be equal.
    return group == ctx.GetMyGroup() ? 0 : group == ctx.GetOpponentGroup() ? 1 : 2;
}

SUserTeamRecord* TmSideRecordOf(long usn)
{
    USERINFO* u = CGameContext::GetInstance()->FindUser(usn);
    if (!u)
        return nullptr;
    // Taken by reference so that the returned pointer leads to the user's stored record and edits
    // through it last; the first record with the active serial is used.
    for (SUserTeamRecord& r : u->teamRecords)
        if (TeamRecordSerial(r) == u->csn)
            return &r;
    return nullptr;
}
