// The mode team-management screens.
#include "client/screens/lobby/modeteammgmt.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/screens/team/accessorypane.h"
#include "client/data/managers/worldcup.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/lobby/worldcuppve.h"
#include "client/screens/team/tmitemhost.h"
#include "client/screens/team/tmitems.h"
#include "client/ui/common/itemuse.h"

#include <algorithm>
#include <cstring>

int CAFCTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    SendKickTakers();
    SwitchToAFCLobby();
    return 1;
}

int CWorldCupPveTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    SendKickTakers();
    LogInfo("[CWorldCupPveTeamMgmtPane] takers sent (68/4)");
    SwitchToWorldCupPvELobby();
    return 1;
}

int CWorldCupPveTeamMgmtPane::OnInitialUpdate()
{
    const int r = CTeamMgmtPane::OnInitialUpdate();
    LogInfo("[CWorldCupPveTeamMgmtPane] shown");
    return r;
}

namespace {
constexpr std::uint16_t kWorldCupPveTeamEditReply = 64, kWorldCupPveSquadMessage = 116, kWorldCupPveRoomStateMessage = 117;
} // namespace

int ApplyWorldCupPveTeamEdit(CWorldCupTeamData& season, SFormationSlots& tactics, std::uint32_t own,
                             std::uint8_t subCode, CInPacket& in)
{
    return ApplyModeSeasonTeamEdit(season.m_pveSquad, tactics, own, subCode, in);
}

int ApplyModeSeasonTeamEdit(ZList<OBMMPlayer>& squad, SFormationSlots& tactics, std::uint32_t own,
                            std::uint8_t subCode, CInPacket& in)
{
    auto find = [&squad](std::uint32_t id) -> OBMMPlayer* {
        return squad.FindIf([id](OBMMPlayer const& p) { return p.playerId == id; });
    };
    switch (subCode) {
    case 2: {
        const std::uint32_t user = in.ReadU32(), a = in.ReadU32(), b = in.ReadU32();
        if (user != own)
            return 1;
        OBMMPlayer* pa = find(a);
        OBMMPlayer* pb = find(b);
        if (!pa || !pb) {
            LogInfo("can't find user [%d/%d] to subs", static_cast<int>(a), static_cast<int>(b));
            return 0;
        }
        for (int i = 0; i < 4; ++i)
            std::swap(pa->positions[i], pb->positions[i]);
        return 1;
    }
    case 3: {
        const std::uint32_t user = in.ReadU32(), formation = in.ReadU32();
        if (user == own)
            tactics.formationId = formation;
        return 1;
    }
    case 4: {
        const std::uint32_t user = in.ReadU32();
        std::uint32_t t[5];
        for (std::uint32_t& v : t)
            v = in.ReadU32();
        if (user != own)
            return 1;
        // As read: captain, left corner, right corner, free kick, penalty.
        tactics.roles[0] = t[0];
        tactics.roles[3] = t[1];
        tactics.roles[4] = t[2];
        tactics.roles[2] = t[3];
        tactics.roles[1] = t[4];
        return 1;
    }
    case 9: {
        constexpr std::uint32_t kEntry = 13;
        const std::uint16_t n = in.ReadU16();
        if (in.GetRemaining() < n * kEntry + sizeof(SFormationSlots)) {
            LogInfo("[ApplyModeSeasonTeamEdit] 64/9 of %d players overruns its body", n);
            return 1;
        }
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            const std::uint8_t code = in.ReadU8();
            std::uint8_t codes[8];
            in.ReadBytes(codes, sizeof codes);
            if (OBMMPlayer* p = find(id))
                p->positions[0] = code;
        }
        in.ReadBytes(&tactics, sizeof tactics);
        return 1;
    }
    default:
        return 1;
    }
}

int CWorldCupPveTeamMgmtPane::OnPacket(int type, CInPacket& packet)
{
    if (type == kWorldCupPveTeamEditReply) {
        const std::uint32_t start = packet.GetReadPos();
        try {
            CWorldCupRewardInfo::SStatus& s = CWorldCupRewardInfo::GetInstance()->m_status;
            const std::uint8_t sub = packet.ReadU8();
            const std::uint32_t own = LobbyHost().MyUserNumber();
            ApplyWorldCupPveTeamEdit(*CWorldCupTeamData::GetInstance(), s.pveTactics, own, sub, packet);
        } catch (ZException const& e) {
            LogError("[CWorldCupPveTeamMgmtPane] 64 not read (%#x)", static_cast<unsigned>(e.GetCode()));
        }
        packet.SetReadPos(start);
    } else if (type == kWorldCupPveSquadMessage || type == kWorldCupPveRoomStateMessage) {
        // Without the base's line-up upload: the local user is the season's.
        BuildWorldCupPveLocalUser();
        UpdateAll();
        LogInfo("[CWorldCupPveTeamMgmtPane] %d: the local user rebuilt from the season", type);
        return 0;
    }
    return CTeamMgmtPane::OnPacket(type, packet);
}

bool IsModeTeamMgmtItem(std::uint32_t code)
{
    return std::find(std::begin(kModeTeamMgmtItems), std::end(kModeTeamMgmtItems), code) != std::end(kModeTeamMgmtItems);
}

