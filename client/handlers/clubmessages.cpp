// The club messages applied to the club model.
#include "client/handlers/clubmessages.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/servertime.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/chatmsg.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/net/channelmigration.h"
#include "client/net/clientsocket.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/panes/screensettings.h"
#include "client/ui/text/stylefont.h"

#include <vector>

using namespace Club;

namespace {

// Applies the server's club messages to CClubManager_Client and tells the user the outcome. Each
// handler reads its fields in wire order, changes the model through Model() and reaches screens,
// boxes and the network through g_ui, which SetClubMessageUi can replace.
// RegisterClubMessageHandlers binds ids to handlers and marks those that also run during a match.
// The notification message has two entries, both ending in Notify, where a flag holds back boxes
// and main bar refreshes in a match. Several messages start with an error text, and an empty one
// means success.
constexpr char16_t kChatPlain[] = u"<font color='%s'>%s</font>";
constexpr char16_t kChatBackground[] = u"<font color='white' bkcolor='%s'>%s</font>";
// Takes two integers and three strings. The name is needed twice, once in the attribute and once
// as the visible label.
constexpr char16_t kChatLine[] =
    u"<account aid='%d' cid='%d' name='%s'><font color='gray'>  %s </font><pos x='95'/>%s</account>\n";
constexpr char16_t kCannotConnect[] = u"클럽 서버에 연결 할 수 없습니다.";
constexpr char16_t kNoticeChanged[] = u"클럽 공지사항이 변경 되었습니다.";
constexpr char16_t kInvited[] = u"<font color='lightblue'>%s</font> 님이 클럽원으로 초대되어 가입했습니다.";
constexpr char16_t kDbError[] = u"DB 오류가 발생했습니다.";
constexpr char16_t kJoinError[] = u"클럽 가입에 오류가 발생했습니다.";
constexpr char16_t kAlreadyInClub[] = u"초대하려는 감독이 이미 클럽에 소속되어 있습니다.";
constexpr char16_t kInviteAfterDays[] = u"클럽 탈퇴 후 %d일 이후에 초대 할 수 있습니다.";
constexpr char16_t kClubFull[] = u"이미 클럽원이 %d명입니다.\n더 이상 클럽원을 받을 수 없습니다.";
constexpr char16_t kTooManyApplicants[] = u"가입 신청 가능한 인원이 초과되었습니다.";
constexpr char16_t kInGame[] = u"<font color='blue'>%s</font><font color='red'>님은 현재 게임중 상태입니다.</font>";
constexpr char16_t kNoSuchManager[] = u"<font color = 'red'>%s</font> 님은\n존재하지 않는 감독입니다.";
constexpr char16_t kAlreadyApplying[] = u"초대하려는 감독이 이미 클럽에 가입신청 중입니다.";
constexpr char16_t kNoRight[] = u"해당 권한이 없습니다.";
constexpr char16_t kNoSuchClub[] = u"존재하지 않는 클럽입니다.";
constexpr char16_t kDeleted[] = u"삭제 되었습니다.";
constexpr char16_t kJoinedClubNamed[] = u"%s 클럽에 가입되었습니다.";
constexpr char16_t kJoinRefused[] = u"%s 클럽 가입 신청이 거부되었습니다.";
constexpr char16_t kDissolved[] = u"클럽이 해체되었습니다.";
constexpr char16_t kApplicationDissolved[] = u"가입 신청한 클럽이 해체되어 가입 신청이 취소되었습니다.";
constexpr char16_t kExpelled[] = u"클럽에서 추방 되었습니다.";
constexpr char16_t kLeagueOpened[] =
    u"클럽 리그가 개최되었습니다.\n<font color = 'red'>\"클럽 리그\"</font>메뉴에서 참가신청을 할 수 있습니다.";
constexpr char16_t kLeagueEntered[] = u"클럽 리그에 참가하여 %dLP가 차감되었습니다.";
constexpr char16_t kLeagueCancelled[] = u"클럽 리그 참가를 취소하여 %dLP를 돌려받았습니다.";
constexpr char16_t kLeft[] = u"클럽에서  <font color='red'>탈퇴</font> 하였습니다.";
constexpr char16_t kJoined[] = u"클럽에 가입되었습니다.";
constexpr char16_t kError[] = u"오류가 발생했습니다.";
constexpr char16_t kHasClub[] = u"이미 소속된 클럽이 있습니다.";
constexpr char16_t kApplyAfterDays[] = u"클럽 탈퇴 후 %d일 이후에 가입 신청을 할 수 있습니다.";
constexpr char16_t kMadeLeader[] = u"클럽장에 임명 되었습니다.";
constexpr char16_t kLeagueEnded[] = u"클럽리그가 종료되었습니다.";

IClubMessageUi g_defaultUi;
// Not null at any time: SetClubMessageUi turns null into the default object.
IClubMessageUi* g_ui = &g_defaultUi;

// Sets the host on each access, so a model that is first created after SetClubMessageUi still
// talks to the interface in force.
CClubManager_Client& Model()
{
    CClubManager_Client* m = CClubManager_Client::GetInstance();
    m->SetHost(g_ui);
    return *m;
}


// kinds has one letter for each argument, 's' for a string and 'i' for an integer, in the order of
// the placeholders. kChatLine with its two %d and three %s therefore takes \"iisss\".
template <class... A>
std::u16string Format(const char16_t* source, const char* kinds, const A&... args)
{
    std::u16string out;
    FormatTranslated(out, source, kinds, args...);
    return out;
}

std::u16string Escaped(const ZXStringW& s) { return EscapeMarkupText(ToU16String(s)); }

std::uint32_t Me() { return g_ui->OwnUserNumber(); }

void SendEmpty(std::uint16_t id) { g_ui->Send(CSendPacket(id)); }

// Keeps the record locally and sends the same one to the server, so both sides hold equal values.
void StoreAndSendFreeData(const FreeData& data)
{
    g_ui->StoreFreeData(data);
    CSendPacket out(kFreeDataRequest);
    data.Write(out);
    g_ui->Send(out);
}

// Reads n records in a row. The callers take n from ReadBoundedCount, not straight from the wire.
std::vector<SClubMemberInfo> ReadMembers(CInPacket& in, std::uint32_t n)
{
    std::vector<SClubMemberInfo> members;
    for (std::uint32_t i = 0; i < n; ++i) {
        SClubMemberInfo m;
        ReadMemberInfo(in, m);
        // The user's own record counts as online whatever the message says.
        if (m.UserId() == Me())
            m.online = 1;
        members.push_back(m);
    }
    return members;
}

// The smallest member on the wire: 13 u32, an empty name and text, three
// dates and an empty free data record.
constexpr std::uint32_t kMemberMinBytes = 13 * 4 + 2 + 2 + 3 * 16 + (4 * 4 + 2 + 1);

// The first two arguments are stored crosswise: 5, 6, 7 become mark[0] = 6, mark[1] = 5, mark[2] =
// 7. Without a club in the model nothing happens.
void SetMarks(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    if (SClubInfo* club = Model().GetMyClub()) {
        club->mark[1] = a;
        club->mark[0] = b;
        club->mark[2] = c;
    }
}

void SetIntroduction(const ZXStringW& text)
{
    if (SClubInfo* club = Model().GetMyClub())
        club->introduction = text;
}

void SetNotice(const ZXStringW& text)
{
    if (SClubInfo* club = Model().GetMyClub())
        club->notice = text;
}

void SetSetting(std::uint32_t v)
{
    // The fourth mark slot holds the setting; SetMarks leaves it alone, so the two updates do not
    // disturb each other.
    if (SClubInfo* club = Model().GetMyClub())
        club->mark[3] = v;
}

// Handles a join result for the user himself or for somebody else. Result 1 is success; other
// results reach the user as a box if they are his own and no match is running.
void JoinResult(std::int32_t result, std::uint32_t user, std::uint32_t clubId, bool inMatch)
{
    CClubManager_Client& model = Model();
    // During a match a success just fetches the new member's record. The full entry into the club
    // below, with its box and requests, is left out.
    if (inMatch) {
        if (result == 1)
            model.RequestMember(user);
        return;
    }
    if (result == 1 && user == Me()) {
        // The id comes first because the RequestClubInfo call at the end reads it back from the
        // model.
        model.SetMyClubId(clubId);
        model.SetMyGrade(static_cast<std::int32_t>(CClubManager_Client::kFreshGrade), false);
        model.SetMyState(static_cast<std::int32_t>(CClubManager_Client::kJoinedState), false);
        SendEmpty(kClubEnteredRequest);
        model.RequestLeagueRecord(clubId);
        model.RequestLeagueStatus(clubId);
        g_ui->ShowMessage(Localized(kJoined));
        model.RequestClubInfo(model.MyClubId());
        return;
    }
    if (result == 1) {
        model.RequestMember(user);
        return;
    }
    if (user == Me())
        g_ui->ShowMessage(ClubJoinResultText(result));
}

// Shared by the tour rooms message and kind 23 of the notification.
int ClubRoomMessage(CInPacket& in)
{
    const std::uint32_t clubId = in.ReadU32();
    // Skipped, but it has to be read to reach the room record.
    in.ReadU8();
    SClubRoomInfo room;
    ReadClubRoom(in, room);
    CClubManager_Client& model = Model();
    // Club 0 does not match even if the model's own id is 0, and a room of another club is read
    // and dropped.
    if (clubId != 0 && clubId == model.MyClubId()) {
        model.StoreClubRoom(room);
        g_ui->RefreshTourPanes();
    }
    return 0;
}

// Handles one notification: the server's time, a kind, then fields that depend on the kind.
// inMatch is true for the entry used during a match. An unknown kind is ignored and its fields
// stay unread.
void Notify(CInPacket& in, bool inMatch)
{
    const SYSTEMTIME now = ReadSystemTime(in);
    g_ui->SetServerTime(now);
    const std::uint32_t sub = in.ReadU32();
    CClubManager_Client& model = Model();
    // The main bar is left alone during a match; the kinds below can call this without asking
    // again.
    const auto refresh = [&] {
        if (!inMatch)
            g_ui->RefreshMainBar();
    };
    switch (sub) {
    case 0: {
        const std::uint32_t user = in.ReadU32();
        // For the user himself this either notes the removal in the model's state (in a match) or
        // sends a request to the server. His record is not removed here; another user's is.
        if (user == Me()) {
            if (inMatch)
                model.SetMyState(kInMatchRemovedState, false);
            else
                SendEmpty(kClubLeftInMatchRequest);
        } else {
            model.RemoveMember(user);
        }
        refresh();
        break;
    }
    case 1: {
        const ZXStringW error = in.ReadString();
        const std::uint32_t user = in.ReadU32();
        if (user == Me()) {
            // With an error the user is still in the club: he sees the text outside a match, and
            // the model stays as it is. Another user's failed attempt changes nothing.
            if (!error.IsEmpty()) {
                if (!inMatch)
                    g_ui->ShowMessage(ToU16String(error));
            } else {
                model.ForgetMyClub(false);
                LogInfo("[OnClubNotify] the user left his club (307 kind 1)");
                if (!inMatch)
                    g_ui->ShowMessage(Localized(kLeft));
            }
        } else if (error.IsEmpty()) {
            model.RemoveMember(user);
        }
        refresh();
        break;
    }
    case 2:
        // The model forgets the club in a match too; the refresh and the request to the server are
        // for the case outside one.
        model.ForgetMyClub(true);
        if (!inMatch) {
            g_ui->RefreshMainBar();
            SendEmpty(kClubDissolvedRequest);
        }
        break;
    case 3: {
        const std::uint32_t user = in.ReadU32();
        const std::uint32_t state = in.ReadU32();
        model.SetMemberDazuri(user, state, &now);
        // State 1 belongs to one member per group (head[1]). If 5, 6 and 7 share a group and 6
        // gets state 1, then 5 and 7 are set to 0.
        if (state == 1)
            if (const SClubMemberInfo* m = model.FindMember(user)) {
                const std::uint32_t group = m->head[1];
                // The keys are collected first and the states set afterwards, so the member map is
                // not modified while the loop walks it.
                std::vector<std::uint32_t> others;
                for (auto& p : model.Members())
                    if (p.key != user && p.value.head[1] == group)
                        others.push_back(p.key);
                for (std::uint32_t other : others)
                    model.SetMemberDazuri(other, 0);
            }
        break;
    }
    case 4: {
        SClubMemberInfo member;
        ReadMemberInfo(in, member);
        // The league record follows only if this is nonzero. Everything is read before the model
        // changes, so a cut message leaves it as it was.
        const bool hasRecord = in.ReadU32() != 0;
        SClubLeagueRecord record;
        if (hasRecord)
            ReadLeagueRecord(in, record);
        model.UpdateMember(member, now);
        if (hasRecord)
            model.UpdateLeagueRecord(record);
        break;
    }
    case 5: {
        const std::uint32_t comment = in.ReadU32();
        // RemoveComment stands on the left so that it runs in a match as well. The list is
        // requested again only if a comment was really removed and no match is running.
        if (model.RemoveComment(comment) && !inMatch)
            model.RequestComments(nullptr, true);
        break;
    }
    case 6: {
        const std::uint32_t comment = in.ReadU32();
        const std::uint32_t reply = in.ReadU32();
        const std::uint32_t count = in.ReadU32();
        model.RemoveReply(comment, reply, count);
        break;
    }
    case 7:
        model.NoteNewComment(1);
        break;
    case 8: {
        const std::uint32_t comment = in.ReadU32();
        const std::uint32_t count = in.ReadU32();
        model.UpdateCommentReplies(comment, count);
        break;
    }
    case 9: {
        const std::int32_t result = static_cast<std::int32_t>(in.ReadU32());
        const std::uint32_t user = in.ReadU32();
        const std::uint32_t clubId = in.ReadU32();
        JoinResult(result, user, clubId, inMatch);
        break;
    }
    case 10: {
        // Nonzero means that the application was accepted. A refusal leaves the member in the list
        // with state 3.
        const bool accepted = in.ReadU32() != 0;
        const std::uint32_t user = in.ReadU32();
        // The user's own grade is still 0 in the model, so the server is asked for it.
        if (!inMatch && user == Me() && model.MyGrade() == 0)
            SendEmpty(kClubGradeRequest);
        // The pointer leads to the model's own record, which is edited in place. A user without a
        // record is requested from the server, whether he was accepted or not.
        if (SClubMemberInfo* m = model.FindMember(user)) {
            if (accepted) {
                m->SetGrade(CClubManager_Client::kFreshGrade);
                m->SetState(1);
                m->JoinTime() = now;
                if (user == Me())
                    m->tail[1] = model.Room().value;
            } else {
                m->SetState(3);
            }
        } else {
            model.RequestMember(user);
        }
        refresh();
        break;
    }
    case 11: {
        // Each entry is a user and a grade, 8 bytes together.
        const std::uint32_t n = in.ReadBoundedCount(4, 8);
        bool madeLeader = false;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t user = in.ReadU32();
            const std::uint32_t grade = in.ReadU32();
            model.SetMemberGrade(user, grade);
            // Gathered over the whole list, so a later pair for another user does not undo it. The
            // free data and the box then come once, after the loop.
            madeLeader |= user == Me() && grade == CClubManager_Client::kLeaderGrade;
        }
        if (madeLeader && !inMatch) {
            FreeData data;
            data.id = kClubLeaderFreeData;
            data.m_nArg1 = static_cast<std::int32_t>(model.MyClubId());
            StoreAndSendFreeData(data);
            g_ui->ShowMessage(Localized(kMadeLeader));
        }
        break;
    }
    case 12: {
        SClubMemberInfo member;
        ReadMemberInfo(in, member);
        model.AddOrReplaceMember(member);
        break;
    }
    case 13: {
        const std::uint32_t user = in.ReadU32();
        // The user's own record stays, even when the message names him.
        if (user != Me())
            model.RemoveMember(user);
        refresh();
        break;
    }
    case 14: {
        const std::uint32_t user = in.ReadU32();
        const std::uint32_t grade = in.ReadU32();
        const std::uint32_t kind = in.ReadU32();
        // Kind 1 completes the join and sets the member's state to 1, kind 3 removes him. Any
        // other kind just refreshes the main bar.
        if (kind == 1) {
            model.ConfirmJoin(user, grade);
            model.SetMemberDazuri(user, 1, &now);
        } else if (kind == 3) {
            model.RemoveMember(user);
        }
        refresh();
        break;
    }
    case 16:
        if (inMatch)
            break;
        in.ReadU32();
        // True when a dialog was there to close. A user who was not waiting for a league match
        // gets no box, and no request is sent.
        if (g_ui->CloseFindMatchDialog()) {
            g_ui->ShowMessage(Localized(kLeagueEnded));
            SendEmpty(kClubLeagueEndRequest);
        }
        break;
    case 17:
    case 18:
    case 19:
    case 20:
        // In a match the new values are not read at all; a flag marks the club data as out of
        // date. OnClubInfoUpdate clears it when it stores a whole club.
        if (inMatch) {
            model.m_clubDataChanged = true;
            break;
        }
        if (sub == 17) {
            const std::uint32_t v = in.ReadU32();
            if (model.HasClub())
                SetSetting(v);
        } else if (sub == 18) {
            const std::uint32_t a = in.ReadU32(), b = in.ReadU32(), c = in.ReadU32();
            SetMarks(a, b, c);
            model.PublishClubEmblem();
        } else if (sub == 19) {
            SetIntroduction(in.ReadString());
        } else {
            SetNotice(in.ReadString());
        }
        break;
    case 23:
        ClubRoomMessage(in);
        break;
    default:
        break;
    }
}

} // namespace

void IClubMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
// Goes through the virtual ShowMessage, so an interface that overrides that one redirects this
// text as well.
void IClubMessageUi::Tell(const std::u16string& text) { ShowMessage(text); }
bool IClubMessageUi::Ask(const std::u16string& text) { return ShowMessageBox(text, 3); }
SYSTEMTIME IClubMessageUi::ServerClock() { return ServerTime(); }
std::uint32_t IClubMessageUi::CurrentChannel() { return CMyInfo::GetInstance()->m_channel.id; }
std::u16string IClubMessageUi::TourStageName(std::int32_t areaId)
{
    const COBPermanentData* data = GetPermanentData();
    const OBClubLeagueTour* tour = data ? data->FindClubLeagueTour(areaId) : nullptr;
    // An empty name stands for both cases: the permanent data is not loaded, or it has no such
    // area.
    return tour ? ToU16String(tour->name) : std::u16string();
}

// Writes the join request field by field. The order and widths are the wire format, and the body
// test decodes them again.
CSendPacket BuildTourRoomJoin(const SClubLeagueTourRoom& room, std::uint32_t localIPv4, const std::u16string& password,
                              std::uint32_t teamValue1, std::uint32_t teamValue2)
{
    CSendPacket out(kTourRoomJoinMessage);
    out.WriteU32(0);
    for (int i = 0; i < 4; ++i)
        out.WriteU8(0);
    out.WriteU8(77);
    out.WriteU32(localIPv4);
    // Cut to 16 bits: 812 goes out as it is, but 65636 would become 100.
    out.WriteU16(static_cast<std::uint16_t>(room.number));
    out.WriteString(password.data(), password.size());
    out.WriteU8(0);
    out.WriteU32(8);
    out.WriteU32(teamValue1);
    out.WriteU32(teamValue2);
    return out;
}

