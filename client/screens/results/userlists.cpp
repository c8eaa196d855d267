// The user lists: rows, lists, the relation panel and its popup.
#include "client/screens/results/userlists.h"

#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/lobby/home/lobbyservices.h"

#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/levelrange.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/chat/messenger.h"
#include "client/screens/rooms/roominvite.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/ui/common/screens.h"
#include "client/screens/rooms/worldtourreward.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <map>

namespace {

// Being in a match is recognised by comparing a row's location with this text, both for the online
// icon and for invitations. The server's text and this one have to agree exactly.
constexpr char16_t kInMatch[] = u"게임중";
// This text carries markup of its own, so SetUserItem shows it unescaped, unlike a profile text
// typed by a user.
constexpr char16_t kNoProfile[] = u"<font color = 'lightgray'>설정된 프로필이 없습니다.</font>";
constexpr char16_t kPagerText[] = u"<font color='red'>%d</font>/%d";
constexpr char16_t kNotInFellowship[] = u"원정대에 가입되어 있지 않습니다.";
constexpr char16_t kFellowshipUnreachable[] = u"원정대 서버에 연결할 수 없습니다.";
constexpr char16_t kNotInClub[] = u"클럽에 가입되어 있지 않습니다.";
constexpr std::uint32_t kOperatorColour = 0xffffffff, kPlainColour = 0xff333333, kOperatorPoints = 0xffb8b8b8,
                        kHighPointsColour = 0xffdd2217, kExtraColour = 0xff5188e8;
// The local user's operator byte in his base information.
constexpr int kOwnOperatorAt = 1133;
// And the world tour's values there: begun (non-zero) at 113, the other
// value (0) at 109 and the state at 249.
constexpr int kOwnTourBegunAt = 113, kOwnTourOtherAt = 109, kOwnTourStateAt = 249;
constexpr char16_t kNewcomerRank[] = u"<font color = 'blue'>입문자</font>";
// The change codes of 188 and 191 and the club results of 307 that refill
// the lists.
constexpr int kMemberChanges[] = {2, 4, 5, 7, 10};
constexpr std::int32_t kClubRefillResults[] = {0, 1, 3, 4, 14};
constexpr std::int32_t kFellowshipBadgeFreeData = 1010;
constexpr int kChinaNation = 1;
constexpr int kChineseLocationShift = 30;

// Which rows have their short profile open, by user number. The map is shared by all user lists of
// the process, and it outlives the rows, which are refilled with other users when a list pages or
// refreshes.
std::map<std::uint32_t, int>& ProfileStates()
{
    static std::map<std::uint32_t, int> states;
    return states;
}

// Builds the local user's whole record on each call and reads one byte of it, so the answer
// follows a change of the record without a cached flag.
bool LocalIsOperator()
{
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    return own.profile.block[kOwnOperatorAt] != 0;
}

void SetColour(CPane* pane, std::uint32_t colour)
{
    if (auto* text = dynamic_cast<CFontCtrl*>(pane))
        text->SetFontColor(colour);
}

void ShowChild(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 1);
}

// Without published data the level is 0, and that 0 also goes into the level check of
// InviteToRoom.
int ManagerLevelOf(std::uint32_t experience)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->GetManagerLevel(static_cast<std::int32_t>(experience)) : 0;
}

bool IsMemberChange(int change) { return std::find(std::begin(kMemberChanges), std::end(kMemberChanges), change) != std::end(kMemberChanges); }

std::u16string Escaped(std::u16string const& s) { return EscapeMarkupText(s); }

// The local user's fellowship id, 0 without its team record.
std::uint32_t OwnFellowshipId()
{
    // 0 stands for no fellowship. Callers that compare it with an id from a message therefore test
    // that id against 0 first; otherwise a message without a team would match a user without one.
    Fellowship::Team const* team = CFellowshipClient::GetInstance()->MyTeam();
    return team ? team->data.values[2] : 0;
}

} // namespace

// Writes the row as a flat run of bytes, which SameUserListItem uses for its comparison. A field
// left out here would not make two rows differ, so a new field of the record has to be added here
// to count as a change.
void WriteUserListItem(SUserListItem const& u, CSendPacket& out)
{
    out.WriteU32(u.serial);
    out.WriteU32(u.userNo);
    out.WriteU32(u.managerExp);
    PutString(out, u.name);
    PutString(out, u.location);
    out.WriteU32(u.points);
    out.WriteU8(static_cast<std::uint8_t>(u.pcRoom));
    out.WriteU8(static_cast<std::uint8_t>(u.pcRoomPremium));
    out.WriteU8(static_cast<std::uint8_t>(u.reserved8));
    out.WriteU32(static_cast<std::uint32_t>(u.worldTourRank));
    out.WriteU32(static_cast<std::uint32_t>(u.badgeCode));
    out.WriteU32(u.badgeBack);
    out.WriteU32(u.badgeMark);
    PutString(out, u.badgeText);
    out.WriteU32(u.extraValue);
    out.WriteU32(u.extraLimit);
    out.WriteU8(u.friendState);
    out.WriteU32(u.menuValue);
    out.WriteU32(static_cast<std::uint32_t>(u.worldTourTier));
    out.WriteU32(u.reserved32);
    out.WriteU8(static_cast<std::uint8_t>(u.extraFlag));
    out.WriteU32(static_cast<std::uint32_t>(u.graceLevel));
    PutString(out, u.profileText);
    u.headToHead.Write(out);
    out.WriteU8(static_cast<std::uint8_t>(u.isOperator));
    for (auto const& slot : u.graceBuffs) {
        out.WriteU32(slot[0]);
        out.WriteU32(slot[1]);
    }
}

bool SameUserListItem(SUserListItem const& a, SUserListItem const& b)
{
    // Two rows are equal when their written forms are. The lengths are compared first, because
    // std::equal walks the length of the first buffer and would run past the end of a shorter
    // second one.
    CSendPacket pa(0), pb(0);
    WriteUserListItem(a, pa);
    WriteUserListItem(b, pb);
    return pa.GetLength() == pb.GetLength() && std::equal(pa.GetPayload(), pa.GetPayload() + pa.GetLength(), pb.GetPayload());
}

int ShortProfileState(std::uint32_t userNo)
{
    // Uses find instead of the index operator, so asking about an unknown user does not add an
    // entry. Unknown users count as closed.
    auto it = ProfileStates().find(userNo);
    return it == ProfileStates().end() ? 0 : it->second;
}
void SetShortProfileState(std::uint32_t userNo, int open) { ProfileStates()[userNo] = open; }
void ClearShortProfileStates() { ProfileStates().clear(); }

