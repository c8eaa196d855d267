// The fellowship screen's information panes.
#include "client/screens/fellowship/fellowshipinfo.h"

#include "client/core/app/log.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/fellowship/fellowshipcreate.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// One area shows one of three child panes, chosen from the state of the shared fellowship model:
// the own fellowship, an application, or none. The panes keep almost no data of their own and
// redraw from the model in OnUpdate, so a change reaches the screen when OnPacket sees a relevant
// message and calls UpdateAll. The area also hands the application pane the fellowship id that its
// button sends. Buttons on the own pane switch the arrangement of the surrounding screen, which is
// found by walking up the parents.
constexpr std::uint16_t kFsFellowshipEcho = 188, kFsFellowshipInfo = 189, kFsFellowshipPush = 191;
constexpr std::uint16_t kFsFellowshipCommandId = 156;
// Sub-codes of command 156, written after the fellowship id. The application pane picks between
// them by whether the application was refused.
constexpr std::uint8_t kFsWithdraw = 11, kFsClearRefusal = 12;
constexpr int kFsContributionRows = 5;

void FsInfoText(CPane* pane, int child, const std::u16string& text)
{
    SetPaneText(pane->GetChildByIndex(child), text);
}

void FsInfoShow(CPane* pane, int child, bool show)
{
    if (CPane* c = pane->GetChildByIndex(child))
        c->Show(show ? 1 : 0, 0);
}

// Names and messages are typed by users, so they are escaped to show as plain text inside panes
// that read markup.
std::u16string FsEscaped(const ZXStringW& text) { return EscapeMarkupText(ToU16String(text)); }

CFellowship* FsFindScreen(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* screen = dynamic_cast<CFellowship*>(p))
            return screen;
    return nullptr;
}

// The label tells OnChildBtnClicked which state a button is in. A child that is missing or not a
// button gives an empty string, which matches none of the labels.
std::u16string FsButtonLabel(CPane* pane, int child)
{
    auto* b = dynamic_cast<CRawBtnCtrl*>(pane->GetChildByIndex(child));
    return b ? b->GetText() : std::u16string();
}

} // namespace

// Rank 0 means unranked. Rank 3 gives "3위", with the number in light blue when highlighted.
std::u16string FellowshipRankText(std::uint32_t rank, bool highlighted)
{
    if (rank == 0)
        return LobbyText(u"순위없음");
    return highlighted ? LobbyFormat(u" <font color='lightblue'>%d</font>위", static_cast<int>(rank))
                       : LobbyFormat(u"%d위", static_cast<int>(rank));
}

// ---- the own fellowship

