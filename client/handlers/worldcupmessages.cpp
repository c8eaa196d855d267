// World Cup, World Tour and tournament messages.
#include "client/handlers/worldcupmessages.h"

#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/servertime.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/handlerrecords.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/features.h"
#include "client/net/channelmigration.h"
#include "client/net/clientsocket.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/bridge/gamecontext.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/screensettings.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr char16_t kStageReached[] = u"<font color='blue'>%s</font> 진출에<font color='red'> 성공</font> 하였습니다.";
constexpr char16_t kNoWorldTourServer[] = u"월드투어 서버에 연결 할 수 없습니다.";
constexpr char16_t kDailySettlement[] = u"일일 정산 중입니다.";
constexpr char16_t kRecordSettlement[] =
    u"현재 기록을 정산하고 있습니다.\n기록 정산 중에는 월드투어를 이용하실 수 없습니다.";

// The victory dialog's modes and stages.
constexpr int kVictoryModeCup = 2;
constexpr int kVictoryStageFinal = 4;
constexpr int kVictoryStagePvp = 3;
// The room kind of a world-cup PvP room, and the room values the creation
// sends without a current room record.
constexpr std::uint8_t kPvpRoomKind = 2;
constexpr std::uint32_t kNoRecordSecond = 78;
constexpr std::uint32_t kPvpRoomType = 8;
constexpr std::uint8_t kOption3 = 255;

IWorldCupUi g_defaultUi;
IWorldCupUi* g_ui = &g_defaultUi;

std::u16string Plain(const ZXStringW& s) { return std::u16string(s.c_str() ? s.c_str() : u"", s.GetLength()); }

// u32 n, then n {u32 item, u32 count} pairs, flattened.
std::vector<std::int64_t> ReadRewards(CInPacket& in)
{
    const std::uint32_t n = in.ReadU32();
    std::vector<std::int64_t> out;
    for (std::uint32_t i = 0; i < n; ++i) {
        out.push_back(in.ReadU32());
        out.push_back(in.ReadU32());
    }
    return out;
}

void VictoryDialog(int mode, std::int64_t stage, bool won, std::vector<std::int64_t> rewards)
{
    std::vector<std::int64_t> v = {mode, stage, won ? 1 : 0};
    v.insert(v.end(), rewards.begin(), rewards.end());
    g_ui->Do({"CWorldCupVictoryDlg", v, {}});
}

void SetupPvpContext(std::uint32_t value, int side)
{
    CGameContext::GetInstance()->Reset();
    g_ui->Do({"CGameContext::SetupWorldCupPvp", {value, side}, {}});
}

// The room fields of messages 196 and 199 into the pending match room;
// returns the creator and (196) the PvP value read.
struct SRoomFields
{
    std::uint32_t creator = 0;
    std::uint32_t pvpValue = 0;
};
SRoomFields ReadRoomFields(CInPacket& in, bool match)
{
    SPendingMatchRoom& m = MoveRooms().match;
    SRoomFields f;
    f.creator = in.ReadU32();
    m.room = in.ReadU32();
    m.options[0] = in.ReadU8();
    m.options[1] = in.ReadU8();
    m.options[2] = kOption3;
    m.flag = in.ReadU8() ? 1 : 0;
    m.values[0] = in.ReadU32();
    m.values[1] = in.ReadU32();
    m.furtherOption = in.ReadU8();
    if (match) {
        in.ReadU16();
        f.pvpValue = in.ReadU32();
    } else {
        in.ReadU32();
    }
    m.value = kPvpRoomType;
    m.localUser = g_ui->LocalUserNumber();
    m.pending = true;
    return f;
}

// The creator creates the room (only while the lobby waits for a match);
// anyone else moves to the creator's server, whose re-login sends the room.
void CreateOrJoinRoom(const SRoomFields& f, std::uint32_t pvpValue)
{
    SPendingMatchRoom& m = MoveRooms().match;
    const std::uint32_t me = g_ui->LocalUserNumber();
    if (f.creator != me) {
        // Leaving the room moves back to the channel left (the rooms' leave).
        const auto [channel, index] = g_ui->CurrentChannel();
        RecordChannelLeft(channel, index);
        g_ui->MoveToServerOf(f.creator, me);
        return;
    }
    if (!WorldCupPvpState().waiting)
        return;
    CSendPacket p(kRoomCreateRequest);
    const auto record = g_ui->CurrentRoomRecord();
    WriteMatchRoomRequest(p, m, g_ui->LocalIPv4(), ScreenSettings().autoRoomPassword, kPvpRoomType,
                          record ? record->first : pvpValue, record ? record->second : kNoRecordSecond);
    g_ui->Send(p);
    m.pending = false;
}