CSendPacket TourRoomJoinRequest(const SClubLeagueTourRoom& room, std::uint32_t localIPv4, const std::u16string& password)
{
    // Both stay 0 unless the game context fills them in. The later value is written before the
    // earlier one.
    std::uint32_t later = 0, earlier = 0;
    CGameContext::GetInstance()->OwnTeamJoinValues(later, earlier);
    // An empty password means that the user typed none, and the automatic rooms' password takes
    // its place.
    return BuildTourRoomJoin(room, localIPv4, password.empty() ? ScreenSettings().autoRoomPassword : password, later,
                             earlier);
}

void IClubMessageUi::JoinTourRoom(const SClubLeagueTourRoom& room, const std::u16string& password)
{
    // Neither password goes to the log.
    LogInfo("[CClubManager_Client] joining league tour room %u", room.number);
    SendRequest(CPaneMan::PublishedRoot(), TourRoomJoinRequest(room, static_cast<std::uint32_t>(GetLocalIPv4()), password),
                kTourRoomJoinReply, kTourRoomJoinTimeoutMs);
}

void IClubMessageUi::MoveToTourRoom(const SClubLeagueTourRoom& room, const std::u16string& password)
{
    // The re-login on the room's channel enters it (with the automatic
    // rooms' password: a typed one does not travel with the move).
    (void)password;
    // Stored before the migration is set up, so the invitation is in place when the new login
    // looks for it.
    MoveRooms().invitation = {true, room.number, static_cast<std::uint16_t>(room.open)};
    LogInfo("[CClubManager_Client] moving to channel %u for league tour room %u", room.server, room.number);
    CChannelMigration::GetInstance()->SetReturnTarget(nullptr, static_cast<std::int16_t>(room.server), OwnUserNumber(),
                                                      1, 0);
}
void IClubMessageUi::ShowModelessMessage(const std::u16string& text) { ShowModelessMessageBox(text); }
SYSTEMTIME IClubMessageUi::ServerTime()
{
    SYSTEMTIME t {};
    return GetServerTime(t);
}
// Updates both holders of the time, the last stamp and the clock thread, so that they do not drift
// apart.
void IClubMessageUi::SetServerTime(const SYSTEMTIME& time)
{
    LastServerTimeStamp() = time;
    CServerTimeThread::GetInstance()->SetTime(time);
}
// The leading :: picks the free function. Without it the method would call itself without end; the
// same holds for RefreshMainBar.
void IClubMessageUi::SwitchToClub() { ::SwitchToClub(); }
void IClubMessageUi::RefreshAllPanes()
{
    if (CPane* root = CPaneMan::PublishedRoot())
        root->UpdateAll();
}
void IClubMessageUi::RefreshMainBar() { ::RefreshMainBar(); }
void IClubMessageUi::RefreshClubScreen()
{
    // The club screen, or the league play screen whose information pane
    // shows the club's emblem (the whole screen: the pane lies in it).
    CPane* screen = GetMainScreen();
    // Other main screens are left as they are, and a missing screen is no error.
    if (screen && (IsMainScreenOf(EMainScreen::Club, screen) || IsMainScreenOf(EMainScreen::LeaguePlay, screen)))
        screen->UpdateAll();
}
void IClubMessageUi::RefreshTourPanes()
{
    RefreshClubScreen();
    CPane* root = CPaneMan::PublishedRoot();
    CPane* found = root ? root->FindPaneOfClass(EPaneClass::ResultClubLeagueTour, false) : nullptr;
    // The cast of a null pane gives null. A pane that was found but has no IUpdatedMark is still
    // refreshed below, just not marked.
    auto* tour = dynamic_cast<IUpdatedMark*>(found);
    if (found) {
        // Marked before UpdateAll, so the refresh already sees the mark.
        if (tour)
            tour->MarkUpdated();
        found->UpdateAll();
    }
    LogInfo("[OnClubLeagueTourRooms] tour result pane %s", found ? "marked and refreshed" : "absent");
}
bool IClubMessageUi::CloseFindMatchDialog() { return ScreenServices().EndClubLeagueWait(); }
void IClubMessageUi::StoreFreeData(const FreeData& data) { CMyInfo::GetInstance()->SetFreeData(data); }