// ---------------------------------------------------------------- the row

void PUseritemlistProfile::SetProfileText(std::u16string const& text) { SetPaneText(GetChildByIndex(1), text); }
void PUseritemlistProfile::SetName(std::u16string const& text) { SetPaneText(GetChildByIndex(2), text); }

PUserListItem::PUserListItem()
{
    RegisterChildCreator(&NewPane<PWorldTourRewardUser>, SStaticID {kGrace});
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kBadge});
    RegisterChildCreator(&NewPane<PUseritemlistProfile>, SStaticID {kProfile});
}

// The test against 0 keeps an unfilled row from passing as the local user's while his own number
// is still 0.
bool PUserListItem::IsOwnRow() const { return m_user.serial != 0 && m_user.serial == LobbyHost().MyUserNumber(); }

std::u16string PUserListItem::RankText(SUserListItem const& d) const
{
    // A negative rank means there is none and leaves the column empty; 0 is still printed. For
    // other users the number is shown as it came, and the local record is built only for the own
    // row.
    if (d.worldTourRank < 0)
        return u"";
    std::u16string rank = LobbyFormat(u"<font color = 'blue'>%d</font>", d.worldTourRank);
    if (!IsOwnRow())
        return rank;
    // The own row of a user whose world tour has begun: a newcomer says so
    // instead of a rank.
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    // The state is looked at only when the first value is non-zero and the other is 0. Then 2
    // gives the newcomer text, 1 the rank and any other state an empty column; in the remaining
    // cases the rank stays.
    if (own.profile.U32(kOwnTourBegunAt) == 0 || own.profile.U32(kOwnTourOtherAt) != 0)
        return rank;
    switch (own.profile.U32(kOwnTourStateAt)) {
    case 2: return LobbyText(kNewcomerRank);
    case 1: return rank;
    default: return u"";
    }
}

// An operator who looks at another operator's row is not blocked; the menu, the double click and
// the tooltip all follow this one test.
bool PUserListItem::BlockedOperator() const { return m_user.isOperator != 0 && !LocalIsOperator(); }

void PUserListItem::SetUserItem(SUserListItem const& d)
{
    // The record is stored before anything is drawn, because RankText asks IsOwnRow, which reads
    // m_user and not the parameter.
    m_user = d;
    ++m_fills;
    // Rows are reused for other users. One that last showed a friend or a pending request has
    // these five columns hidden, so they are shown again before the new state decides.
    for (int c : {int(kLocation), int(kRank), int(kEmptied), int(kPoints), int(kExtra)})
        ShowChild(this, c, true);
    const bool op = d.isOperator != 0;
    SetPaneText(GetChildByIndex(kLevel),
                LobbyFormat(u"<img>accomplishments\\_lvl.tga</img> %d", ManagerLevelOf(d.managerExp)));
    SetColour(GetChildByIndex(kLevel), op ? kOperatorColour : kPlainColour);
    // Names, locations, profile and badge texts are escaped because the text controls read markup:
    // a name containing a font tag would otherwise change how the row looks.
    SetPaneText(GetChildByIndex(kName), Escaped(d.name));
    SetColour(GetChildByIndex(kName), op ? kOperatorColour : kPlainColour);
    auto* profile = GetChild<PUseritemlistProfile>(kProfile);
    if (profile)
        profile->SetName(Escaped(d.name));

    // The premium flag counts only together with the first one; set alone it shows no icon.
    std::u16string pc;
    if (d.pcRoom && d.pcRoomPremium)
        pc = u"<img>accomplishments\\_pcbang.tga</img>  <img>common\\pc23.tga</img>";
    else if (d.pcRoom)
        pc = u"<img>accomplishments\\_pcbang.tga</img>";
    SetPaneText(GetChildByIndex(kPcRoom), pc);

    if (auto* tier = GetChild<CImgCtrl>(kTier)) {
        // Tiers 1 to 3 map to image states 0 to 2. Any other value hides the icon and leaves its
        // state as it was.
        const bool shown = d.worldTourTier >= 1 && d.worldTourTier <= 3;
        if (shown)
            tier->TStateTrigger<int>::SetState(d.worldTourTier - 1);
        tier->Show(shown ? 1 : 0, 1);
    }
    if (auto* grace = GetChild<PWorldTourRewardUser>(kGrace))
        grace->ShowTier(d.graceLevel);

    // The Chinese texts run longer: the location's left edge moves once.
    if (LobbyHost().Nation() == kChinaNation && !m_locationWidened)
        if (CPane* location = GetChildByIndex(kLocation)) {
            // The flag makes this happen once per row object, since SetUserItem runs on each fill:
            // a left edge of 200 becomes 170 and stays there, while without the flag the next fill
            // would make it 140. The right edge is kept, so the column grows by 30.
            const PANERECT r = location->GetRect();
            location->SetRect(0, r.left - kChineseLocationShift, r.top, r.right, r.bottom);
            m_locationWidened = true;
        }
    SetPaneText(GetChildByIndex(kLocation), Escaped(d.location));
    SetPaneText(GetChildByIndex(kPoints), LobbyFormat(u"%d", d.points));
    // The operator's colour goes before the one for high points. A row with extraFlag set replaces
    // either of them further down.
    SetColour(GetChildByIndex(kPoints), op ? kOperatorPoints : d.points >= kHighPoints ? kHighPointsColour : kPlainColour);

    SetPaneText(GetChildByIndex(kRank), RankText(d));
    SetPaneText(GetChildByIndex(kEmptied), u"");
    if (profile)
        profile->SetProfileText(d.profileText.empty() ? LobbyText(kNoProfile) : Escaped(d.profileText));

    CPane* online = GetChildByIndex(kOnline);
    // A friend's row gives up the five columns for the record of matches against him. Three wins
    // and one loss read as 3 and 1 in red, more losses than wins turn it blue, and an equal record
    // stays uncoloured.
    if (d.friendState == 2) {
        for (int c : {int(kLocation), int(kRank), int(kEmptied), int(kPoints), int(kExtra)})
            ShowChild(this, c, false);
        const std::int32_t wins = static_cast<std::int32_t>(d.headToHead.kind0Count);
        const std::int32_t losses = static_cast<std::int32_t>(d.headToHead.kind2Count);
        std::u16string record = LobbyFormat(u"%d승 %d패", wins, losses);
        if (wins > losses)
            record = u"<font color=red>" + record + u"</font>";
        else if (wins < losses)
            record = u"<font color=blue>" + record + u"</font>";
        SetPaneText(GetChildByIndex(kRecord), record);
        if (online) {
            online->Show(1, 1);
            // The location text alone decides the icon: empty means offline, the in-match text has
            // its own image, and any other text is shown as the place where the friend is online.
            if (d.location.empty()) {
                online->SetBkImage(u"accomplishments\\_friends02.tga", 0, 0);
                online->SetTooltipText(LobbyText(u"오프라인"));
            } else if (d.location == LobbyText(kInMatch)) {
                online->SetBkImage(u"accomplishments\\_friends06.tga", 0, 0);
                online->SetTooltipText(Escaped(d.location));
            } else {
                online->SetBkImage(u"accomplishments\\_friends01.tga", 0, 0);
                online->SetTooltipText(LobbyFormat(u"%s / 온라인", Escaped(d.location).c_str()));
            }
        }
    } else if (d.friendState == 1) {
        // State 1 is a friend request still waiting for its answer: there is no record of matches
        // yet, so the waiting text takes its place and also becomes the icon's tooltip.
        for (int c : {int(kLocation), int(kRank), int(kEmptied), int(kPoints), int(kExtra)})
            ShowChild(this, c, false);
        if (online) {
            online->Show(1, 1);
            online->SetBkImage(u"accomplishments\\_friends05.tga", 0, 0);
            online->SetTooltipText(LobbyText(u"친구요청 대기 중"));
        }
        SetPaneText(GetChildByIndex(kRecord), LobbyText(u"친구요청 대기 중"));
    }
    // With the flag the extra value is written and the points take its colour. Without it, a limit
    // above 0 hides the extra column; if the limit is 0 too, the column is left as it was set
    // above.
    if (d.extraFlag) {
        SetPaneText(GetChildByIndex(kExtra), LobbyFormat(u"%d", d.extraValue));
        SetColour(GetChildByIndex(kPoints), kExtraColour);
    } else if (d.extraLimit > 0) {
        ShowChild(this, kExtra, false);
    }
    SetBadgeImage(this, GetChild<CImgDuoLayer>(kBadge), GetChildByIndex(kBadgeFrame), d.badgeCode,
                  static_cast<std::int32_t>(d.badgeBack), static_cast<std::int32_t>(d.badgeMark), Escaped(d.badgeText));
    // The row takes over the open or closed state stored for this user, so a profile opened
    // earlier is open again when its user returns to a visible row.
    SetProfileShown(ShortProfileState(d.userNo) != 0);
    ShowChild(this, kOperatorMark, op);
    bool buffed = false;
    // The loop starts at 1: slot 0 does not light the mark, whatever it holds.
    for (int s = 1; s < SUserListItem::kGraceSlots; ++s)
        buffed = buffed || d.graceBuffs[s][0] != 0;
    ShowChild(this, kGraceBuff, buffed);
}