void AskMainBarRefresh() { g_ui->Do({"CMainBar::Refresh", {}, {}}); }

} // namespace

SWorldCupPvpState& WorldCupPvpState()
{
    static SWorldCupPvpState state;
    return state;
}

SWorldCupModeFlags& WorldCupModeFlags()
{
    static SWorldCupModeFlags flags;
    return flags;
}

namespace {
// The popups that screens built apart open for the default Do, by name.
std::map<std::string, std::function<void(SDialogRequest const&)>>& WorldCupOpeners()
{
    static std::map<std::string, std::function<void(SDialogRequest const&)>> openers;
    return openers;
}
} // namespace

void IWorldCupUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void IWorldCupUi::Send(const CSendPacket& packet) { CClientSocket::GetInstance()->SendPacket(packet); }
bool IWorldCupUi::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
std::uint32_t IWorldCupUi::LocalUserNumber() { return CClientSocket::GetInstance()->GetUserSerial(); }
std::uint32_t IWorldCupUi::LocalIPv4() { return static_cast<std::uint32_t>(GetLocalIPv4()); }
std::optional<std::pair<std::uint32_t, std::uint32_t>> IWorldCupUi::CurrentRoomRecord() { return std::nullopt; }
void IWorldCupUi::MoveToServerOf(std::uint32_t target, std::uint32_t returnValue)
{
    CChannelMigration::GetInstance()->SetReturnTarget(GetMainScreen(), 0, target, returnValue, 0);
}
std::pair<std::uint32_t, std::uint32_t> IWorldCupUi::CurrentChannel()
{
    const CMyInfo& me = *CMyInfo::GetInstance();
    return {me.m_channel.id, me.m_channel.index};
}
SYSTEMTIME IWorldCupUi::ServerTime()
{
    SYSTEMTIME t {};
    return GetServerTime(t);
}
void IWorldCupUi::Do(const SDialogRequest& request)
{
    if (request.name == "SwitchToWorldTourPreSeason")
        SwitchToWorldTourPreSeason();
    else if (request.name == "SwitchToWorldTourLobby")
        SwitchToWorldTourLobby();
    else if (request.name == "SwitchToWorldCupPVPRoom")
        SwitchToWorldCupPVPRoom();
    else if (request.name == "CMainBar::Refresh")
        RefreshMainBar();
    else if (auto it = WorldCupOpeners().find(request.name); it != WorldCupOpeners().end())
        it->second(request);
    else
        LogInfo("[worldcup] %s with %zu values", request.name.c_str(), request.values.size());
}
void RegisterWorldCupOpener(std::string const& name, std::function<void(SDialogRequest const&)> open)
{
    WorldCupOpeners()[name] = std::move(open);
}
namespace {
std::map<std::string, std::function<int(SDialogRequest const&)>>& WorldCupModals()
{
    static std::map<std::string, std::function<int(SDialogRequest const&)>> runners;
    return runners;
}
} // namespace
void RegisterWorldCupModal(std::string const& name, std::function<int(SDialogRequest const&)> run)
{
    WorldCupModals()[name] = std::move(run);
}
int IWorldCupUi::RunModal(const SDialogRequest& request)
{
    if (auto it = WorldCupModals().find(request.name); it != WorldCupModals().end())
        return it->second(request);
    LogInfo("[worldcup] modal %s with %zu values", request.name.c_str(), request.values.size());
    return 0;
}

void SetWorldCupUi(IWorldCupUi* ui) { g_ui = ui ? ui : &g_defaultUi; }

int OnUltimateMatchResult(CInPacket& in)
{
    g_ui->Do({"CUltimateMatchResultPane", {in.ReadU32()}, {}});
    return 0;
}