int RefuseModeTeamMgmtItem(char const* screen, char16_t const* refusal, int itemCode)
{
    const std::uint32_t code = static_cast<std::uint32_t>(itemCode);
    if (CSendPacket* request = PendingItemUseRequest())
        request->Clear();
    auto const* item = CShop::GetInstance()->FindItemInfoByCode(code);
    LogInfo("[%s] item %d refused", screen, itemCode);
    if (item && item->GetName().GetLength() > 0) {
        const ZXStringW name = item->GetName();
        LobbyHost().ShowMessage(
            LobbyFormat(refusal, std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength())).c_str()), 1);
    }
    return 1;
}

int CModeTeamMgmtPane::UseModeItem(int itemCode, int count, char const* screen, char16_t const* refusal)
{
    const auto code = static_cast<std::uint32_t>(itemCode);
    if (!IsModeTeamMgmtItem(code))
        return RefuseModeTeamMgmtItem(screen, refusal, itemCode);
    CLeagueItemHost host;
    return OfferItemUse(itemCode, count, TmUseItem(code, TmScreenItemContext(true, false, 0), host));
}

int CWorldCupPveTeamMgmtPane::OnUseItem(int itemCode, int count)
{
    return UseModeItem(itemCode, count, "CWorldCupPveTeamMgmtPane",
                       u"<font color='blue'>2010 월드컵리그</font> 팀관리창 에서는\n<font color='green'> %s</font> 아이템을 "
                       u"사용 할 수 없습니다.");
}

// ---- the champions-league screen

int CAFCTeamMgmtPane::OnInitialUpdate()
{
    const int r = CTeamMgmtPane::OnInitialUpdate();
    // The season's club wears no accessories: their controls go.
    if (CPane* list = GetChildByIndex(31))
        if (dynamic_cast<PAccessorlist*>(list))
            list->Show(0, 0);
    for (std::initializer_list<int> path : {std::initializer_list<int> {6, 1, 5}, {14}, {1, 1, 18}, {1, 1, 19},
                                            {1, 1, 20}, {1, 1, 21}, {6, 1, 4}}) {
        CPane* p = this;
        for (int i : path)
            p = p ? p->GetChildByIndex(i) : nullptr;
        if (p)
            p->Show(0, 0);
    }
    LogInfo("[CAFCTeamMgmtPane] shown");
    return r;
}

int CAFCTeamMgmtPane::OnUseItem(int itemCode, int count)
{
    return UseModeItem(itemCode, count, "CAFCTeamMgmtPane",
                       u"<font color='blue'>AFC 챔피언스리그</font> 팀관리창 에서는\n<font color='green'> %s</font> 아이템을 "
                       u"사용 할 수 없습니다.");
}

void BuildAfcLocalUser()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return;
    SLocalTeamData own = OwnLocalTeamData();
    // The season's squad plays in the own team's record.
    for (SUserTeamRecord& r : own.records)
        if (TeamRecordSerial(r) == own.serial) {
            r.players.RemoveAll();
            for (OBMMPlayer const& p : league->m_afcSquad)
                r.players.AddTail(p);
        }
    SLocalWorldCupTeam afc;
    afc.serial = own.serial;
    afc.baseTeamId = static_cast<std::int32_t>(league->m_afc.id);
    std::memcpy(afc.tactics, &league->m_afc.tactics, std::min(sizeof afc.tactics, sizeof league->m_afc.tactics));
    CGameContext::GetInstance()->BuildLocalAFCUser(own, afc);
}

int CAFCTeamMgmtPane::OnPacket(int type, CInPacket& packet)
{
    if (type == kWorldCupPveTeamEditReply) {
        const std::uint32_t start = packet.GetReadPos();
        try {
            if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
                const std::uint8_t sub = packet.ReadU8();
                ApplyModeSeasonTeamEdit(league->m_afcSquad, league->m_afc.tactics, LobbyHost().MyUserNumber(), sub,
                                        packet);
            }
        } catch (ZException const& e) {
            LogError("[CAFCTeamMgmtPane] 64 not read (%#x)", static_cast<unsigned>(e.GetCode()));
        }
        packet.SetReadPos(start);
    } else if (type == kWorldCupPveSquadMessage || type == kWorldCupPveRoomStateMessage) {
        BuildAfcLocalUser();
        UpdateAll();
        LogInfo("[CAFCTeamMgmtPane] %d: the local user rebuilt from the season", type);
        return 0;
    }
    return CTeamMgmtPane::OnPacket(type, packet);
}

namespace {

template <class T>
CPane* NewTeamMgmt()
{
    ZRef<T> screen = new T();
    if (!screen->Create(0))
        return nullptr;
    return screen.get();
}

} // namespace

void RegisterModeTeamMgmtPanes()
{
    RegisterMainScreenSwitch(
        EMainScreen::AFCTeamMgmt, [](CPane const* p) { return dynamic_cast<CAFCTeamMgmtPane const*>(p) != nullptr; },
        &NewTeamMgmt<CAFCTeamMgmtPane>);
    RegisterMainScreenSwitch(
        EMainScreen::WorldCupPveTeamMgmt,
        [](CPane const* p) { return dynamic_cast<CWorldCupPveTeamMgmtPane const*>(p) != nullptr; },
        &NewTeamMgmt<CWorldCupPveTeamMgmtPane>);
}