// Null restores the default. The pointer is not owned: a caller whose object is about to go must
// replace it first.
void SetClubMessageUi(IClubMessageUi* ui)
{
    g_ui = ui ? ui : &g_defaultUi;
    // Published() is asked instead of GetInstance() because there may be no model yet; Model()
    // sets the host later in that case.
    if (CClubManager_Client* m = CClubManager_Client::Published())
        m->SetHost(g_ui);
}

// Builds the markup of one chat line. Name and text come from other users, so both are escaped
// before they go into a tag.
std::u16string FormatClubChatLine(std::uint32_t accountId, std::uint32_t characterId, const std::u16string& name,
                                  const std::u16string& text, std::uint32_t itemCode)
{
    const std::u16string colour = ToU16String(ColorToNameW(kClubChatColor));
    const std::u16string safeName = EscapeMarkupText(name);
    // The text is escaped before the font tag goes around it; escaping the finished string would
    // turn the tag itself into visible text. The item code decides whether the colour applies to
    // the letters or to the background.
    const std::u16string coloured = Format(itemCode == kClubChatBackgroundItem ? kChatBackground : kChatPlain, "ss",
                                           colour.c_str(), EscapeMarkupText(text).c_str());
    return Format(kChatLine, "iisss", static_cast<int>(accountId), static_cast<int>(characterId), safeName.c_str(),
                  safeName.c_str(), coloured.c_str());
}