int OnWorldCupPvpMatch(CInPacket& in)
{
    SWorldCupPvpState& pvp = WorldCupPvpState();
    const bool pvpRoom = CGameContext::GetInstance()->roomKind == kPvpRoomKind;
    std::uint32_t value = pvpRoom ? pvp.receivedValue : pvp.lobbyValue;
    SetupPvpContext(value, 1);
    if (!in.ReadU8()) {
        pvp.waiting = false;
        AskMainBarRefresh();
        return 0;
    }
    const SRoomFields f = ReadRoomFields(in, true);
    value = f.pvpValue;
    CreateOrJoinRoom(f, value);
    return 0;
}

int OnWorldCupPvpInvite(CInPacket& in)
{
    const std::uint8_t ok = in.ReadU8();
    const std::uint32_t inviter = in.ReadU32();
    if (!ok)
        return 0;
    const std::uint32_t value = WorldCupPvpState().receivedValue;
    const int answer = g_ui->RunModal({"CWorldCupPVPInviteDlg", {kInviteKindInvited, 0, value}, {}});
    if (answer != kInviteAccept && answer != kInviteDecline)
        return 0;
    const bool accepted = answer == kInviteAccept;
    CSendPacket p(kPvpInviteAnswerRequest);
    p.WriteU8(accepted ? 1 : 0);
    p.WriteU32(inviter);
    g_ui->Send(p);
    if (accepted)
        g_ui->RunModal({"CWorldCupPVPInviteDlg", {kInviteKindWaiting, 0, value}, {}});
    return 0;
}

int OnWorldCupPvpInviteAccepted(CInPacket& in)
{
    SWorldCupPvpState& pvp = WorldCupPvpState();
    const std::uint32_t value = pvp.receivedValue;
    SetupPvpContext(value, 2);
    switch (in.ReadU8()) {
    case 1: {
        const SRoomFields f = ReadRoomFields(in, false);
        CreateOrJoinRoom(f, value);
        break;
    }
    case 2:
        AskMainBarRefresh();
        g_ui->Do({"CloseWorldCupPVPInviteDlgs", {}, {}});
        g_ui->RunModal({"CWorldCupPVPInviteDlg", {kInviteKindRefused, 0, value}, {}});
        g_ui->Do({"SendPvpInviteAnswer", {2, value}, {}});
        break;
    case 0:
        pvp.waiting = false;
        AskMainBarRefresh();
        break;
    default:
        break;
    }
    return 0;
}

int OnWorldCupData(CInPacket& in)
{
    CWorldCupRewardInfo* reward = CWorldCupRewardInfo::GetInstance();
    ReadWorldCupStatus(in, *reward);
    CWorldCupTeamData* teams = CWorldCupTeamData::GetInstance();
    teams->m_reward = reward;
    ReadWorldCupPveSeason(*teams, in);
    RestoreWorldcupPveSeason(*teams, g_ui->LocalUserNumber());
    teams->BuildWorldCupPveGroupTable(reward->m_status.pveRound);
    OBWorldCupPVPHistory::ReadList(in, CWorldCupPVPHistories::GetInstance()->m_list);
    return 0;
}

int OnWorldCupResult(CInPacket& in)
{
    switch (in.ReadU32()) {
    case 0:
        VictoryDialog(kVictoryModeCup, kVictoryStageFinal, true, ReadRewards(in));
        break;
    case 1:
        VictoryDialog(kVictoryModeCup, kVictoryStageFinal, false, {});
        break;
    case 2: {
        const std::int32_t stage = static_cast<std::int32_t>(in.ReadU32());
        std::u16string text;
        FormatTranslated(text, kStageReached, "s", CupRoundName(stage).c_str());
        g_ui->ShowMessage(text);
        break;
    }
    case 3: {
        // The stage before the one the message names, in 64 bits: the
        // message's value may be int's least.
        const std::int32_t stage = static_cast<std::int32_t>(in.ReadU32());
        VictoryDialog(kVictoryModeCup, std::int64_t {stage} - 1, false, {});
        break;
    }
    default:
        break;
    }
    return 0;
}

int OnWorldCupPvpResult(CInPacket& in)
{
    const bool won = in.ReadU8() != 0;
    const bool skip = in.ReadU8() != 0;
    const std::uint16_t stage = in.ReadU16();
    in.ReadU16();
    ReadWorldCupStatus(in, *CWorldCupRewardInfo::GetInstance());
    OBWorldCupPVPHistory::ReadList(in, CWorldCupPVPHistories::GetInstance()->m_list);
    const int mode = CGameContext::GetInstance()->IsWorldCupPVPRoom() ? 0 : 1;
    if (won)
        VictoryDialog(mode, kVictoryStagePvp, true, ReadRewards(in));
    else if (!skip)
        VictoryDialog(mode, stage, false, {});
    return 0;
}

