// The fellowship lobby screen: its arrangements, slides and season notices.
#include "client/screens/fellowship/fellowship.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/chat/chatpane.h"
#include "client/screens/fellowship/fellowshipinfo.h"
#include "client/screens/fellowship/fellowshiplist.h"
#include "client/screens/fellowship/fellowshipchampionship.h"
#include "client/screens/fellowship/fellowshipmembers.h"
#include "client/screens/fellowship/fellowshipselect.h"
#include "client/screens/fellowship/fellowshipuser.h"
#include "client/screens/fellowship/fellowshipnotice.h"
#include "client/screens/fellowship/fellowshipuserinfo.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/common/inputscript.h"
#include "client/screens/fellowship/fellowshipcreate.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs the fellowship lobby as a small state machine whose view kind decides which sub-panes are
// shown. Opening sends the queries and starts either waiting for the own fellowship or on the
// list. Server answers then arrive in OnPacket: the own team's answer brings up the own view and
// the season notices, and an echo that takes the user out slides back to the list. The choices
// themselves (what slides, whether an echo leaves, which notice, which screen kind) are made by
// free functions that touch no pane and get their inputs from the class.
constexpr std::uint16_t kFsUserInfoQuery = 49, kFsUserInfoAnswer = 41, kFsGameTypeMessage = 83;
constexpr std::uint16_t kFsEchoMessage = 188, kFsInfoMessage = 189, kFsPushMessage = 191, kFsQueryMessage = 157;
// Sub-codes of a command's echo, as ViewChangeTest reads them.
constexpr std::uint8_t kFsDisbanded = 1, kFsDismissed = 5, kFsLeft = 10;
// Sub-codes in the first byte of an information answer. The result code is also the first byte of
// the query that asks for the result.
constexpr std::uint8_t kFsSeasonAnswer = 0, kFsTeamDataAnswer = 1, kFsTeamAnswer = 2, kFsResultAnswer = 10;
// The screen's own user-info query ends with 2: its answer refreshes the
// screen rather than a popup.
constexpr std::uint8_t kFsScreenUserInfoLast = 2;
constexpr int kFsScreenFlags = SCREEN_MESSENGER_VISIBLE | SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR;

// Zero stands for no socket, so the queries can be built without a connection test.
std::uint32_t FsOwnUsn()
{
    const CClientSocket* socket = CClientSocket::Peek();
    return socket ? socket->GetUserSerial() : 0;
}

bool FsIsZeroTime(const SYSTEMTIME& t)
{
    static const SYSTEMTIME zero {};
    // SYSTEMTIME is eight 16-bit fields with no padding, so comparing bytes compares exactly the
    // fields.
    return std::memcmp(&t, &zero, sizeof t) == 0;
}

// On or after the reference date; an unset (zero) reference precedes all.
bool FsOnOrAfter(const SYSTEMTIME& t, const SYSTEMTIME& reference)
{
    // The zero test comes first, so no difference is worked out against an unset date.
    return FsIsZeroTime(reference) || SystemTimeDiffSeconds(t, reference) >= 0;
}

bool FsInWindow(const Fellowship::Season& s, const SYSTEMTIME& now)
{
    // Both ends are excluded: when `now` equals the start or the end the difference is 0, and the
    // season does not count as running.
    return SystemTimeDiffSeconds(s.start, now) < 0 && SystemTimeDiffSeconds(now, s.end) < 0;
}