// Picks the box text for an invitation result. The name is needed for 1, -7 and -8 and is escaped,
// since the texts are markup. An unknown result gives an empty string.
std::u16string ClubInviteResultText(std::int32_t result, const std::u16string& name)
{
    const std::u16string safe = EscapeMarkupText(name);
    switch (result) {
    case 1:
        return Format(kInvited, "s", safe.c_str());
    case 0:
        return Localized(kDbError);
    case -1:
    case -5:
        return Localized(kJoinError);
    case -2:
        return Localized(kAlreadyInClub);
    case -3:
        return Format(kInviteAfterDays, "i", CClubManager_Client::kRejoinDays);
    case -4:
        return Format(kClubFull, "i", CClubManager_Client::kMaxMembers);
    case -6:
        return Localized(kTooManyApplicants);
    case -7:
        return Format(kInGame, "s", safe.c_str());
    case -8:
        return Format(kNoSuchManager, "s", safe.c_str());
    case -9:
        return Localized(kAlreadyApplying);
    case -10:
        return Localized(kNoRight);
    case -11:
        return Localized(kNoSuchClub);
    default:
        return {};
    }
}

// Words the results for the applicant himself. The invitation's codes -7 to -11 have no text here,
// and neither has 1, which JoinResult handles before it calls this.
std::u16string ClubJoinResultText(std::int32_t result)
{
    switch (result) {
    case 0:
        return Localized(kError);
    case -1:
    case -5:
        return Localized(kJoinError);
    case -2:
        return Localized(kHasClub);
    case -3:
        return Format(kApplyAfterDays, "i", CClubManager_Client::kRejoinDays);
    case -4:
        return Format(kClubFull, "i", CClubManager_Client::kMaxMembers);
    case -6:
        return Localized(kTooManyApplicants);
    default:
        // As with the invitation results: a result the client does not know
        // shows an empty box.
        return {};
    }
}

int OnClubChat(CInPacket& in)
{
    CClubManager_Client& model = Model();
    // With the feature or the chat switched off the message is dropped unread.
    if (!g_ui->IsFeatureOn(CClubManager_Client::kChatFeature) || !model.IsChatOn())
        return 0;
    SChatMsg line;
    line.Read(in);
    model.AddChatLine(FormatClubChatLine(line.usn, line.csn, ToU16String(line.nickname), ToU16String(line.text), line.itemCode));
    return 0;
}

