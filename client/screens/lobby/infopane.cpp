// The manager information panel: its request for the user's information,
// its lines by screen, the starting stats' colour, the world-tour line and
// the badge, club and fellowship marks.
#include "client/screens/lobby/infopane.h"
#include "client/screens/lobby/mainbar.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/clubrecords.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/names.h"
#include "client/data/managers/worldtour.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/modehooks.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/core/app/log.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/panes/screenservices.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/team/parts/leaguegrade.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <cstdio>

namespace {

// Null stands for the default host. The pointer is not owned: whoever sets a host keeps it alive
// until another host or null replaces it.
IInfoPaneHost* g_infoHost = nullptr;

constexpr char16_t kInfoIntroPrompt[] = u"<font color='lightgray'>설정을 눌러 감독 소개글을 올려주세요</font>";
// Each background belongs to one arrangement of the marks: this one to the layout without a club
// mark, the next to the layout with it. Background and positions have to be changed together.
constexpr char16_t kInfoPlainBackground[] = u"career_lobby\\new\\_information_bg2.tga";
constexpr char16_t kInfoClubBackground[] = u"career_lobby\\new\\_information_bg4.tga";
// Used for the number of matches in the first stage as well as for real points, so both read the
// same on the panel.
constexpr char16_t kInfoPoints[] = u"<font color = 'blue'>%d</font> 점";

CTxtCtrl* InfoText(CPane* pane, int child) { return pane->GetChild<CTxtCtrl>(child); }

// Changes only the horizontal place: the child's own y is read and written back. A layout without
// the child is left as it is.
void InfoMoveX(CPane* pane, int child, int x)
{
    if (CPane* c = pane->GetChildByIndex(child)) {
        int cx = 0, cy = 0;
        c->GetPosition(cx, cy);
        c->SetPosition(x, cy, 0);
    }
}

void InfoShow(CPane* pane, int child, bool shown)
{
    if (CPane* c = pane->GetChildByIndex(child))
        c->Show(shown ? 1 : 0, 0);
}

std::u16string InfoNumber(std::uint32_t n) { return LobbyFormat(u"%d", static_cast<int>(n)); }

} // namespace

// Chooses between matches played and points. A running record without points in stage 2 with 1
// win, 2 losses and no disconnect shows 3 against kInfoTourBeginnerMatches; in stage 1 it shows 3
// as points. With points, or when not running, the points are shown, so an idle record reads 0.
std::u16string WorldTourProgressText(SManagerInfo const& info)
{
    if (info.tour.active != 0 && info.tour.points == 0) {
        // Disconnects count as matches played, beside wins and losses.
        const std::uint32_t n = info.tour.matches[0] + info.tour.matches[1] + info.tour.matches[2];
        if (info.tour.stage == 2)
            return LobbyFormat(u"<font color = 'blue'>입문자</font>(<font color='red'>%d</font>/%d)", static_cast<int>(n),
                               kInfoTourBeginnerMatches);
        if (info.tour.stage == 1)
            return LobbyFormat(kInfoPoints, static_cast<int>(n));
        // Reached by a running record without points in any later stage: the line stays empty.
        return {};
    }
    // A finished or scored record shows its points.
    return LobbyFormat(kInfoPoints, static_cast<int>(info.tour.points));
}

// ------------------------------------------------------------------ host