CPane* FsNewFellowshipScreen()
{
    ZRef<CFellowship> pane = new CFellowship();
    // A failed Create gives null, and the local reference lets the pane go.
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

// The waiting kind and unknown kinds give an empty list, which makes ShowArrangement hide every
// switched pane and leave the information pane.
std::vector<int> FellowshipViewChildren(int kind)
{
    switch (kind) {
    case kFellowshipViewOwn: return {CFellowship::kChampionship, CFellowship::kChat, CFellowship::kUser};
    case kFellowshipViewList: return {CFellowship::kList};
    case kFellowshipViewMembers: return {CFellowship::kMembers};
    default: return {};
    }
}

// From the own view to the list, `in` is the list and `out` is championship, chat and user. From
// the own view to waiting, `in` is empty and the same three land in `hide`.
SFellowshipSlide FellowshipSlide(int from, int to)
{
    SFellowshipSlide slide;
    const std::vector<int> before = FellowshipViewChildren(from);
    slide.in = FellowshipViewChildren(to);
    const auto shownAfter = [&](int c) { return std::find(slide.in.begin(), slide.in.end(), c) != slide.in.end(); };
    // Only the three shown arrangements slide against each other; what the
    // waiting one showed (nothing) or anything else goes at once.
    const bool slides = from != kFellowshipViewWaiting && to != kFellowshipViewWaiting;
    // A pane that both arrangements show goes into neither `out` nor `hide`, so it is not taken
    // away by the change.
    for (int c : before)
        if (!shownAfter(c))
            (slides ? slide.out : slide.hide).push_back(c);
    return slide;
}

bool FellowshipEchoLeaves(std::uint8_t succeeded, std::uint8_t sub, std::uint32_t csn, std::uint32_t target,
                          std::uint32_t ownCsn)
{
    if (succeeded == 0)
        return false;
    // Disbanding needs no csn. A dismissal is tested against the target and a departure against
    // the sender: with sub-code 5, csn 10 and target 20, only the user whose csn is 20 leaves.
    return sub == kFsDisbanded || (sub == kFsDismissed && target == ownCsn) || (sub == kFsLeft && csn == ownCsn);
}

SFellowshipNotices DecideFellowshipNotices(const Fellowship::Season* current, const Fellowship::Season* previous,
                                           std::uint32_t regionTeamsSerial, const SYSTEMTIME& reference,
                                           const SYSTEMTIME& now, const SFellowshipNoticeFlags& flags)
{
    SFellowshipNotices n;
    // Both seasons are needed; until the model has them no notice is due. Callers rely on this
    // when they use the season pointers after a flag is set.
    if (!current || !previous)
        return n;
    const std::uint32_t previousSerial = static_cast<std::uint32_t>(previous->id);
    const bool running = current->IsValid() && FsInWindow(*current, now);
    // The end and start notices exclude each other through `running`. If no season runs and the
    // end notice is held back, for instance because it was shown, nothing takes its place.
    if (!running && FsOnOrAfter(previous->end, reference) && regionTeamsSerial != previousSerial && !flags.endShown)
        n.showEnd = true;
    else if (running && FsOnOrAfter(current->start, reference) && !flags.startShown)
        n.showStart = true;
    // Tested apart from the pair above. It needs the region teams to carry the previous season's
    // serial, while the end notice needs them not to, so those two cannot come together; a start
    // notice and a result query can. With previous id 6, teams serial 6 and a running season, both
    // are set.
    if (FsOnOrAfter(current->start, reference) && regionTeamsSerial == previousSerial && !flags.resultShown)
        n.askResult = true;
    return n;
}

SFellowshipNoticeFlags& FellowshipNoticeFlags()
{
    // The static outlives the screen, so reopening the lobby keeps what was already shown. Callers
    // set the flags through the reference.
    static SFellowshipNoticeFlags flags;
    return flags;
}

CFellowship::CFellowship() : CPartedPane(kFellowshipLayout, kFsScreenFlags, 0, 0)
{
    // The creators are registered in the constructor so that they are in place before Create is
    // called on the pane. The background gets none here.
    RegisterChildCreator(&NewPane<PFellowshipInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PFellowshipList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PFellowshipMembers>, SStaticID {kMembers});
    RegisterChildCreator(&NewPane<PFellowshipChampionship>, SStaticID {kChampionship});
    RegisterChildCreator(&NewPane<PFellowshipUserTransparent>, SStaticID {kUser});
    RegisterChildCreator(&NewPane<PChattingTransparent>, SStaticID {kChat});
}

int CFellowship::OnInitialUpdate()
{
    m_viewKind = kFellowshipViewWaiting;
    m_resultQuerySent = false;
    CFellowshipClient* model = CFellowshipClient::GetInstance();

    // The order and width of the writes are the message's layout. The last byte marks the query as
    // the screen's own.
    CSendPacket info(kFsUserInfoQuery);
    info.WriteU32(FsOwnUsn());
    info.WriteU16(11);
    info.WriteU8(0);
    info.WriteU32(FellowshipOwnCsn());
    info.WriteU8(kFsScreenUserInfoLast);
    SendDirect(info, kFsUserInfoQuery);

    CGameContext* gc = CGameContext::GetInstance();
    // The reset comes before the settings and the local user, which are then written into a fresh
    // context.
    gc->Reset();
    gc->SetMatchSettings(0, 0, 0, 0, 0, 2);
    gc->BuildLocalUser(true, OwnLocalTeamData());
    // Built after the match settings, so the game type sent is the one the context holds once they
    // are made.
    CSendPacket type(kFsGameTypeMessage);
    type.WriteU8(gc->gameType);
    SendDirect(type, kFsGameTypeMessage);

    const Fellowship::Member& own = model->GetMember();
    int kind = kFellowshipViewList;
    // Here the own fellowship's data must come first: the screen waits, and the team answer in
    // OnPacket moves it to the own view. In the other cases the list is shown at once.
    if (own.IsManager()) {
        SendPacket(CFellowshipClient::TeamRequest(own.memberId), kFsInfoMessage, kFellowshipReplyTimeoutMs);
        kind = kFellowshipViewWaiting;
    } else if (own.IsMember() && !model->GetAppliedTeamData()) {
        // A pending or refused application: its fellowship's data, unless
        // it is held already.
        SendPacket(CFellowshipClient::TeamDataRequest(own.memberId), kFsInfoMessage, kFellowshipReplyTimeoutMs);
    }
    SendDirect(CFellowshipClient::SeasonInfoRequest(), kFsQueryMessage);
    // The waiting arrangement is the layout's own: the first kind is shown
    // as such even though the kind did not change.
    ShowArrangement(kind);
    // The kind is stored directly, so m_previousViewKind does not change and opening does not
    // count as a change of view.
    m_viewKind = kind;
    m_waitingMode = kind == kFellowshipViewWaiting;
    // The information pane keeps its own copy of the flag, so it is written wherever m_waitingMode
    // changes, and before UpdateAll.
    if (auto* info = GetChild<PFellowshipInfo>(kInfo))
        info->waitingMode = m_waitingMode;
    LogInfo("[CFellowship] opened: view %d (fellowship %u, grade %d)", kind, own.memberId, own.grade);
    UpdateAll();
    return CPartedPane::OnInitialUpdate();
}

void CFellowship::ShowArrangement(int kind)
{
    const std::vector<int> shown = FellowshipViewChildren(kind);
    // Goes over every switched pane, not just those of the old view, so the result does not depend
    // on what was visible before. A child that does not exist is passed over.
    for (int c : {kList, kMembers, kChampionship, kChat, kUser})
        if (CPane* p = GetChildByIndex(c))
            p->Show(std::find(shown.begin(), shown.end(), c) != shown.end() ? 1 : 0, 0);
    if (CPane* info = GetChildByIndex(kInfo))
        info->Show(1, 0);
}

void CFellowship::SetViewKind(int kind, bool animate)
{
    // Leaving early also skips the tab reloads at the end, so asking for the current view again
    // refreshes nothing.
    if (kind == m_viewKind)
        return;
    // A grade box's list left open would stay over the next arrangement.
    if (m_viewKind == kFellowshipViewMembers)
        if (auto* members = GetChild<PFellowshipMembers>(kMembers))
            if (auto* grades = members->GetChild<PFellowshipClass>(PFellowshipMembers::kClass))
                grades->CloseDropLists();
    // The kinds and the waiting flag are stored before anything moves, because Slide runs frames
    // before it returns and ScreenKind reads m_viewKind.
    m_previousViewKind = m_viewKind;
    m_viewKind = kind;
    m_waitingMode = kind == kFellowshipViewWaiting;
    if (auto* info = GetChild<PFellowshipInfo>(kInfo))
        info->waitingMode = m_waitingMode;
    if (animate) {
        // The slide is worked out from the saved old kind. Panes that do not slide are hidden
        // first, so they are not on screen during the movement.
        const SFellowshipSlide slide = FellowshipSlide(m_previousViewKind, kind);
        for (int c : slide.hide)
            if (CPane* p = GetChildByIndex(c))
                p->Show(0, 0);
        Slide(slide);
    } else {
        ShowArrangement(kind);
    }
    LogInfo("[CFellowship] view %d -> %d%s", m_previousViewKind, kind, animate ? " (slide)" : "");
    UpdateAll();
    // Done after the arrangement is in place, for both the sliding and the direct change.
    if (kind == kFellowshipViewOwn)
        if (auto* user = GetChild<PFellowshipUserTransparent>(kUser))
            user->ShowFellowshipTab();
    if (kind == kFellowshipViewList)
        if (auto* list = GetChild<PFellowshipList>(kList))
            list->ReloadTab();
}

void CFellowship::Slide(const SFellowshipSlide& slide)
{
    // `place` keeps the pane's resting position from before the movement; both the targets and the
    // final reset are worked out from it.
    struct SMoving {
        CPane* pane;
        COBGraphVector* vec;
        PANERECT place;
    };
    std::vector<SMoving> in, out;
    // Each pane is shown before its layer is asked for. An incoming pane without a position vector
    // is left out of the movement and simply appears in its place.
    const auto collect = [&](const std::vector<int>& list, std::vector<SMoving>& into) {
        for (int c : list) {
            CPane* p = GetChildByIndex(c);
            if (!p)
                continue;
            p->Show(1, 0);
            IOBPaneLayer* layer = p->GetLayer();
            COBGraphVector* vec = layer ? layer->GetPosVec() : nullptr;
            if (vec)
                into.push_back({p, vec, p->GetRect()});
        }
    };
    collect(slide.in, in);
    collect(slide.out, out);
    // Incoming panes start off to the right: one that rests at left 100 is set to 2100 and moves
    // to 100 within 800 ms.
    for (const SMoving& m : in) {
        m.vec->SetLocalXY(m.place.left + kFellowshipSlideDistance, m.place.top);
        m.vec->MoveTo(m.place.left, m.place.top, kFellowshipSlideMs, false);
    }
    // Outgoing panes leave on the same side, from 100 to 2100, while the others come in.
    for (const SMoving& m : out) {
        m.vec->SetLocalXY(m.place.left, m.place.top);
        m.vec->MoveTo(m.place.left + kFellowshipSlideDistance, m.place.top, kFellowshipSlideMs, false);
    }
    PlayCtrlEffect(kSlideSound);
    // Runs the frames for the length of the slide before going on. The loop below hides the
    // outgoing panes, so without this they would vanish before moving.
    PumpSlideFrames(kFellowshipSlideMs);
    // The hidden panes are put back at their resting place, because ShowArrangement only shows and
    // hides and would otherwise bring them up 2000 to the right.
    for (const SMoving& m : out) {
        m.pane->Show(0, 0);
        m.vec->SetLocalXY(m.place.left, m.place.top);
    }
}

// Reads the part that the echo and the push share, so the caller must already have consumed its
// own header. Values that are not needed are still read to keep the position right.
void CFellowship::ViewChangeTest(CInPacket& in, std::uint8_t succeeded)
{
    const std::uint32_t usn = in.ReadU32();
    const std::uint32_t csn = in.ReadU32();
    in.ReadU32();
    const std::uint8_t sub = in.ReadU8();
    (void)usn;
    std::uint32_t target = 0;
    // Only a successful dismissal is read further: one value is skipped and the next is the
    // dismissed csn. Otherwise the target stays 0.
    if (sub == kFsDismissed && succeeded) {
        in.ReadU32();
        target = in.ReadU32();
    }
    // If the list is already shown, SetViewKind returns at once and nothing slides.
    if (FellowshipEchoLeaves(succeeded, sub, csn, target, FellowshipOwnCsn()))
        SetViewKind(kFellowshipViewList, true);
}

void CFellowship::EvaluateSeasonNotices()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // The model's reference date is never set: all zero.
    const SYSTEMTIME reference {};
    SFellowshipNoticeFlags& flags = FellowshipNoticeFlags();
    const SFellowshipNotices n = DecideFellowshipNotices(model->CurrentSeason(), model->PreviousSeason(),
                                                         model->RegionTeamsSerial(), reference,
                                                         LobbyHost().ServerTime(), flags);
    if (n.showEnd) {
        // The flag is set before the popup opens, so a further team answer does not open the same
        // notice again.
        flags.endShown = true;
        LogInfo("[CFellowship] season end notice (season %d)", model->PreviousSeason()->id);
        OpenFellowshipLoginPopup(kFellowshipNoticeEnd);
    } else if (n.showStart) {
        flags.startShown = true;
        LogInfo("[CFellowship] season start notice (season %d)", model->CurrentSeason()->id);
        OpenFellowshipLoginPopup(kFellowshipNoticeStart);
    }
    // Only the query goes out here. resultShown is set when the answer arrives, and
    // m_resultQuerySent tells OnPacket that an answer is expected.
    if (n.askResult) {
        CSendPacket p(kFsQueryMessage);
        p.WriteU8(kFsResultAnswer);
        p.WriteU32(model->MyFellowshipId());
        p.WriteU32(static_cast<std::uint32_t>(model->PreviousSeason()->id));
        SendDirect(p, kFsQueryMessage);
        m_resultQuerySent = true;
    }
}