int OnClubServerConnect(CInPacket& in)
{
    const std::uint32_t result = in.ReadU32();
    // With this feature on, neither the switch to the club screen nor the error box happens. The
    // result is read all the same.
    if (g_ui->IsFeatureOn(kClubServerFeature))
        return 0;
    if (result != 0)
        g_ui->SwitchToClub();
    else
        g_ui->ShowMessage(Localized(kCannotConnect));
    return 0;
}

int OnClubList(CInPacket& in)
{
    const std::uint32_t kind = in.ReadU32();
    const std::uint32_t value = in.ReadU32();
    // The smallest club record counts 36 + 8 + 16 = 60 bytes. The vector below is sized from n, so
    // n has to be bounded first.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 * 9 + 2 * 4 + 16);
    std::vector<SClubInfo> clubs(n);
    for (SClubInfo& c : clubs)
        ReadClubInfo(in, c);
    Model().SetClubList(kind, value, clubs);
    return 0;
}

int OnClubMemberList(CInPacket& in)
{
    const std::uint32_t clubId = in.ReadU32();
    const std::uint32_t removed = in.ReadU32();
    const std::uint32_t n = in.ReadBoundedCount(4, kMemberMinBytes);
    const std::vector<SClubMemberInfo> members = ReadMembers(in, n);
    CClubManager_Client& model = Model();
    // The list of the user's own club replaces the stored members. For another club the removed
    // flag decides between dropping it and counting its members anew.
    if (model.HasClub() && clubId == model.MyClubId())
        model.SetMyMembers(members);
    else if (removed)
        model.DropClub(clubId);
    else
        model.RecountClub(clubId, members);
    return 0;
}

int OnClubMemberUpdate(CInPacket& in)
{
    SClubMemberInfo member;
    ReadMemberInfo(in, member);
    Model().AddOrReplaceMember(member);
    return 0;
}

int OnMyClubInfo(CInPacket& in)
{
    const ZXStringW error = in.ReadString();
    const std::uint32_t clubId = in.ReadU32();
    // After an error no member list is read, and the model keeps its state.
    if (!error.IsEmpty())
        return 0;
    const std::uint32_t n = in.ReadBoundedCount(4, kMemberMinBytes);
    const std::vector<SClubMemberInfo> members = ReadMembers(in, n);
    SClubRoomInfo room;
    // The last read: up to here the model is untouched, so a cut message cannot leave it half
    // filled.
    ReadClubRoom(in, room);
    CClubManager_Client& model = Model();
    // The request's state first; the list then holds the own record.
    model.SetMyClubId(clubId);
    model.SetMyGrade(0, true);
    model.SetMyState(0, true);
    model.SetMyMembers(members);
    model.StoreClubRoom(room);
    SendEmpty(kClubEnteredRequest);
    return 0;
}

int OnClubLeaveResult(CInPacket& in)
{
    // On success the club is forgotten; an error text is neither shown nor logged.
    if (in.ReadString().IsEmpty()) {
        Model().ForgetMyClub(false);
        g_ui->RefreshMainBar();
    }
    return 0;
}

int OnClubIntroChanged(CInPacket& in)
{
    // The order of the test matters: the first string is the error, and the second ReadString
    // takes the new text only if that was empty and there is a club.
    if (in.ReadString().IsEmpty() && Model().HasClub())
        SetIntroduction(in.ReadString());
    return 0;
}

int OnClubMarkChanged(CInPacket& in)
{
    if (!in.ReadString().IsEmpty())
        return 0;
    if (Model().HasClub()) {
        // One declaration with three initialisers, evaluated from left to right, so the reads keep
        // the wire order.
        const std::uint32_t a = in.ReadU32(), b = in.ReadU32(), c = in.ReadU32();
        SetMarks(a, b, c);
    }
    Model().PublishClubEmblem();
    return 0;
}

int OnClubSettingChanged(CInPacket& in)
{
    if (in.ReadString().IsEmpty() && Model().HasClub())
        SetSetting(in.ReadU32());
    return 0;
}

int OnClubNoticeChanged(CInPacket& in)
{
    const ZXStringW error = in.ReadString();
    if (!error.IsEmpty()) {
        g_ui->ShowMessage(ToU16String(error));
        return 0;
    }
    // Without a club the new notice stays unread, but the box below still appears.
    if (Model().HasClub())
        SetNotice(in.ReadString());
    g_ui->ShowMessage(Localized(kNoticeChanged));
    return 0;
}

int OnClubInviteResult(CInPacket& in)
{
    // The results are signed but travel as u32: 0xFFFFFFFE is -2, the code for a manager who
    // already has a club.
    const std::int32_t result = static_cast<std::int32_t>(in.ReadU32());
    const std::u16string name = ToU16String(in.ReadString());
    const std::u16string text = ClubInviteResultText(result, name);
    // A success shows its text in a modeless box, while failures use the ordinary one.
    if (result == 1)
        g_ui->ShowModelessMessage(text);
    else
        g_ui->ShowMessage(text);
    return 0;
}

int OnClubNotify(CInPacket& in)
{
    Notify(in, false);
    return 0;
}

int OnClubNotifyInMatch(CInPacket& in)
{
    Notify(in, true);
    return 0;
}

int OnClubMessage(CInPacket& in)
{
    const ZXStringW text = in.ReadString();
    if (!text.IsEmpty())
        g_ui->ShowMessage(ToU16String(text));
    g_ui->RefreshMainBar();
    return 0;
}