int OnWorldCupLevelUpReward(CInPacket& in)
{
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    g_ui->Do({"CWorldCupLvUpRewardDlg", {a, b}, {}});
    return 0;
}

int OnSuperTournamentState(CInPacket& in)
{
    const std::uint8_t state = in.ReadU8();
    const std::uint8_t value = in.ReadU8();
    OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
    if (state == 0) {
        if (h->GetLatestValue() >= 3)
            g_ui->Do({"CSuperTournamentFinalWinnerPopup", {}, {}});
    } else if (state == 2) {
        if (h->m_values[1] == 0)
            g_ui->Do({"CSuperTournamentLoserPopup", {value}, {}});
    }
    return 0;
}

namespace {

// The status is the state block of the own team record's profile block; the
// league context keeps a copy of that block, which the lobby's information
// panel and the local user built for a match read. Every change is copied
// there so that no reader keeps the login's record.
void PublishWorldTourStatus()
{
    CMyInfo* me = CMyInfo::GetInstance();
    std::uint8_t const* status = me->m_teamRecord.profile.block + SUserBaseInfo::kStateBlockAt;
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        std::copy(status, status + SUserBaseInfo::kStateBlockBytes, league->m_teamBlock.block + SUserBaseInfo::kStateBlockAt);
}

} // namespace

int OnWorldTourBless(CInPacket& in)
{
    g_ui->Do({"CWorldTourBlessPopup", {in.ReadU32()}, {}});
    return 0;
}

int OnWorldTourConnect(CInPacket& in)
{
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_worldTour.connectArrived = true;
    if (in.ReadU32() != 0)
        return 0;
    switch (in.ReadU32()) {
    case 0:
        if (g_ui->IsFeatureOn(kPreSeasonFeature) && me->m_teamRecord.profile.WorldTour().State() == kPreSeasonStage)
            g_ui->Do({"SwitchToWorldTourPreSeason", {}, {}});
        else
            g_ui->Do({"SwitchToWorldTourLobby", {}, {}});
        break;
    case 1: g_ui->ShowMessage(Localized(kNoWorldTourServer)); break;
    case 2: g_ui->ShowMessage(Localized(kDailySettlement)); break;
    case 3: g_ui->ShowMessage(Localized(kRecordSettlement)); break;
    default: break;
    }
    return 0;
}