int CFellowship::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may read from it. A nonzero result ends the
    // handling; otherwise the position is put back so that the switch reads from the same start.
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CPartedPane::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    switch (type) {
    case kFsUserInfoAnswer: UpdateAll(); return 0;
    case kFsEchoMessage: {
        const std::uint8_t succeeded = packet.ReadU8();
        // The echo carries a string between the success byte and the shared part; it is read only
        // to get past it.
        packet.ReadString();
        ViewChangeTest(packet, succeeded);
        return 0;
    }
    case kFsPushMessage:
        // Only sub-code 0 has the shared part. A push has no success byte, so 1 is passed for it.
        if (packet.ReadU8() == 0)
            ViewChangeTest(packet, 1);
        return 0;
    case kFsInfoMessage: {
        const std::uint8_t sub = packet.ReadU8();
        // The second byte is the success flag; a failed answer changes neither the view nor the
        // notices.
        if (packet.ReadU8() == 0)
            return 0;
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        if (sub == kFsSeasonAnswer || sub == kFsTeamDataAnswer) {
            UpdateAll();
        } else if (sub == kFsTeamAnswer) {
            Fellowship::Team team;
            team.Read(packet);
            const std::uint32_t id = team.data.values[0];
            // The signed comparison turns away 0 and ids with the top bit set, such as 0xFFFFFFFF,
            // which reads as -1. The change is made without a slide.
            if (static_cast<std::int32_t>(id) > 0 && id == model->MyFellowshipId() && model->IsMember())
                SetViewKind(kFellowshipViewOwn, false);
            // Comes after the view change, so a notice opens over the arrangement that has just
            // been put up.
            EvaluateSeasonNotices();
        } else if (sub == kFsResultAnswer) {
            const std::uint32_t id = packet.ReadU32();
            packet.ReadU32();
            // An answer counts only for the own fellowship and only while a query is open, so a
            // repeated or unasked one opens no popup.
            if (id == model->MyFellowshipId() && m_resultQuerySent) {
                // The season is read to bring the packet to the scores behind it; its values are
                // not used here.
                Fellowship::Season season;
                season.Read(packet);
                Fellowship::SStatistics scores;
                Fellowship::ReadStatistics(packet, scores);
                LogInfo("[CFellowship] the previous season's result of fellowship %u came", id);
                if (PFellowshipLoginPopup* popup = OpenFellowshipLoginPopup(kFellowshipNoticeResult))
                    popup->FillCongratulations(scores);
                // Set even if no popup came up, so the result is not asked for again in this run.
                FellowshipNoticeFlags().resultShown = true;
                m_resultQuerySent = false;
            }
        }
        return 0;
    }
    default: return 0;
    }
}