void PUserListItem::SetProfileShown(bool show)
{
    // With the feature off nothing is touched here, which keeps both buttons hidden as
    // OnInitialUpdate left them; showing either one again would offer a profile that cannot be
    // opened.
    if (LobbyHost().FeatureValue(kShortProfileFeature) == 0)
        return;
    ShowChild(this, kProfile, show);
    ShowChild(this, kProfileClose, show);
    ShowChild(this, kProfileOpen, !show);
    // Just one of the two buttons is visible at a time, and its tooltip tells what the next click
    // will do, not the present state.
    if (CPane* b = GetChildByIndex(show ? kProfileClose : kProfileOpen))
        b->SetTooltipText(LobbyText(show ? u"클릭 : 간단 프로필 닫기" : u"클릭 : 간단 프로필 보기"));
}

int PUserListItem::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    // SetProfileShown returns at once when the feature is off, so the two buttons have to be
    // hidden here by hand.
    if (LobbyHost().FeatureValue(kShortProfileFeature) == 0) {
        ShowChild(this, kProfileClose, false);
        ShowChild(this, kProfileOpen, false);
    }
    SetProfileShown(false);
    UpdateAll();
    return r;
}

int PUserListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for the row itself. The parameter has to point to a CTRLDATA, as
    // the cast from an integer cannot check that; the dynamic_cast then sorts out other record
    // types. The serial is tested as a signed number, so 0 and values from 0x80000000 up are
    // refused.
    if (!id) {
        auto* row = dynamic_cast<SUserListRow*>(reinterpret_cast<CTRLDATA*>(param));
        if (!row || static_cast<std::int32_t>(row->user.serial) <= 0)
            return 1;
        SetUserItem(row->user);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int PUserListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kProfileClose:
        // The state is stored before the pane changes, because the next SetUserItem for this user
        // reads the map and would otherwise undo the click.
        SetShortProfileState(m_user.userNo, 0);
        SetProfileShown(false);
        LogInfo("[PUserListItem] short profile of user %u closed", m_user.userNo);
        return 1;
    case kProfileOpen:
        SetShortProfileState(m_user.userNo, 1);
        SetProfileShown(true);
        LogInfo("[PUserListItem] short profile of user %u opened", m_user.userNo);
        return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

std::u16string PUserListItem::GetTooltipText()
{
    // The order matters: an operator's own row gets the text for the own row, not the one about
    // operators. The drag hint depends on UserRowDragAllowed, so it appears only while a drag
    // could really start.
    if (IsOwnRow())
        return LobbyText(u"더블클릭 내 정보 확인");
    if (BlockedOperator())
        return LobbyText(u"운영자에게는 더블클릭, 우클릭 메뉴를 사용할 수 없습니다.");
    std::u16string tip = UserRowDragAllowed() ? LobbyText(u"드래그 대화추가, ") : std::u16string();
    return tip + LobbyText(u"더블클릭 유저정보, 우클릭 : 메뉴");
}

std::u16string PUserListItem::GetTooltipDesc()
{
    if (m_user.isOperator)
        return {};
    std::u16string b;
    // The world tour goes before the grace: a user with both gets only the ranking text. Tiers 1
    // and 2 stand for the top 50 and 200, any higher value for the top 1000.
    if (m_user.worldTourTier > 0) {
        const int top = m_user.worldTourTier == 1 ? 50 : m_user.worldTourTier == 2 ? 200 : 1000;
        b = LobbyFormat(u"월드투어 랭킹 상위 %d등 이내의 플레이어", top);
    } else if (m_user.graceLevel >= 1 && m_user.graceLevel <= 3) {
        b = LobbyText(u"[고수의 은총]\n") + LobbyText(u"- 감독과 선수의 경험치 10% Up 보너스") +
            LobbyText(u"\n- 모든 선수들의 스탯 1 증가");
        // The grace levels build on each other, 1 being the strongest: level 3 has the first two
        // lines, level 2 adds condition and stamina, and level 1 adds the last line as well.
        if (m_user.graceLevel <= 2)
            b += LobbyText(u"\n- 모든 선수들의 컨디션 최상") + LobbyText(u"\n- 모든 선수들의 체력 100%");
        if (m_user.graceLevel == 1)
            b += LobbyText(u"\n- 5 경기 실버 고수의 은총 혜택");
    }
    return b.empty() ? CInrCtrl::GetTooltipDesc() : b;
}

int PUserListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kBody)
        return CInrCtrl::OnChildRClicked(id, param);
    // Returning 1 ends the click here instead of passing it to the base class, so nothing opens
    // for a blocked operator.
    if (BlockedOperator())
        return 1;
    SUserMenuTarget target;
    target.userKey = m_user.serial;
    target.userNumber = m_user.userNo;
    target.name = m_user.name;
    // For fellowship rows this value is the local user's fellowship id, set by RefillFellowship;
    // the friend, club and channel fills do not set it themselves apart from what a channel record
    // brings.
    target.region = m_user.menuValue;
    const PANERECT r = GetRect();
    ShowUserPopupMenu(this, target, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
    return 1;
}

int PUserListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kBody)
        return CInrCtrl::OnChildDblClicked(id, param);
    if (BlockedOperator())
        return 1;
    CPane* root = CPaneMan::PublishedRoot();
    // The double click has three meanings, tried in this order: the own row opens the own
    // information, a main screen that offers a room setup turns it into an invitation, and
    // elsewhere the user's information is asked from the server. The room read in the condition
    // serves only as the test; InviteToRoom fetches it again.
    if (IsOwnRow()) {
        ScreenServices().OpenUserInfo();
    } else if (SRoomInviteSetup room; MainScreenRoomInviteSetup(room)) {
        InviteToRoom();
    } else {
        CSendPacket p(kUserInfoRequest);
        p.WriteU32(m_user.serial);
        p.WriteU16(11);
        p.WriteU8(1);
        p.WriteU32(m_user.userNo);
        p.WriteU8(1);
        SendPacket(p, 0, 0);
        LogInfo("[PUserListItem] user information of user %u asked (49)", m_user.serial);
    }
    // The list popup closes after each of the three actions, also when the invitation was refused,
    // so the message or screen that follows is not covered by it.
    if (root)
        if (auto* popup = root->GetNthDescendant<CUserListPopup>(0, true))
            popup->Close();
    return 1;
}

std::u16string RowInvitationRefusal(SRowInvitationCheck const& check, std::u16string const& name)
{
    // The first reason that applies is the one told, so the order sets the priority: a full room
    // is reported even for the own row. An empty result means the invitation may go out. The check
    // works on plain values and needs no pane.
    if (check.roomFull)
        return LobbyText(kInviteNoFreeSeat);
    if (check.ownRow)
        return LobbyText(u"자신은 초대할 수 없습니다.");
    if (check.inMatch)
        return LobbyText(u"게임중인 유저는 초대가 불가능합니다.");
    if (!check.levelAllowed)
        return LobbyFormat(u"<font color='blue'>%s</font> 유저는 이 채널에 입장할 수 없으므로\n초대가 불가능합니다.",
                           EscapeMarkupText(name).c_str());
    return {};
}

bool PUserListItem::InviteToRoom()
{
    SRoomInviteSetup room;
    if (!MainScreenRoomInviteSetup(room))
        return false;
    SInviteRoom const& setup = room.room;
    SRowInvitationCheck check;
    // A full room stops the invitation only in multi play or with setup 1; in other rooms the flag
    // alone is not enough.
    check.roomFull = setup.full && (setup.multiPlay || setup.setup == 1);
    check.ownRow = IsOwnRow();
    check.inMatch = m_user.location == LobbyText(u"게임중");
    const int range = LobbyHost().ChannelLevelRange();
    // A negative range means the channel has no level limit. Otherwise the level is worked out
    // from the row's experience, since the record carries no level of its own.
    check.levelAllowed =
        range < 0 || CLevelRangeTable::GetInstance()->Contains(range, ManagerLevelOf(m_user.managerExp));
    if (const std::u16string refusal = RowInvitationRefusal(check, m_user.name); !refusal.empty()) {
        LogInfo("[PUserListItem] invitation of user %u refused", m_user.serial);
        ShowMessageBox(refusal, 1);
        return false;
    }
    SInviteUserListItem invitee;
    invitee.usn = m_user.serial;
    invitee.csn = m_user.userNo;
    invitee.name = ZXString<char16_t>(m_user.name.c_str());
    const std::uint8_t kind =
        InvitationKind(setup.gameType, setup.gameType == 3 && !setup.multiPlay, setup.roomKind);
    SendPacket(InvitationMessage(invitee, kind), 0, 0);
    LogInfo("[PUserListItem] user %u invited to the room (33, kind %d)", m_user.serial, int(kind));
    // Held where a refusal (60) can end it while it runs.
    ShowMessageBox(LobbyFormat(kRowInvitationSent, EscapeMarkupText(m_user.name).c_str()), 1, nullptr, nullptr, nullptr,
                   nullptr, &InvitationSentBox());
    return true;
}

// ---------------------------------------------------------------- the drag

namespace {

// A row can be dragged only while at least one messenger pane is visible, as the drag adds the
// user to a chat. The function pointer lets a test replace this condition, and setting null brings
// it back.
bool ChatWindowShown() { return CIMManager::GetInstance()->CountVisiblePanes() > 0; }
bool (*g_dragAllowed)() = &ChatWindowShown;

} // namespace

bool UserRowDragAllowed() { return g_dragAllowed(); }
void SetUserRowDragAllowedForTesting(bool (*allowed)()) { g_dragAllowed = allowed ? allowed : &ChatWindowShown; }

int PUserListDragBody::OnLButtonDown(SInputEvent& e)
{
    // The press point is kept for a later move, which reports only its own position. The button
    // still handles the press as usual, so clicks and double clicks go on working.
    m_pressX = e.x;
    m_pressY = e.y;
    return CBtnCtrl::OnLButtonDown(e);
}

int PUserListDragBody::OnLButtonUp(SInputEvent& e)
{
    // -1 marks that no press is held, so a later move over the row does not start a drag.
    m_pressX = m_pressY = -1;
    return CBtnCtrl::OnLButtonUp(e);
}