SManagerInfo IInfoPaneHost::Info()
{
    // Built anew at each call, so the panel holds no copy that could grow stale. The parts that
    // need no league come first, because the method returns halfway when there is none.
    SManagerInfo info;
    ILobbyHost& h = LobbyHost();
    info.managerName = h.ManagerName();
    info.userSerial = h.MyUserNumber();
    info.channelIndex = static_cast<int>(CMyInfo::GetInstance()->m_channel.index);
    info.clubs = h.IsFeatureOn(26);
    // Two levels are kept apart: clubData says that the club manager exists, clubMember that the
    // user's own club record could be read. A member whose record is not there yet is shown like a
    // user without a club.
    if (CClubManager_Client const* clubs = CClubManager_Client::Published()) {
        info.clubData = true;
        if (Club::SClubInfo const* club = clubs->IsMember() ? clubs->GetMyClub() : nullptr) {
            info.clubMember = true;
            // The marks are counted from zero here; OnUpdate adds one to get the number in the
            // image's file name.
            info.clubMark = static_cast<int>(club->mark[0]);
            info.clubMarkBack = static_cast<int>(club->mark[1]);
            info.clubName = ToU16String(club->name);
        }
    }
    if (CFellowshipClient const* fellowship = CFellowshipClient::Published()) {
        // Membership and the record are separate on purpose: a member without a record is the case
        // in which OnInitialUpdate asks for it.
        info.fellowshipReady = fellowship->IsMember();
        if (Fellowship::TeamData const* team = info.fellowshipReady ? fellowship->GetMyTeamData() : nullptr) {
            info.fellowshipRecord = true;
            info.fellowshipMarkFront = ToU16String(team->texts[1]);
            info.fellowshipMarkBack = ToU16String(team->texts[2]);
            info.fellowshipName = ToU16String(team->texts[3]);
        }
    }
    // The shared pointer is held to the end of the method, which keeps the team block referenced
    // below valid.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Without a league the manager, club and fellowship parts are still filled in. OnUpdate tells
    // this case by hasLeague and leaves the panel's lines alone.
    if (!league)
        return info;
    info.hasLeague = true;
    SUserBaseInfo const& block = league->m_teamBlock;
    info.teamSerial = league->GetCsn();
    info.teamName = ToU16String(block.GetTeamName());
    info.teamPoints = static_cast<float>(league->GetTeamValue());
    info.leagueGrade = MyLeagueGrade().current;
    info.intro = ToU16String(league->GetManagerIntro());
    COBPermanentData const* data = COBPermanentData::Published();
    // Without the permanent data the id is 0 and the league's name is not filled in, while the
    // logo path is still asked for with that 0.
    const std::int32_t leagueId = data ? data->FindLeagueOfTeam(league->GetTeamId()) : 0;
    if (data)
        info.leagueName = ToU16String(data->GetLeagueName(leagueId));
    info.leagueLogo = ToU16String(GetCareerLeagueLogoPath(leagueId));
    // The hook is optional; when nothing is set, the cup's name is simply not filled in.
    if (ModeHooks().cupName)
        info.cupName = ModeHooks().cupName(league->GetCupKind());
    info.startingStats = static_cast<std::uint32_t>(SumStartingStats(league->m_squad));
    // The multi-play record is the block's overall record (its wins).
    info.multiWins = block.U32(SUserBaseInfo::kLeagueRecordAt + SUserBaseInfo::kRecordWinsAt);
    // The world-tour record is the block's state block: its three match
    // counters, its points and its stage (2 the beginner's placement after
    // a season reset, 1 the first stage); a record in no stage is not
    // running.
    info.tour.matches[0] = block.TourWord(SUserBaseInfo::kTourWinsWord);
    info.tour.matches[1] = block.TourWord(SUserBaseInfo::kTourLossesWord);
    info.tour.matches[2] = block.TourWord(SUserBaseInfo::kTourDisconnectsWord);
    info.tour.points = block.TourWord(SUserBaseInfo::kTourPointsWord);
    // kState is an offset in bytes while TourWord counts words of four bytes, hence the division:
    // an offset of 8 would be word 2.
    info.tour.stage = static_cast<int>(block.TourWord(SWorldTourStatus::kState / 4));
    // Follows from the stage alone, so a record in stage 0 makes WorldTourProgressText fall
    // through to the points.
    info.tour.active = info.tour.stage != 0 ? 1 : 0;
    info.seasonOver = league->IsSeasonOver();
    FreeData badge;
    if (league->GetFreeData(kInfoBadgeFreeData, badge)) {
        info.hasBadge = true;
        info.badge[0] = badge.m_nArg1;
        info.badge[1] = badge.arg2;
        info.badge[2] = badge.arg3;
        info.badgeText = ToU16String(badge.text);
    }
    return info;
}
bool IInfoPaneHost::OnLeagueScreen(CPane* pane)
{
    // Depends on the main screen the panel is shown in, not on the panel itself. OnInitialUpdate
    // asks once and keeps the answer.
    return IsPaneOfClass(GetMainScreen(pane), EPaneClass::LeaguePlay);
}
int IInfoPaneHost::Nation() { return LobbyHost().Nation(); }
void IInfoPaneHost::RequestFellowshipRecord()
{
    // A small adapter that passes the fellowship client's messages and packets to the lobby's
    // host. It lives on the stack, so it is valid only during the call below.
    struct SAsk : CFellowshipClient::SReplyUi {
        void ShowMessage(std::u16string const& text) override { LobbyHost().ShowMessage(text, 1); }
        void Send(CSendPacket const& packet) override { LobbyHost().Send(packet); }
    } ui;
    if (CFellowshipClient::GetInstance()->RequestMyTeamIfMissing(ui))
        LogInfo("[PInfoPane] the own fellowship asked for");
}
std::uint32_t IInfoPaneHost::OwnManagerId() { return CMyInfo::GetInstance()->GetCurrentTeamNumber(); }
int IInfoPaneHost::ModeValue() { return LobbyHost().GameType(); }
bool IInfoPaneHost::Confirm(std::u16string const& text) { return ShowMessageBox(text, 3); }