int FellowshipScreenKind(int viewKind, const Fellowship::Season* current, std::uint32_t selectedRegion, bool applied,
                         const SYSTEMTIME& now)
{
    switch (viewKind) {
    case kFellowshipViewOwn:
        if (!current || !current->IsInProgress(now))
            return 19;
        // Regions 0 to 7 count as chosen and give 15; 8 and above give 17.
        return selectedRegion > 7 ? 17 : 15;
    case kFellowshipViewList:
        return applied ? 16 : 14;
    case kFellowshipViewMembers:
        return 20;
    default:
        return 0;
    }
}

int CFellowship::ScreenKind() const
{
    CFellowshipClient const* fc = CFellowshipClient::GetInstance();
    // The `applied` argument is the member's IsMember(), the same test that OnInitialUpdate uses
    // for a pending or refused application.
    return FellowshipScreenKind(m_viewKind, fc->CurrentSeason(), fc->SelectedRegion(), fc->GetMember().IsMember(),
                                LobbyHost().ServerTime());
}

void RegisterFellowshipScreen()
{
    // Gives the screen switch a test that recognises this screen and a function that makes it, so
    // other code can open it without knowing the class.
    RegisterMainScreenSwitch(EMainScreen::Fellowship, &IsPaneOfClass<CFellowship>, &FsNewFellowshipScreen);
    // Fills the user menu's hook, so the menu reaches the fellowship information through a
    // function and not through this screen's types.
    UserMenuServices().openFellowshipInfo = [](std::uint32_t id) { OpenFellowshipUserInfo(id); };
    // Each finder searches the tree under the given root when it is called, so no pointer to a
    // pane is kept between calls.
    RegisterPaneFinder("fellowship", [](CPane* root) -> CPane* { return root->GetNthDescendant<CFellowship>(0, true); });
    RegisterPaneFinder("fsinfo",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipUserInfo>(0, true); });
    RegisterPaneFinder("fscreate",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipCreatePopup>(0, true); });
    RegisterFellowshipSelectScreen();
    RegisterPaneFinder("fsmotd",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipMotdPopup>(0, true); });
    RegisterPaneFinder("fsadvert",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipAdvertisePopup>(0, true); });
    RegisterPaneFinder("fsinvite",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipInvitePopup>(0, true); });
    RegisterPaneFinder("fsremove",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipRemovePopup>(0, true); });
    RegisterPaneFinder("fsnotice",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipLoginPopup>(0, true); });
}