int PUserListDragBody::OnMouseMove(SInputEvent& e)
{
    auto* row = dynamic_cast<PUserListItem*>(GetParent());
    // A drag needs a row as parent, permission, the left button held and a press that began on
    // this body. There is no minimum distance: the first move that meets all of these starts it.
    if (!row || !UserRowDragAllowed() || !(e.modifiers & IEM_LBUTTON) || m_pressX < 0 || m_pressY < 0)
        return CBtnCtrl::OnMouseMove(e);
    // The body lies at the row's corner: its press point is the row's.
    const int x = m_pressX, y = m_pressY;
    // Clearing the point makes one press start one drag; further moves with the button held go to
    // the button's own handling.
    m_pressX = m_pressY = -1;
    // The reference keeps the payload alive until Start has received it. An operator's row can be
    // dragged too; the restricted flag passes that fact on to whoever takes the drop.
    ZRef<CUserDragData> payload = new CUserDragData(row);
    payload->usn = row->User().serial;
    payload->csn = row->User().userNo;
    payload->restricted = row->User().isOperator != 0;
    ZRef<CDragPane> drag = new CDragPane();
    // The body gives up the mouse before the drag pane starts, so the following moves do not go on
    // arriving here.
    ReleaseCapture(1);
    drag->Start(row, {}, 1, x, y, payload.get());
    LogInfo("[PUserListItem] drag of user %u started", row->User().serial);
    return 1;
}

// Registers its own class for the body child, which is what turns a plain row into one that can be
// dragged; everything else comes from PUserListItem.
PUserListDragItem::PUserListDragItem() { RegisterChildCreator(&NewPane<PUserListDragBody>, SStaticID {kBody}); }

// ---------------------------------------------------------------- the list

PUserListTrans::PUserListTrans()
{
    for (int r = 0; r < kUserListRows; ++r)
        RegisterChildCreator(&NewPane<PUserListDragItem>, SStaticID {r});
}

int PUserListTrans::OnInitialUpdate()
{
    // The map of open profiles is shared, so creating any one list closes the remembered profiles
    // of all of them.
    ClearShortProfileStates();
    return TSelCtrl<SUserListRow>::OnInitialUpdate();
}

void PUserListTrans::BindRow(int item, CPane* row)
{
    // A row that already holds an equal record is left alone, which spares redrawing all rows on
    // each refill. The reverse side: a change SameRecord does not notice will not reach the
    // screen. The index has to be valid, as the record is read without a check.
    SUserListRow const* own = GetItemData<SUserListRow>(row);
    if (own && SameRecord(*own, *m_items[item]))
        return;
    TSelCtrl<SUserListRow>::BindRow(item, row);
}

void PUserListTrans::SetUsers(std::vector<SUserListItem> const& users)
{
    // Replaces the whole content with new record objects. The visible rows are not touched here;
    // the fill methods call RefreshItems afterwards.
    m_items.RemoveAll();
    for (SUserListItem const& u : users) {
        ZRef<SUserListRow> r = new SUserListRow();
        r->user = u;
        m_items.Add(r);
    }
}

// ---------------------------------------------------------------- the panel

PUserTrans::PUserTrans()
{
    // Lists and pagers have consecutive child numbers, so tab t owns kChannelList + t and
    // kChannelPager + t. ShowTab relies on this when it switches them.
    for (int t = 0; t < kUserListTabs; ++t) {
        RegisterChildCreator(&NewPane<PUserListTrans>, SStaticID {kChannelList + t});
        RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kChannelPager + t});
    }
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

void PUserTrans::RequestPage()
{
    // Asks for whatever m_page holds and changes nothing itself: the answer arrives as
    // kChannelUserPage in OnPacket, where ReadChannelPage fills the list.
    CSendPacket p(kChannelUserPageRequest);
    p.WriteU8(1);
    p.WriteU16(m_page);
    SendPacket(p, kChannelUserPage, kChannelUserTimeoutMs);
    LogInfo("[PUserTrans] channel users page %d asked (48)", int(m_page));
}

int PUserTrans::OnInitialUpdate()
{
    // Friends and club come from data held locally and are filled at once; the channel list waits
    // for the server. The fellowship list is not filled here but when its tab is shown or a
    // message reports a change.
    RequestPage();
    RefillFriends();
    RefillClub();
    // Both arrows start disabled, since neither the page count nor the last-page flag has arrived
    // yet; OnUpdate enables them from the values of the answer.
    if (CPane* pager = GetChildByIndex(kChannelPager)) {
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(0);
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(0);
    }
    if (LobbyHost().Nation() == kChinaNation)
        SetPaneText(GetChildByIndex(kNameColumn), LobbyText(u"감독이름"));
    CPane* tabs = GetChildByIndex(kTabs);
    CPane* clubTab = tabs ? tabs->GetChildByIndex(3) : nullptr;
    CPane* fellowshipTab = tabs ? tabs->GetChildByIndex(2) : nullptr;
    // The club model exists from the first use on: the switch alone decides.
    const bool club = LobbyHost().FeatureValue(kClubFeature) != 0;
    if (clubTab)
        clubTab->Show(club ? 1 : 0, 0);
    // With the fellowship switched off the club tab moves into the gap but keeps its own size: a
    // club tab from 150 to 210 goes to 100 to 160 if the fellowship tab began at 100.
    if (LobbyHost().FeatureValue(kFellowshipFeature) == 0 && fellowshipTab) {
        fellowshipTab->Show(0, 0);
        if (clubTab && LobbyHost().FeatureValue(kClubFeature) != 0) {
            const PANERECT f = fellowshipTab->GetRect(), c = clubTab->GetRect();
            clubTab->SetRect(0, f.left, f.top, f.left + (c.right - c.left), f.top + (c.bottom - c.top));
        }
    }
    ShowChild(this, kRecordColumn, false);
    return PUserTransBase::OnInitialUpdate();
}

void PUserTrans::OnUpdate()
{
    PUserTransBase::OnUpdate();
    if (CPane* pager = GetChildByIndex(kChannelPager)) {
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(m_page > 0 ? 1 : 0);
        // The next arrow follows the server's last-page flag, not the page count; the count serves
        // only the text, which counts from 1 and is hidden when there is a single page.
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(m_lastPage == 0 ? 1 : 0);
        if (CPane* text = pager->GetChildByIndex(2)) {
            SetPaneText(text, LobbyFormat(kPagerText, m_page + 1, int(m_pageCount)));
            text->Show(m_pageCount > 1 ? 1 : 0, 0);
        }
    }
}