// Answers the deletion of a comment and of a reply alike; both ids are bound to it. An empty text
// means that it worked.
int OnClubCommentDeleted(CInPacket& in)
{
    const ZXStringW text = in.ReadString();
    g_ui->ShowMessage(text.IsEmpty() ? Localized(kDeleted) : ToU16String(text));
    return 0;
}

int OnClubInfoUpdate(CInPacket& in)
{
    SClubInfo club;
    ReadClubInfo(in, club);
    CClubManager_Client& model = Model();
    // The message brings the whole club, which makes up for changes that were skipped during a
    // match.
    model.m_clubDataChanged = false;
    // The own id is set before the club is stored and the emblem published, so both see the new
    // club as the user's own.
    model.SetMyClubId(club.clubId);
    model.StoreClub(club);
    model.PublishClubEmblem();
    return 0;
}

int OnClubJoinAnswer(CInPacket& in)
{
    const std::uint32_t grade = in.ReadU32();
    const std::uint32_t result = in.ReadU32();
    std::u16string name = ToU16String(in.ReadString());
    // A space keeps the name's place in the sentence filled.
    if (name.empty())
        name = u" ";
    const std::u16string safe = EscapeMarkupText(name);
    CClubManager_Client& model = Model();
    // 1 joins the club with the given grade, 3 is a refusal that clears the pending club. Any
    // other result only refreshes the main bar.
    if (result == 1) {
        g_ui->ShowMessage(Format(kJoinedClubNamed, "s", safe.c_str()));
        model.ConfirmJoin(Me(), grade);
    } else if (result == 3) {
        g_ui->ShowMessage(Format(kJoinRefused, "s", safe.c_str()));
        model.ForgetMyClub(false);
    }
    g_ui->RefreshMainBar();
    return 0;
}

int OnClubDissolved(CInPacket&)
{
    CClubManager_Client& model = Model();
    // Read before Reset clears it. Grades 1 to 4 get the text for members; any other grade gets
    // the one for an applicant.
    const std::int32_t grade = model.MyGrade();
    LogInfo("[OnClubDissolved] club %u dissolved", static_cast<unsigned>(model.MyClubId()));
    g_ui->ShowMessage(Localized(grade >= 1 && grade <= 4 ? kDissolved : kApplicationDissolved));
    model.Reset(false, false);
    return 0;
}

int OnClubExpelled(CInPacket&)
{
    g_ui->ShowMessage(Localized(kExpelled));
    Model().ForgetMyClub(false);
    g_ui->RefreshMainBar();
    return 0;
}

int OnClubLeagueRecord(CInPacket& in)
{
    const SYSTEMTIME now = ReadSystemTime(in);
    g_ui->SetServerTime(now);
    SClubLeague league;
    ReadClubLeague(in, league);
    CClubManager_Client& model = Model();
    // A record of another club is dropped, though its time stamp has already been taken over. Slot
    // 0 holds the current league; OnClubLeagueRecordUpdate fills slot 1.
    if (league.ClubId() == model.MyClubId())
        model.League(0) = league;
    return 0;
}

int OnClubLeagueOpened(CInPacket& in)
{
    const ZXStringW error = in.ReadString();
    const std::uint32_t value = in.ReadU32();
    LogInfo("[OnClubLeagueOpened] league %u: %s", value, error.IsEmpty() ? "opened" : "refused");
    if (!error.IsEmpty()) {
        g_ui->ShowMessage(ToU16String(error));
        return 0;
    }
    g_ui->ShowMessage(Localized(kLeagueOpened));
    FreeData data;
    data.id = kClubLeagueFreeData;
    data.m_nArg1 = static_cast<std::int32_t>(Model().MyClubId());
    // Stores the league's number beside the club's id, and the record goes to the server too.
    data.arg2 = static_cast<std::int32_t>(value);
    data.arg3 = 0;
    StoreAndSendFreeData(data);
    return 0;
}

int OnClubLeagueEntry(CInPacket& in)
{
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    // The pair chooses the layout of the rest. 1, 1 is an entry: one number to skip, then the fee,
    // so 1, 1, x, 500 reports 500 LP taken. 1, 0 is a cancellation, whose refund follows only
    // behind a further 1. A first value of 0 brings an error text.
    if (a == 1 && b == 1) {
        in.ReadU32();
        const std::int32_t lp = static_cast<std::int32_t>(in.ReadU32());
        g_ui->ShowMessage(Format(kLeagueEntered, "i", lp));
    } else if (a == 1 && b == 0) {
        if (in.ReadU32() == 1) {
            const std::int32_t lp = static_cast<std::int32_t>(in.ReadU32());
            g_ui->ShowMessage(Format(kLeagueCancelled, "i", lp));
        }
    } else if (a == 0) {
        const ZXStringW text = in.ReadString();
        if (!text.IsEmpty())
            g_ui->ShowMessage(ToU16String(text));
    }
    return 0;
}

int OnClubLeagueMatch(CInPacket& in)
{
    const std::int32_t stage = static_cast<std::int32_t>(in.ReadU32());
    in.ReadU32();
    const std::uint32_t value1 = in.ReadU32();
    const std::uint32_t value2 = in.ReadU32();
    // Only the current league's serial is checked: the model holds no
    // other club's league as its current one.
    SClubLeague& league = Model().League(0);
    if (league.Stage() != stage)
        return 0;
    // Null when the user has no entry in this league; the result is then dropped. The date comes
    // from the interface's local time, not from the message.
    if (SClubLeagueRecord* mine = league.entries.Lookup(static_cast<int>(Me()))) {
        mine->values[2] = value1;
        mine->values[12] = value2;
        mine->date = g_ui->LocalTime();
    }
    return 0;
}