int PFellowshipInfoBe::OnInitialUpdate()
{
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PFellowshipInfoBe::OnUpdate()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Team* team = model->MyTeam();
    const std::uint32_t ownCsn = FellowshipOwnCsn();
    // Without a loaded team that lists this user, the pane keeps what it showed. The membership
    // test also covers the use of the own member record further down, which is read without a null
    // check.
    if (!team || !model->IsTeamMember(ownCsn))
        return;
    const Fellowship::TeamData& data = team->data;
    // The indices of texts as used here and below: 0 the leader, 1 the front mark, 2 the back
    // mark, 3 the name, 4 the message of the day.
    const std::u16string name = FsEscaped(data.texts[3]);
    if (data.tail[1] == Fellowship::kShoutBuffCode) {
        FsInfoText(this, kName, name + u"  <img>common\\buff.tga</img>");
        if (CPane* c = GetChildByIndex(kName))
            c->SetTooltipText(LobbyText(u"원정대의 함성 LP 50% 혜택 적용 중"));
    } else {
        FsInfoText(this, kName, name);
    }
    FsInfoText(this, kLeader, FsEscaped(data.texts[0]));
    FsInfoText(this, kMotd, FsEscaped(data.texts[4]));
    // Applicants are held apart from members, in others, and are added in brackets only when there
    // are some: 12 members and 3 applicants read "12명 (가입신청:3명)".
    std::u16string members = LobbyFormat(u"%d명", static_cast<int>(team->members.GetCount()));
    if (!team->others.IsEmpty())
        members += LobbyFormat(u" (가입신청:<font color ='red'>%d</font>명)", static_cast<int>(team->others.GetCount()));
    FsInfoText(this, kMembers, members);
    FsInfoText(this, kCount, LobbyFormat(u"<font color='red'>%d</font>회", static_cast<int>(data.tail[0])));
    FsInfoText(this, kTotal, LobbyFormat(u"<font color='lightblue'>%d</font>점, %s", static_cast<int>(data.values2[0]),
                                       FellowshipRankText(data.values2[1], true)));
    const ZRef<Fellowship::Member> own = model->GetTeamMember(ownCsn);
    FsInfoText(this, kOwnScore,
             LobbyFormat(u"%d점, %s", static_cast<int>(own->value),
                         FellowshipRankText(static_cast<std::uint32_t>(model->GetMyRankInTeam()), false)));
    // The region is an index into the statistics below, so a value outside 0 to kRegions - 1 takes
    // this branch and the region rows give way to the no-region pane.
    const std::uint32_t region = model->SelectedRegion();
    if (region >= static_cast<std::uint32_t>(Fellowship::kRegions)) {
        for (int c : {kRegionTitle, kRegionRow2, kRegionRow3})
            FsInfoShow(this, c, false);
        FsInfoShow(this, kNoRegion, true);
    } else {
        FsInfoText(this, kRegionTitle,
                 LobbyFormat(u"<font color='lightblue'>%s</font>  지역 챔피언쉽",
                             CFellowshipClient::GetRegionName(static_cast<int>(region))));
        // The statistics are two parallel groups with one slot for each region: group 0 holds the
        // points, group 1 the rank.
        FsInfoText(this, kRegionRow2,
                 LobbyFormat(u"%d점, %s", static_cast<int>(data.statistics.groups[0][region]),
                             FellowshipRankText(data.statistics.groups[1][region], false)));
        for (int c : {kRegionTitle, kRegionRow2, kRegionRow3})
            FsInfoShow(this, c, true);
        FsInfoShow(this, kNoRegion, false);
    }
    if (CPane* back = GetChildByIndex(kMarkBack))
        back->SetBkImage(FellowshipMarkBackPath(ToU16String(data.texts[2]), 59), 0, 0);
    if (CPane* front = GetChildByIndex(kMarkFront))
        front->SetBkImage(FellowshipMarkFrontPath(ToU16String(data.texts[1]), 59), 0, 0);
    FillContributionRanking();
    // The manage button is offered to grades 4 and 5 only.
    const std::int32_t grade = model->GetMember().grade;
    FsInfoShow(this, kManageButton, grade == 4 || grade == 5);
}

// Clears the rows before anything else, so a shorter ranking or a finished season leaves no old
// lines behind. The ranking then needs a season in progress by the server's clock and a loaded
// team.
void PFellowshipInfoBe::FillContributionRanking()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Season* season = model->CurrentSeason();
    const bool running = season && season->IsInProgress(LobbyHost().ServerTime()) && model->IsInLoadedTeam();
    for (int row = 0; row < kFsContributionRows; ++row) {
        // Rows are reached by adding to the first child index: ranks are children 20 to 24 and
        // sums 26 to 30. The own rank (25) and own sum (31) follow directly, so a sixth row would
        // write over them.
        FsInfoText(this, kFirstRank + row, u"");
        FsInfoText(this, kFirstSum + row, u"");
    }
    FsInfoText(this, kOwnRank, u"");
    FsInfoText(this, kOwnSum, u"");
    if (!running) {
        FsInfoShow(this, kNoChampionship, true);
        FsInfoText(this, kRankingStatus, LobbyText(u"개최 중인 챔피언쉽이 없습니다."));
        FsInfoText(this, kRankingTitle, u"");
        return;
    }
    FsInfoText(this, kRankingStatus, LobbyText(u"챔피언쉽이 진행중입니다."));
    FsInfoText(this, kRankingTitle, LobbyText(u"이번 시즌 기여도 순위"));
    FsInfoShow(this, kNoChampionship, false);
    const auto ranked = model->GetMembersByPoints();
    const std::uint32_t ownCsn = FellowshipOwnCsn();
    // The loop runs past the five visible rows because the user may stand lower. For a user in
    // seventh place i is 6: no table row is written, but the own row gets "7 위" and the points.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const std::u16string line =
            LobbyFormat(u"%d 위 : %s", static_cast<int>(i + 1), FsEscaped(ranked[i].second->name));
        const std::u16string sum = LobbyFormat(u"%d", static_cast<int>(ranked[i].first));
        if (i < static_cast<std::size_t>(kFsContributionRows)) {
            FsInfoText(this, kFirstRank + static_cast<int>(i), line);
            FsInfoText(this, kFirstSum + static_cast<int>(i), sum);
            FsInfoShow(this, kFirstSum + static_cast<int>(i), true);
        }
        // The second value of a member record is compared with the own serial to find the user's
        // line.
        if (ranked[i].second->values[1] == ownCsn) {
            FsInfoText(this, kOwnRank, line);
            FsInfoText(this, kOwnSum, sum);
        }
    }
}