int OnWorldTourSeasonResult(CInPacket& in)
{
    std::uint32_t v[7];
    for (std::uint32_t& x : v)
        x = in.ReadU32();
    std::uint8_t block[20];
    in.ReadBytes(block, sizeof block);
    const std::uint32_t n = in.ReadU32();
    in.ReadU32();
    std::vector<std::int64_t> grade = {v[6]};
    for (std::uint32_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            grade.push_back(in.ReadU32());
    const std::uint32_t flags = in.ReadU32();
    const std::uint32_t m = in.ReadU32();

    // The status first: the popups read the new grade.
    SWorldTourStatus& status = CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour();
    status.Set(SWorldTourStatus::kGrade, static_cast<std::int32_t>(v[0]));
    status.Set(SWorldTourStatus::kGroup, static_cast<std::int32_t>(v[1]));
    status.Set(SWorldTourStatus::kBestPoints, static_cast<std::int32_t>(v[2]));
    std::copy(block, block + sizeof block, status.raw.begin() + SWorldTourStatus::kGradeWins);
    status.Set(SWorldTourStatus::kDormantLeft, static_cast<std::int32_t>(m));
    if (g_ui->IsFeatureOn(kPreSeasonFeature))
        status.SetLastUpdate(g_ui->ServerTime());
    PublishWorldTourStatus();
    if (flags & 1)
        g_ui->Do({"PWorldTourPlacementEndPopup", {}, {}});
    if (flags & 2)
        g_ui->Do({"PWorldTourUpgradePopup", {}, {}});
    if (flags & 4)
        g_ui->Do({"PWorldTourDegradePopup", {}, {}});
    if (flags & 8)
        g_ui->Do({"PWorldTourPointbonusPopup", {v[3], v[4], v[5]}, {}});
    if (flags & 16)
        g_ui->Do({"PWorldTourGradebonusPopup", grade, {}});
    return 0;
}

int OnWorldTourStatus(CInPacket& in)
{
    if (!ReadWorldTourStatus(in, CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour())) {
        LogError("[worldtour] message 118: %u bytes, the status is kept", in.GetRemaining());
        return 0;
    }
    PublishWorldTourStatus();
    return 0;
}

int OnWorldTourDormant(CInPacket& in)
{
    CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour().Set(SWorldTourStatus::kDormantLeft,
                                                       static_cast<std::int32_t>(in.ReadU32()));
    PublishWorldTourStatus();
    return 0;
}

int OnWorldTourReset(CInPacket&)
{
    CMyInfo::GetInstance()->m_teamRecord.profile.ResetStateBlock();
    PublishWorldTourStatus();
    return 0;
}

int OnWorldTourPreSeasonEnd(CInPacket& in)
{
    const std::uint32_t a = in.ReadU32();
    const std::uint32_t b = in.ReadU32();
    const std::uint32_t c = in.ReadU32();
    g_ui->Do({a == kPreSeasonEndCode ? "PWorldTourPreSeasonEndPopup" : "PWorldTourPreSeasonRewardPopup", {a, b, c}, {}});
    return 0;
}

int OnPreSeasonEventMatchWin(CInPacket& in)
{
    SWorldTourPreSeasonEventMatch m;
    m.Read(in);
    g_ui->Do({"PWorldTourPreSeasonEventMatchWinPopup",
              {m.values[0], m.values[1], m.values[2], m.values[3], m.values[4]},
              {}});
    return 0;
}

void ShowPvpInviteDialog()
{
    SWorldCupPvpState& pvp = WorldCupPvpState();
    pvp.waiting = false;
    pvp.cancelled = false;
    const int answer =
        g_ui->RunModal({"CWorldCupPVPInviteDlg", {kInviteKindInvited, pvp.lobbyCompanion, pvp.lobbyValue}, {}});
    if (answer == kInviteAccept) {
        g_ui->Do({"SwitchToWorldCupPVPRoom", {}, {}});
    } else if (answer == kInviteDecline) {
        g_ui->Do({"SendPvpInviteAnswer", {1, pvp.lobbyValue}, {}});
        if (pvp.cancelled)
            g_ui->Do({"DropPendingRequest", {}, {}});
    }
}

void RegisterWorldCupMessageHandlers(CClientSocket& socket)
{
    // 209: the status record's fourth value.
    socket.SetHandler(kWorldCupStatusValueMessage, [](CInPacket& in) {
        CWorldCupRewardInfo::GetInstance()->m_status.values[3] = static_cast<std::int32_t>(in.ReadU32());
        return 0;
    });
    socket.SetHandler(kUltimateMatchResultMessage, OnUltimateMatchResult);
    socket.SetHandler(kWorldCupPvpMatchMessage, OnWorldCupPvpMatch);
    socket.SetHandler(kWorldCupPvpInviteMessage, OnWorldCupPvpInvite);
    socket.SetHandler(kWorldCupPvpInviteAcceptedMessage, OnWorldCupPvpInviteAccepted);
    socket.SetHandler(kWorldCupDataMessage, OnWorldCupData);
    socket.SetHandler(kWorldCupResultMessage, OnWorldCupResult);
    socket.SetHandler(kWorldCupPvpResultMessage, OnWorldCupPvpResult);
    socket.SetHandler(kWorldCupLevelUpRewardMessage, OnWorldCupLevelUpReward);
    socket.SetHandler(kSuperTournamentStateMessage, OnSuperTournamentState);
    socket.SetHandler(kWorldTourBlessMessage, OnWorldTourBless);
    socket.SetHandler(kWorldTourConnectMessage, OnWorldTourConnect);
    socket.SetHandler(kWorldTourSeasonResultMessage, OnWorldTourSeasonResult);
    socket.SetHandler(kWorldTourStatusMessage, OnWorldTourStatus);
    socket.SetHandler(kWorldTourDormantMessage, OnWorldTourDormant);
    socket.SetHandler(kWorldTourResetMessage, OnWorldTourReset);
    socket.SetHandler(kWorldTourPreSeasonEndMessage, OnWorldTourPreSeasonEnd);
    socket.SetHandler(kPreSeasonEventMatchWinMessage, OnPreSeasonEventMatchWin);
}