void SetInfoPaneHost(IInfoPaneHost* host) { g_infoHost = host; }
IInfoPaneHost& InfoPaneHost()
{
    // Made at the first call, so callers get a working host even if none was ever set, and putting
    // the host back to null returns to this one.
    static IInfoPaneHost fallback;
    return g_infoHost ? *g_infoHost : fallback;
}

// ------------------------------------------------------------- PInfoPane

void PInfoPane::ShowIntro(SManagerInfo const& info)
{
    // The control reads markup, so the user's own text is escaped and shown as typed. The prompt
    // carries its own font tag and must not be escaped.
    SetPaneText(GetChildByIndex(kInfoIntro),
                info.intro.empty() ? Localized(kInfoIntroPrompt) : EscapeMarkupText(info.intro));
}

// Takes the horizontal places for one of two arrangements: 145, 137 and 87 without a club mark,
// 80, 72 and 166 with one. The panel is 8 to the left of the badge in both, which keeps the grade
// frame around the image.
void PInfoPane::PlaceBadges(int badge, int panel, int fellowship)
{
    InfoMoveX(this, kInfoBadgeImage, badge);
    InfoMoveX(this, kInfoBadgePanel, panel);
    InfoMoveX(this, kInfoFellowshipMark, fellowship);
}

int PInfoPane::OnInitialUpdate()
{
    IInfoPaneHost& h = InfoPaneHost();
    // Kept for the life of the panel: it decides the set of lines in OnUpdate and whether OnPacket
    // may show the tournament record.
    m_leagueScreen = h.OnLeagueScreen(this);
    const SManagerInfo info = h.Info();
    // The order and the widths of the writes below are the message's layout and cannot be changed
    // on this side alone.
    CSendPacket ask(kOwnInfoRequestMessage);
    ask.WriteU32(info.userSerial);
    ask.WriteU16(11);
    ask.WriteU8(0);
    // Without a league the field is still sent, as 0, so the message keeps its length.
    ask.WriteU32(info.hasLeague ? info.teamSerial : 0);
    ask.WriteU8(1);
    LobbyHost().Send(ask);
    if (m_leagueScreen) {
        InfoShow(this, kInfoLeagueButton, true);
    } else {
        InfoShow(this, kInfoLeagueButton, false);
        // The league button is hidden on this screen, so the other button gets a place of its own.
        InfoMoveX(this, kInfoOtherButton, 77);
    }
    // Asked for only when the panel opens; the updates that follow just show whatever record
    // Info() finds.
    if (info.fellowshipReady && !info.fellowshipRecord)
        h.RequestFellowshipRecord();
    // OnUpdate returns early without a league, so the introduction or its prompt is already put up
    // here.
    ShowIntro(info);
    // Set here for the same reason: without a league OnUpdate never gets as far as the marks, and
    // the panel would keep the layout's own arrangement.
    if (!(info.clubs && info.clubData)) {
        if (CPane* bg = GetChildByIndex(kInfoBackground))
            bg->SetBkImage(kInfoPlainBackground, 0, 0);
        PlaceBadges(145, 137, 87);
        InfoShow(this, kInfoClubMark, false);
    }
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

namespace {

// A screen of another subsystem, asked for by name: the program's
// assembly registers every one of them, so a miss is a fault of the
// assembly.
void OpenByName(char const* name, std::vector<std::int64_t> values = {})
{
    // A miss is only logged; the click that led here still counts as handled.
    if (!OpenRegisteredDialog({name, values, {}}))
        LogError("[PInfoPane] %s asked for, but nothing opens it", name);
}

// The pane on top of the root.
CPane* TopPane() { return TopPaneOverBars(); }

} // namespace

// Returns 1 for a click on one of the panel's own buttons, even when nothing opens, and leaves
// other clicks to the base class.
int PInfoPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    IInfoPaneHost& h = InfoPaneHost();
    // The grade button offers to lower the grade; there is none above the
    // top grade to offer from.
    if (CPaneID::IsDirect(id, kInfoGradeButton)) {
        // The grade is asked for at the click rather than remembered, since it may have changed
        // since the panel was last drawn.
        if (h.Info().leagueGrade <= kTopLeagueGrade)
            ShowLeagueGradeDownPopup();
        return 1;
    }
    if (CPaneID::IsDirect(id, kInfoLeagueButton)) {
        OpenByName("CLeagueRecordPane", {0});
        return 1;
    }
    if (CPaneID::IsDirect(id, kInfoChannelButton)) {
        // With the channel screen already on top the click is swallowed, so a second one is not
        // stacked over it.
        if (IsPaneOfClass(TopPane(), EPaneClass::Channel))
            return 1;
        OpenByName("PChannel");
        return 1;
    }
    if (CPaneID::IsDirect(id, kInfoOtherButton)) {
        // Answering no leaves everything as it was, and the click is still handled.
        if (h.Confirm(Localized(kInfoTeamMoveQuestion)))
            OpenByName("PMakeTeamMapPane");
        return 1;
    }
    if (CPaneID::IsDirect(id, kInfoProfileButton)) {
        OpenByName("PUserProfileSetting");
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PInfoPane::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet before declining it, so the position is saved first.
    // The cases below put it back and return 0, which leaves the packet unread for whoever gets it
    // next.
    const std::uint32_t at = packet.GetReadPos();
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    switch (type) {
    case 41: {
        SUserInfoResult record;
        try {
            ReadUserTeamInfo(record, packet);
        } catch (ZException const&) {
            // A record that cannot be read is treated as not meant for this panel: nothing on it
            // changes and the position is restored.
            packet.SetReadPos(at);
            return 0;
        }
        packet.SetReadPos(at);
        IInfoPaneHost& h = InfoPaneHost();
        // Information about other users arrives under the same number, so only the own serial
        // refreshes the panel.
        if (record.header[0] == h.Info().userSerial)
            UpdateAll();
        // The tournament line is taken from the record in the packet itself, not from Info(), and
        // only outside the league screen. With 5 wins, 2 losses and 1 disconnect it reads "5 승 2 패
        // 1 Dis".
        if (!m_leagueScreen && record.profile.GetUserId() == h.OwnManagerId() && h.ModeValue() == kInfoTournamentMode) {
            SetPaneText(GetChildByIndex(kInfoRecordCaption), Localized(u"대회전적"));
            SetPaneText(GetChildByIndex(kInfoRecordLine),
                        LobbyFormat(u"%d 승 %d 패 %d Dis",
                                    static_cast<int>(record.profile.TourWord(SUserBaseInfo::kTourWinsWord)),
                                    static_cast<int>(record.profile.TourWord(SUserBaseInfo::kTourLossesWord)),
                                    static_cast<int>(record.profile.TourWord(SUserBaseInfo::kTourDisconnectsWord))));
            LogInfo("[PInfoPane] tournament record shown");
        }
        return 0;
    }
    case 189:
        if (packet.GetRemaining() >= 2) {
            packet.ReadU8();
            packet.ReadU8();
        }
        packet.SetReadPos(at);
        UpdateAll();
        return 0;
    // The contents of these messages are not read here; they only cause the panel to be filled
    // again from Info().
    case 116:
    case 117:
    case 126:
    case 182:
    case 311: UpdateAll(); return 0;
    default: return 0;
    }
}

void PInfoPane::OnUpdate()
{
    // One snapshot serves the whole update, so the lines and marks below agree with each other.
    const SManagerInfo info = InfoPaneHost().Info();
    if (!info.hasLeague)
        return;
    // On the league screen this child holds the starting stats, so the grey has to come before the
    // check further down that may turn it red. On other screens it is the team points' value.
    if (CTxtCtrl* t = InfoText(this, kInfoFirstValue + 2))
        t->SetFontColor(kInfoGreyColour);
    SetPaneText(GetChildByIndex(kInfoLeagueName), info.leagueName);
    InfoShow(this, kInfoGradeEmblem, m_leagueScreen);
    // The button lowers the grade, so it is hidden at grade 0 as well as outside the league
    // screen.
    InfoShow(this, kInfoGradeButton, m_leagueScreen && info.leagueGrade > 0);
    const std::u16string points = LobbyFormat(u"<font color='red'>%g</font> 점", static_cast<double>(info.teamPoints));
    // Row n uses two children: its caption sits one place further from the first label than its
    // value does from the first value. With the first value at child 14, row 2 writes to child 16.
    const auto line = [this](int n, char16_t const* label, std::u16string const& value) {
        SetPaneText(GetChildByIndex(kInfoFirstLabel + 1 + n), Localized(label));
        SetPaneText(GetChildByIndex(kInfoFirstValue + n), value);
    };
    // The starting stats' value child: 16 on the league screen, else 15.
    const int statsChild = kInfoFirstValue + (m_leagueScreen ? 2 : 1);
    // The starting stats are row 2 in this branch and row 1 in the other. Moving them means
    // changing statsChild as well, or the red colour lands on another line.
    if (m_leagueScreen) {
        line(0, u"컵모드", info.cupName);
        line(1, u"팀명", info.teamName);
        line(2, u"주전스탯", InfoNumber(info.startingStats));
        line(3, u"팀포인트", points);
        line(4, u"리그등급", LobbyFormat(u"%d 단계", info.leagueGrade + 1));
        // The emblem's states are counted from zero like the grade itself, while the text above
        // adds one: grade 2 shows state 2 and "3 단계".
        if (CImgCtrl* emblem = GetChild<CImgCtrl>(kInfoGradeEmblem))
            emblem->SetState(info.leagueGrade);
    } else {
        line(0, u"팀명", info.teamName);
        line(1, u"주전스탯", InfoNumber(info.startingStats));
        line(2, u"팀포인트", points);
        // In channel 5 this row is skipped, not cleared, so its caption and value stay whatever
        // they were before.
        if (info.channelIndex != 5)
            line(3, u"멀티전적", LobbyFormat(u"%d 승", static_cast<int>(info.multiWins)));
        line(4, u"월드투어", WorldTourProgressText(info));
    }
    // Nothing turns the total back from red: the league screen's grey above
    // does on its child.
    if (info.startingStats >= kInfoStrongStats)
        if (CTxtCtrl* t = InfoText(this, statsChild))
            t->SetFontColor(kInfoStrongColour);
    SetPaneText(GetChildByIndex(kInfoManagerName), Localized(info.managerName));
    if (CPane* name = GetChildByIndex(kInfoManagerName))
        name->SetTooltipText(Localized(info.managerName));
    // Once the season is over the lines above are still filled, but the logo, the badge, the marks
    // and the introduction stay as they were last set.
    if (info.seasonOver)
        return;
    if (CPane* logo = GetChildByIndex(kInfoLeagueLogo))
        logo->SetBkImage(info.leagueLogo, 0, 0);
    // The badge's grade frames are its panel (child 3).
    if (info.hasBadge)
        SetBadgeImage(this, GetChild<CImgDuoLayer>(kInfoBadgeImage), GetChildByIndex(kInfoBadgePanel), info.badge[0],
                      info.badge[1], info.badge[2], info.badgeText);
    auto* club = GetChild<CImgDuoLayer>(kInfoClubMark);
    if (info.clubs && info.clubData) {
        // Both branches set the background, the places and the club mark in full, because the club
        // data can appear or go away between two updates.
        if (CPane* bg = GetChildByIndex(kInfoBackground))
            bg->SetBkImage(kInfoClubBackground, 0, 0);
        PlaceBadges(80, 72, 166);
        if (club) {
            club->Show(1, 0);
            // The mark is first brought to the look of a user without a club and then overwritten
            // for a member, so nothing of a club left earlier remains.
            club->SetBkImage(u"", 0, 0);
            club->SetOverlayImage(u"");
            club->SetTooltipText(Localized(u"클럽 가입 정보가 없습니다. 클럽에 가입해주세요."));
            if (info.clubMember) {
                // The file names count from one: back mark 0 and front mark 0 load
                // club_mark_bg1_s.tga and club_mark1_s.tga.
                club->SetBkImage(LobbyFormat(u"club\\new\\mark\\club_mark_bg%d_s.tga", info.clubMarkBack + 1), 0, 0);
                club->SetOverlayImage(LobbyFormat(u"club\\new\\mark\\club_mark%d_s.tga", info.clubMark + 1));
                // Tooltips read markup too, so the club's name is escaped and special characters
                // in it appear as text.
                club->SetTooltipText(EscapeMarkupText(info.clubName));
            }
        }
    } else {
        // The same picture and places as in OnInitialUpdate; the two spots have to be kept alike.
        if (CPane* bg = GetChildByIndex(kInfoBackground))
            bg->SetBkImage(kInfoPlainBackground, 0, 0);
        PlaceBadges(145, 137, 87);
        InfoShow(this, kInfoClubMark, false);
    }
    if (auto* mark = GetChild<CImgDuoLayer>(kInfoFellowshipMark)) {
        // A member whose record has not arrived gets the look and the tooltip of a user without a
        // fellowship until a later update finds the record.
        if (info.fellowshipRecord) {
            mark->SetBkImage(FellowshipMarkBackPath(info.fellowshipMarkBack), 0, 0);
            mark->SetOverlayImage(FellowshipMarkFrontPath(info.fellowshipMarkFront));
            mark->SetTooltipText(EscapeMarkupText(info.fellowshipName));
        } else {
            mark->SetBkImage(u"quest\\badge\\_no_badge.tga", 0, 0);
            mark->SetOverlayImage(u"");
            mark->SetTooltipText(Localized(u"원정대 가입 정보가 없습니다. 원정대에 가입해주세요."));
        }
    }
    const int nation = InfoPaneHost().Nation();
    // For nations 4 to 7 the captions, first to last, get alignment 0; for others the layout's own
    // alignment stays.
    if (nation >= 4 && nation <= 7)
        for (int c = kInfoFirstLabel; c <= kInfoLastLabel; ++c)
            if (CTxtCtrl* t = InfoText(this, c))
                t->SetAlign(0);
    ShowIntro(info);
}