bool PUserTrans::ReadChannelPage(CInPacket& packet)
{
    PUserListTrans* list = List(0);
    if (!list)
        return false;
    // Read whole into a temporary first: a short record keeps the last page.
    std::vector<SUserListItem> users;
    std::uint16_t pageCount = 0, page = 0;
    std::uint8_t lastPage = 0;
    try {
        packet.ReadU32();
        pageCount = packet.ReadU16();
        page = packet.ReadU16();
        const std::uint8_t n = packet.ReadU8();
        for (int i = 0; i < n; ++i) {
            SUserListItem u;
            u.Read(packet);
            // Records beyond the list's visible rows are dropped, but they are still read: the
            // last-page byte follows the final record, and skipping a record would read that byte
            // from the wrong place.
            if (static_cast<int>(users.size()) < list->Rows())
                users.push_back(std::move(u));
        }
        lastPage = packet.ReadU8();
    } catch (ZException const& e) {
        LogError("[PUserTrans] channel users not read (%#x)", static_cast<unsigned>(e.GetCode()));
        return false;
    }
    m_pageCount = pageCount;
    // The page number in the answer replaces the one the arrows had set in advance, so the panel
    // shows what the server really sent.
    m_page = page;
    // A friend's or a fellowship member's profile text comes with the page.
    bool friends = false, members = false;
    // The texts are passed on to the friend store and the fellowship model, whose own lists are
    // built from those. The flags put off the refill until the loop is over, so each list is
    // rebuilt at most once per page.
    for (SUserListItem const& u : users) {
        if (SFriendInfo* f = FriendStore().Find(u.serial, u.userNo)) {
            f->team.text = ZXStringW(u.profileText.c_str());
            friends = true;
        }
        if (CFellowshipClient::GetInstance()->SetMemberIntroText(u.serial, ZXStringW(u.profileText.c_str())))
            members = true;
    }
    if (friends)
        RefillFriends();
    if (members)
        RefillFellowship();
    list->SetUsers(users);
    list->RefreshItems(1);
    m_lastPage = lastPage;
    UpdateAll();
    LogInfo("[PUserTrans] channel users page %d of %d by key %d: %d users", int(m_page) + 1, int(m_pageCount),
            m_sortKey, int(users.size()));
    return true;
}

int PUserTrans::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (PUserTransBase::OnPacket(type, packet))
        return 1;
    // The base class may have read from the packet before declining it, so the position goes back
    // to the start before the switch reads it again.
    packet.SetReadPos(start);
    try {
        switch (type) {
        case 5:
            if (packet.ReadU8() == 0)
                if (CPane* parent = GetParent())
                    parent->Close();
            return 0;
        case 19:
            if (packet.ReadU8() != 0)
                RefillFriends();
            return 0;
        case 20:
        case 22:
            RefillFriends();
            LogInfo("[PUserTrans] friends refilled (%d): %d friends", int(type), List(1) ? List(1)->ItemCount() : 0);
            return 1;
        case kChannelUserPage: ReadChannelPage(packet); return 1;
        // A user's record: a friend's or a fellowship member's may have
        // changed.
        case 41: {
            // Other panes read the record after this one.
            SUserInfoResult user;
            ReadUserTeamInfo(user, packet);
            // The record was read only to learn whose it is. The position is restored here because
            // the read has moved it. The friends are refilled for any user, the fellowship only
            // for one of its members.
            packet.SetReadPos(start);
            RefillFriends();
            if (CFellowshipClient::GetInstance()->IsTeamMember(user.profile.GetUserId()))
                RefillFellowship();
            return 0;
        }
        case 189: {
            // Only kind 2 matters here. A team that came with the message refills the list if it
            // is the local user's own, and clears the status line that ShowTab may have set while
            // waiting; without one, the line says that he has no fellowship if no team record is
            // held.
            if (packet.ReadU8() != 2)
                return 0;
            if (packet.ReadU8() != 0) {
                Fellowship::Team team;
                team.Read(packet);
                const std::uint32_t id = team.data.values[2];
                if (id > 0 && id == OwnFellowshipId()) {
                    RefillFellowship();
                    SetPaneText(GetChildByIndex(kStatus), u"");
                }
            } else if (!CFellowshipClient::GetInstance()->MyTeam()) {
                SetPaneText(GetChildByIndex(kStatus), LobbyText(kNotInFellowship));
            }
            return 0;
        }
        case 188: {
            const std::uint8_t notify = packet.ReadU8();
            // The name and the three numbers are read only to reach the change code behind them.
            packet.ReadString();
            packet.ReadU32();
            packet.ReadU32();
            packet.ReadU32();
            const std::uint8_t change = packet.ReadU8();
            if (notify != 0 && IsMemberChange(change))
                RefillFellowship();
            return 0;
        }
        case 191: {
            const std::uint8_t kind = packet.ReadU8();
            // Kind 1 names a team and counts only for the own one. Kind 0 carries three numbers
            // and then a change code, which is checked against the same table as message 188.
            if (kind == 1) {
                const std::uint32_t team = packet.ReadU32();
                if (team != 0 && team == OwnFellowshipId())
                    RefillFellowship();
            } else if (kind == 0) {
                packet.ReadU32();
                packet.ReadU32();
                packet.ReadU32();
                if (IsMemberChange(packet.ReadU8()))
                    RefillFellowship();
            }
            return 0;
        }
        case 291:
        case 326: RefillClub(); return 0;
        case 307: {
            std::uint8_t skip[16];
            packet.ReadBytes(skip, sizeof skip);
            const auto result = static_cast<std::int32_t>(packet.ReadU32());
            if (std::find(std::begin(kClubRefillResults), std::end(kClubRefillResults), result) !=
                std::end(kClubRefillResults))
                RefillClub();
            return 0;
        }
        default: return 0;
        }
    } catch (ZException const& e) {
        // A message that is too short is logged and treated as not handled. Refills that ran
        // before the failed read stay in effect.
        LogError("[PUserTrans] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
    }
    return 0;
}