// The labels are the buttons' only memory of the view, so both are reset together with the screen.
// The list window's close button calls this too.
void PFellowshipInfoBe::BackToLobby()
{
    SetPaneText(GetChildByIndex(kRankingButton), LobbyText(u"원정대 랭킹"));
    SetPaneText(GetChildByIndex(kManageButton), LobbyText(u"원정대 관리"));
    if (CFellowship* screen = FsFindScreen(this))
        screen->SetViewKind(kFellowshipViewOwn, true);
}

// Each button is a toggle whose state is its label. Under its first label it opens its view, turns
// into the way back to the lobby and resets the other button, so at most one offers the way back.
// Under another label it returns to the own fellowship. The labels tested here and those written
// in BackToLobby must stay the same, or a button would read as already pressed.
int PFellowshipInfoBe::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kManageButton || child == kRankingButton) {
        const int other = child == kManageButton ? kRankingButton : kManageButton;
        const std::u16string label = child == kManageButton ? LobbyText(u"원정대 관리") : LobbyText(u"원정대 랭킹");
        if (FsButtonLabel(this, child) != label) {
            BackToLobby();
            return 1;
        }
        SetPaneText(GetChildByIndex(child), LobbyText(u"원정대 로비"));
        SetPaneText(GetChildByIndex(other),
                    child == kManageButton ? LobbyText(u"원정대 랭킹") : LobbyText(u"원정대 관리"));
        if (CFellowship* screen = FsFindScreen(this))
            screen->SetViewKind(child == kManageButton ? kFellowshipViewMembers : kFellowshipViewList, true);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---- no fellowship

int PFellowshipInfoNone::OnInitialUpdate()
{
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

// This pane also serves a user who belongs to a fellowship whose data has not loaded. Such a user
// gets the connection message and no creation button; the button is hidden and disabled, then
// restored once the membership is gone.
void PFellowshipInfoNone::OnUpdate()
{
    const bool related = CFellowshipClient::GetInstance()->GetMember().IsMember();
    CPane* create = GetChildByIndex(kCreate);
    if (related) {
        FsInfoText(this, kMessage, LobbyText(u"원정대 서버에 연결할 수 없습니다."));
        if (create) {
            create->Show(0, 0);
            create->Enable(0);
        }
    } else {
        FsInfoText(this, kMessage,
                 LobbyText(u"가입한 원정대가 없습니다.\n\n원정대를 직접 만드시거나\n\n다른 원정대에 가입하세요."));
        if (create) {
            create->Show(1, 0);
            create->Enable(1);
        }
    }
}

int PFellowshipInfoNone::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kCreate) {
        OpenFellowshipCreatePopup();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---- the application

int PFellowshipInfoJoin::OnInitialUpdate()
{
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

// A refused application may come without team data. The marks, name and leader then stay as they
// were, while the status and the button still change to the refusal.
void PFellowshipInfoJoin::OnUpdate()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::TeamData* data = model->GetAppliedTeamData();
    const bool refused = model->IsJoinRefused();
    const std::u16string refusedText = LobbyText(u"<font color='red'>가입승인이 거부되었습니다.\n\n 확인후 원정대를 직접 "
                                                 u"만드거나,\n\n 다른 원정대에 가입하세요.</font>");
    if (data) {
        if (CPane* back = GetChildByIndex(kMarkBack))
            back->SetBkImage(FellowshipMarkBackPath(ToU16String(data->texts[2]), 59), 0, 0);
        if (CPane* front = GetChildByIndex(kMarkFront))
            front->SetBkImage(FellowshipMarkFrontPath(ToU16String(data->texts[1]), 59), 0, 0);
        FsInfoText(this, kName, FsEscaped(data->texts[3]));
        FsInfoText(this, kLeader, FsEscaped(data->texts[0]));
    }
    // With neither data nor a refusal there is no application to describe, so the status is left
    // alone.
    if (!data && !refused)
        return;
    if (!refused) {
        FsInfoText(this, kStatus, LobbyText(u"<font color='red'>가입승인을 기다리고있습니다.</font>"));
        SetPaneText(GetChildByIndex(kButton), LobbyText(u"가입신청 취소"));
    } else {
        FsInfoText(this, kStatus, refusedText);
        SetPaneText(GetChildByIndex(kButton), LobbyText(u"확인"));
    }
}

// The area sets fellowshipId before this pane is used and clears it after certain answers. While
// it is 0 the click is taken but nothing is sent. The model is asked again at the click, so a
// refusal that has just arrived sends 12 instead of 11.
int PFellowshipInfoJoin::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kButton) {
        if (fellowshipId > 0) {
            CSendPacket p(kFsFellowshipCommandId);
            p.WriteU32(fellowshipId);
            p.WriteU8(CFellowshipClient::GetInstance()->IsJoinRefused() ? kFsClearRefusal : kFsWithdraw);
            SendPacket(p, 0, 0);
        }
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---- the area

PFellowshipInfo::PFellowshipInfo()
{
    RegisterChildCreator(&NewPane<PFellowshipInfoBe>, SStaticID {kBe});
    RegisterChildCreator(&NewPane<PFellowshipInfoNone>, SStaticID {kNone});
    RegisterChildCreator(&NewPane<PFellowshipInfoJoin>, SStaticID {kJoin});
}

int PFellowshipInfo::OnInitialUpdate()
{
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PFellowshipInfo::OnUpdate()
{
    CPane* none = GetChildByIndex(kNone);
    // In waiting mode the model is not consulted: the none pane is shown with its creation button
    // disabled. The mode starts on, and this class does not turn it off.
    if (waitingMode) {
        FsInfoShow(this, kBe, false);
        FsInfoShow(this, kJoin, false);
        if (none) {
            none->Show(1, 0);
            if (CPane* create = none->GetChildByIndex(PFellowshipInfoNone::kCreate))
                create->Enable(0);
        }
        return;
    }
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    auto* join = GetChild<PFellowshipInfoJoin>(kJoin);
    bool loaded = false, applied = false;
    // The order matters: membership comes first, then a pending application, then a refusal. A
    // member whose team is not loaded leaves both flags false and falls through to the none pane.
    if (model->IsMember()) {
        loaded = model->MyTeam() != nullptr;
    } else if (const Fellowship::TeamData* data = model->GetAppliedTeamData()) {
        if (join)
            join->fellowshipId = data->values[0];
        applied = true;
    } else if (model->IsJoinRefused()) {
        // A refusal has no team data to take the id from, so the model's own fellowship id is used
        // to acknowledge it.
        if (join)
            join->fellowshipId = model->MyFellowshipId();
        applied = true;
    }
    const int shown = loaded && !applied ? kBe : applied && !loaded ? kJoin : kNone;
    // Logged on a change only, since updates run often. The first one is logged because m_shown
    // starts at -1, which is no child index.
    if (shown != m_shown)
        LogInfo("[PFellowshipInfo] %s pane shown", shown == kBe ? "own fellowship" : shown == kJoin ? "application" : "none");
    m_shown = shown;
    FsInfoShow(this, kBe, shown == kBe);
    FsInfoShow(this, kJoin, shown == kJoin);
    FsInfoShow(this, kNone, shown == kNone);
}

// The base class goes first and may read from the packet, so the read position is put back before
// this method parses it. The messages only trigger redraws here; the content comes from the model.
int PFellowshipInfo::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CInrCtrl::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (type == kFsFellowshipEcho) {
        // An echo starts with the result, then a string and three numbers that must be read past
        // to reach the sub-code. The info message below has the sub-code first and the result
        // second.
        const std::uint8_t ok = packet.ReadU8();
        packet.ReadString();
        for (int i = 0; i < 3; ++i)
            packet.ReadU32();
        const std::uint8_t sub = packet.ReadU8();
        if (ok) {
            // The id is dropped before UpdateAll, which sets it again if the model still holds an
            // application or a refusal.
            if (sub == 10 || sub == kFsClearRefusal)
                if (auto* join = GetChild<PFellowshipInfoJoin>(kJoin))
                    join->fellowshipId = 0;
            UpdateAll();
        }
    } else if (type == kFsFellowshipInfo) {
        const std::uint8_t sub = packet.ReadU8();
        const std::uint8_t ok = packet.ReadU8();
        // Sub-code 1 is team data for some fellowship, which matters here only while an
        // application is open.
        if (ok && (sub == 0 || sub == 2 || (sub == 1 && model->GetAppliedTeamData())))
            UpdateAll();
    } else if (type == kFsFellowshipPush) {
        const std::uint8_t kind = packet.ReadU8();
        // A push of kind 1 names a fellowship and is ignored unless it is the user's own. Kind 0
        // has three numbers before its sub-code, and only the listed sub-codes cause a redraw.
        if (kind == 1) {
            if (packet.ReadU32() == model->MyFellowshipId())
                UpdateAll();
        } else if (kind == 0) {
            for (int i = 0; i < 3; ++i)
                packet.ReadU32();
            const std::uint8_t sub = packet.ReadU8();
            if (sub == 2 || sub == 3 || sub == 4 || sub == 5 || sub == 8 || sub == 9 || sub == 11)
                UpdateAll();
        }
    }
    return 0;
}