int OnClubLeagueScores(CInPacket& in)
{
    const std::uint32_t clear = in.ReadU32();
    const std::uint32_t n = in.ReadBoundedCount(4, 8);
    auto& scores = Model().Scores();
    // Clearing makes the message a full list. Otherwise its entries are merged in, and a key that
    // is already there gets the new score.
    if (clear)
        scores.RemoveAll();
    for (std::uint32_t i = 0; i < n; ++i) {
        // Read in a statement of its own: as two arguments of one call, key and score could be
        // read in either order.
        const std::uint32_t key = in.ReadU32();
        scores.SetAt(key, in.ReadU32());
    }
    return 0;
}

int OnClubLeagueRecordUpdate(CInPacket& in)
{
    SClubLeague league;
    ReadClubLeague(in, league);
    CClubManager_Client& model = Model();
    if (league.ClubId() == model.MyClubId())
        model.League(1) = league;
    return 0;
}

int OnClubChatState(CInPacket& in)
{
    Model().SetChatOn(in.ReadU32());
    g_ui->RefreshAllPanes();
    return 0;
}

int OnMyClubTourRoomList(CInPacket& in)
{
    // 20 + 1 + 4 = 25 bytes is the room size used to bound the count. The rooms go into a local
    // list first, so a cut message leaves the old list in place.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 * 5 + 1 + 2 * 2);
    ZList<SClubLeagueTourRoom> rooms;
    for (std::uint32_t i = 0; i < n; ++i)
        ReadMessage324Record(in, *rooms.AddTailNew());
    // The my-club tour room list, offered the message next, pages through
    // the model's rooms three to a page.
    Model().Room().tourRooms = rooms;
    LogInfo("[OnMyClubTourRoomList] %d rooms", int(n));
    return 0;
}

int OnClubLeagueTourRooms(CInPacket& in) { return ClubRoomMessage(in); }

int OnClubMemberStates(CInPacket& in)
{
    const std::int32_t k = static_cast<std::int32_t>(in.ReadU32());
    if (k <= 0)
        return 0;
    // n counts the integers that follow, two a member. Every pair is read
    // before any is applied: a cut body throws the reader's error with the
    // model unchanged.
    const std::uint32_t pairs = (static_cast<std::uint32_t>(k) + 1) / 2;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> states;
    for (std::uint32_t i = 0; i < pairs; ++i) {
        const std::uint32_t user = in.ReadU32();
        states.emplace_back(user, in.ReadU32());
    }
    CClubManager_Client& model = Model();
    for (const auto& s : states)
        model.SetMemberDazuri(s.first, s.second);
    return 0;
}

// Fills the dispatch tables of the socket. Rows marked inMatch get the same handler in both; the
// others have none from here during a match.
void RegisterClubMessageHandlers(CClientSocket& socket)
{
    const struct
    {
        std::uint16_t id;
        int (*handler)(CInPacket&);
        bool inMatch;
    } rows[] = {
        {kClubChatMessage, OnClubChat, true},
        {kClubServerConnectMessage, OnClubServerConnect, false},
        {kClubListMessage, OnClubList, false},
        {kClubMemberListMessage, OnClubMemberList, true},
        {kClubMemberUpdateMessage, OnClubMemberUpdate, true},
        {kMyClubInfoMessage, OnMyClubInfo, false},
        {kClubLeaveResultMessage, OnClubLeaveResult, false},
        {kClubIntroChangedMessage, OnClubIntroChanged, false},
        {kClubMarkChangedMessage, OnClubMarkChanged, false},
        {kClubSettingChangedMessage, OnClubSettingChanged, false},
        {kClubNoticeChangedMessage, OnClubNoticeChanged, false},
        {kClubInviteResultMessage, OnClubInviteResult, false},
        {kClubNotifyMessage, OnClubNotify, false},
        {kClubMessageMessage, OnClubMessage, false},
        {kClubCommentDeletedMessage, OnClubCommentDeleted, false},
        {kClubReplyDeletedMessage, OnClubCommentDeleted, false},
        {kClubInfoUpdateMessage, OnClubInfoUpdate, false},
        {kClubJoinAnswerMessage, OnClubJoinAnswer, false},
        {kClubDissolvedMessage, OnClubDissolved, false},
        {kClubExpelledMessage, OnClubExpelled, false},
        {kClubLeagueRecordMessage, OnClubLeagueRecord, true},
        {kClubLeagueOpenedMessage, OnClubLeagueOpened, false},
        {kClubLeagueEntryMessage, OnClubLeagueEntry, false},
        {kClubLeagueMatchMessage, OnClubLeagueMatch, false},
        {kClubLeagueScoresMessage, OnClubLeagueScores, false},
        {kClubLeagueRecordUpdateMessage, OnClubLeagueRecordUpdate, true},
        {kClubChatStateMessage, OnClubChatState, true},
        {kMyClubTourRoomListMessage, OnMyClubTourRoomList, false},
        {kClubLeagueTourRoomsMessage, OnClubLeagueTourRooms, false},
        {kClubMemberStatesMessage, OnClubMemberStates, false},
    };
    for (const auto& r : rows) {
        socket.SetHandler(r.id, r.handler);
        if (r.inMatch)
            socket.SetMatchHandler(r.id, r.handler);
    }
    // A handler receives nothing but the packet, so the match flag cannot be passed to it. That is
    // why the notification has a second entry and its row above is not marked inMatch.
    socket.SetMatchHandler(kClubNotifyMessage, OnClubNotifyInMatch);
}