void PUserTrans::ShowTab(int t)
{
    for (int i = 0; i < kUserListTabs; ++i) {
        ShowChild(this, kChannelList + i, i == t);
        ShowChild(this, kChannelPager + i, i == t);
    }
    // The two flags tell OnChildBtnClicked which tab is open, because the same column buttons
    // serve all four lists.
    m_onUserTab = t == 0 ? 1 : 0;
    m_onClubTab = t == 3 ? 1 : 0;
    if (CPane* pager = GetChildByIndex(kChannelPager)) {
        const PANERECT r = pager->GetRect();
        const int x = t == 1 ? 82 : 64;
        pager->SetRect(0, x, r.top, x + (r.right - r.left), r.bottom);
    }
    ShowChild(this, kRecordColumn, t == 1);
    if (CPane* add = GetChildByIndex(kAddFriend))
        add->Show(t == 1 ? 1 : 0, 0);
    CPane* status = GetChildByIndex(kStatus);
    if (t == 2) {
        SetPaneText(GetChildByIndex(kThirdColumn), LobbyText(u"시즌기여도"));
        SetPaneText(GetChildByIndex(kPointsColumn), LobbyText(u"통산"));
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        const bool member = model->GetMember().IsMember();
        // Membership and the team record are separate: a member can be known before the team has
        // arrived. In that case the team is asked for with message 157 and the status says that
        // the server cannot be reached, until message 189 brings the team and clears it.
        if (member && !model->MyTeam()) {
            CSendPacket ask(157);
            ask.WriteU8(2);
            ask.WriteU32(model->MyFellowshipId());
            SendPacket(ask, 0, 0);
            SetPaneText(status, LobbyText(kFellowshipUnreachable));
        } else if (member) {
            SetPaneText(status, u"");
            RefillFellowship();
        } else {
            SetPaneText(status, LobbyText(kNotInFellowship));
        }
    } else if (t == 1) {
        SetPaneText(GetChildByIndex(kThirdColumn), LobbyText(u"친구상태"));
        SetPaneText(GetChildByIndex(kPointsColumn), LobbyText(u"스탯"));
        SetPaneText(status, u"");
    } else {
        SetPaneText(GetChildByIndex(kThirdColumn), LobbyText(u"월드투어"));
        SetPaneText(GetChildByIndex(kPointsColumn), LobbyText(u"스탯"));
        SetPaneText(status, u"");
        // The club text appears only on tab 3 and only with the club feature on; on the channel
        // tab the status stays empty.
        if (t == 3 && LobbyHost().FeatureValue(kClubFeature) != 0 && !CClubManager_Client::GetInstance()->HoldsMembership())
            SetPaneText(status, LobbyText(kNotInClub));
    }
    LogInfo("[PUserTrans] tab %d shown", t);
}

int PUserTrans::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kTabs))
        return PUserTransBase::OnChildSelChanged(id, param);
    // The tab number is in the low byte of the parameter, so the higher bits have to be cut off
    // first.
    ShowTab(static_cast<int>(param & 0xFF));
    return 0;
}

int PUserTrans::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kChannelPager) {
        const int button = CPaneID::GetIndex(id, 1);
        if (button == 0 || button == 1) {
            // The page changes before the answer is there. On page 0 the previous button asks for
            // the same page again; the next button has no upper limit here and depends on OnUpdate
            // having disabled it on the last page.
            if (button == 0 && m_page > 0)
                --m_page;
            else if (button == 1)
                ++m_page;
            RequestPage();
            return 1;
        }
    }
    const int child = DirectChildIndex(id);
    if (child == kAddFriend) {
        // The name asked for, checked and sent as a friend request (22).
        LogInfo("[PUserTrans] add friend: the name asked");
        CMyInfo::GetInstance()->AddFriend(nullptr);
        return 1;
    }
    if (m_onUserTab && child >= kLevelColumn && child <= kPointsColumn) {
        // Each column's two server keys: the first unless it is the current one.
        static constexpr int kPairs[5][2] = {{0, 0}, {3, 4}, {5, 6}, {7, 8}, {1, 2}};
        // The child number is the index into the table, so the columns need the numbers 0 to 4.
        // Repeated clicks on column 1 give keys 3, 4, 3 and so on, while column 0 has the same key
        // twice and does not change direction. The server sorts and answers with a channel page.
        int const* pair = kPairs[child];
        m_sortKey = m_sortKey == pair[0] ? pair[1] : pair[0];
        CSendPacket p(kChannelUserSortRequest);
        p.WriteU8(static_cast<std::uint8_t>(m_sortKey));
        SendPacket(p, kChannelUserPage, kChannelUserTimeoutMs);
        LogInfo("[PUserTrans] channel users sorted by key %d (45)", m_sortKey);
        return 1;
    }
    // The click is consumed without any action on these two tabs; on the others it goes on to the
    // base class.
    if (child == kLocationColumn && (m_onUserTab || m_onClubTab))
        return 1;
    return PUserTransBase::OnChildBtnClicked(id, param);
}

void PUserTrans::RefillFriends()
{
    PUserListTrans* list = List(1);
    if (!list)
        return;
    // The open page is noted before the list is replaced and set again at the end, so a friend who
    // comes online does not throw the user back to the first page.
    const int page = list->GetPage();
    std::vector<SUserListItem> users;
    for (auto const& e : FriendStore().Friends()) {
        SFriendInfo const& f = e.value;
        // An entry that lacks either of its two ids is left out, since the row's menu and requests
        // need both.
        if (f.part1 == 0 || f.part2 == 0)
            continue;
        SUserListItem u;
        u.serial = f.part1;
        u.userNo = f.part2;
        u.managerExp = f.display.profile.GetExperience();
        u.name = ToU16String(f.nickname);
        u.location = ToU16String(f.location);
        // The friend record's seven numbers, in the order the list row
        // takes them: points, world-tour rank, the badge's code, back and
        // mark, the extra value and its limit (a fresh entry: -1 -1 -1 0 0
        // 0 0, no points, no rank, no badge drawn).
        OBMyFriend const& r = f.display;
        u.points = static_cast<std::uint32_t>(r.values[0]);
        u.worldTourRank = r.values[1];
        u.badgeCode = r.values[2];
        u.badgeBack = static_cast<std::uint32_t>(r.values[3]);
        u.badgeMark = static_cast<std::uint32_t>(r.values[4]);
        u.extraValue = static_cast<std::uint32_t>(r.values[5]);
        u.extraLimit = static_cast<std::uint32_t>(r.values[6]);
        u.friendState = 2;
        u.profileText = ToU16String(f.team.text);
        u.headToHead = f.display.tally;
        users.push_back(std::move(u));
    }
    // Most wins come first. The sort is stable, so friends with equal wins keep the store's order
    // and do not change places on each refill: wins of 3, 5, 3 become 5, 3, 3 with the earlier 3
    // still ahead.
    std::stable_sort(users.begin(), users.end(), [](SUserListItem const& a, SUserListItem const& b) {
        return a.headToHead.kind0Count > b.headToHead.kind0Count;
    });
    list->SetUsers(users);
    list->RefreshItems(1);
    list->SetPage(page);
    UpdateAll();
}

void PUserTrans::RefillFellowship()
{
    PUserListTrans* list = List(2);
    if (!list)
        return;
    std::vector<SUserListItem> users;
    CFellowshipClient const* model = CFellowshipClient::GetInstance();
    if (Fellowship::Team const* team = model->MyTeam())
        for (auto const& e : team->members) {
            Fellowship::Member const* m = e.value.get();
            // A member is listed only once his user record is held, because name, level and ids
            // come from there; message 41 refills the list when a member's record arrives.
            SUserInfoResult const* info = m ? model->FindMemberInfo(static_cast<std::uint32_t>(e.key)) : nullptr;
            if (!info)
                continue;
            SUserListItem u;
            u.serial = info->header[0];
            u.userNo = info->profile.GetUserId();
            u.managerExp = info->profile.GetExperience();
            u.name = ToU16String(info->profile.GetNickname());
            u.location = CFellowshipClient::GetRegionName(static_cast<int>(m->last));
            // The season contribution: the member's eight point counters.
            u.points = m->GetRegionTotal();
            // The third column is headed as the season contribution on this tab, and the row
            // prints worldTourRank there, so the total goes into that field as well as into the
            // points.
            u.worldTourRank = static_cast<std::int32_t>(u.points);
            if (FreeData const* badge = info->freeData.Lookup(kFellowshipBadgeFreeData)) {
                u.badgeCode = badge->m_nArg1;
                u.badgeBack = static_cast<std::uint32_t>(badge->arg2);
                u.badgeMark = static_cast<std::uint32_t>(badge->arg3);
                u.badgeText = ToU16String(badge->text);
            }
            // The flag makes the row show the extra value, here the member's own value, and
            // colours the points to match.
            u.extraFlag = 1;
            u.extraValue = m->value;
            u.menuValue = OwnFellowshipId();
            u.profileText = ToU16String(info->profile.GetText1166());
            users.push_back(std::move(u));
        }
    list->SetUsers(users);
    list->RefreshItems(1);
}

void PUserTrans::RefillClub()
{
    PUserListTrans* list = List(3);
    CClubManager_Client const* club = CClubManager_Client::GetInstance();
    if (!list || LobbyHost().FeatureValue(kClubFeature) == 0)
        return;
    const int page = list->GetPage();
    std::vector<SUserListItem> users;
    // Without a membership the loop is skipped and an empty list is set, which removes the members
    // of a club the user has left.
    if (club->HoldsMembership())
        for (auto const& e : club->Members()) {
            Club::SClubMemberInfo const& m = e.value;
            // Listed: a grade (0 is a join request), member state 1 or 2
            // and a squad total.
            if (m.Grade() == 0 || (m.State() != 1 && m.State() != 2) || m.value2 == 0)
                continue;
            SUserListItem u;
            u.serial = m.head[1];
            u.userNo = m.UserId();
            u.managerExp = m.head[3];
            u.name = ToU16String(m.name);
            // The "스탯" column shows the member's squad total, the world-tour
            // column his world-tour score.
            u.points = m.value2;
            u.worldTourRank = static_cast<std::int32_t>(m.afterGap);
            u.profileText = ToU16String(m.text);
            // A member has a single free data entry, which may hold something else; it is read as
            // a badge only when its id is the badge's. Otherwise the badge fields keep their
            // defaults.
            if (m.freeData.id == kFellowshipBadgeFreeData) {
                u.badgeCode = m.freeData.m_nArg1;
                u.badgeBack = static_cast<std::uint32_t>(m.freeData.arg2);
                u.badgeMark = static_cast<std::uint32_t>(m.freeData.arg3);
                u.badgeText = ToU16String(m.freeData.text);
            }
            users.push_back(std::move(u));
        }
    list->SetUsers(users);
    list->RefreshItems(1);
    list->SetPage(page);
    UpdateAll();
}

PUserTransparent::PUserTransparent() { RegisterChildCreator(&NewPane<PUserTrans>, SStaticID {1}); }

CSelCtrl* PFellowshipUserTrans::TabList() { return GetChild<CSelCtrl>(kTabs); }

void PFellowshipUserTrans::FillFellowshipMembers()
{
    // Gives the owner of this panel a way to fill the fellowship list directly, without a tab
    // change or a message.
    RefillFellowship();
    PUserListTrans* list = List(kFellowshipUserTab);
    LogInfo("[PFellowshipUserTrans] %d fellowship members listed", list ? list->ItemCount() : 0);
}

// ---------------------------------------------------------------- the popup

CUserListPopup::CUserListPopup() : Base(kUserListPopupLayout, 2)
{
    // Registers the class test under the popup's pane class in the constructor, so the test is in
    // place as soon as the first popup exists.
    SetPaneClassTest(EPaneClass::UserListPopup, &IsPaneOfClass<CUserListPopup>);
    RegisterChildCreator(&NewPane<PUserTrans>, SStaticID {kPanel});
}

int CUserListPopup::OnClose()
{
    LogInfo("[CUserListPopup] closed");
    return Base::OnClose();
}

CUserListPopup* OpenUserListPopup(int closeAnchor)
{
    // The local reference ends with this function, so the caller gets a plain pointer that does
    // not keep the popup alive. The anchor is set before Create, which builds the popup. A null
    // result means that it could not be created.
    ZRef<CUserListPopup> popup = new CUserListPopup();
    popup->SetCloseAnchor(closeAnchor);
    if (!popup->Create()) {
        LogError("[CUserListPopup] the user list did not load");
        return nullptr;
    }
    LogInfo("[CUserListPopup] shown");
    return popup.get();
}

void RegisterUserLists()
{
    // values: {the close button's anchor child} (the main bar's user popup
    // lays it out against child 0).
    RegisterDialogOpener("CUserListPopup", [](SDialogRequest const& r) {
        // A request without values passes -1 as the anchor instead of a child number.
        OpenUserListPopup(r.values.empty() ? -1 : static_cast<int>(r.values[0]));
    });
    // The lobby and the fellowship screen get their panels through these creators, so neither has
    // to know the classes defined here.
    SetLobbyUserPanelCreator(&NewPane<PUserTransparent>);
    SetFellowshipUserPanelCreator(&NewPane<PFellowshipUserTrans>);
    // The popup by child path, for input scripts: the main bar's notice
    // line can stand above it with a close button at the same path.
    RegisterPaneFinder("userlist", [](CPane* root) -> CPane* { return FindTopmost<CUserListPopup>(root, true); });
}
