#include "client/bridge/sideservices.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/utf.h"
#include "platform/base/clocks.h"
#include "platform/base/files.h"

#include <cstring>

namespace {

constexpr bool IsConstantCardEntry(int n) { return n == 3 || n == 18 || (n >= 21 && n <= 26) || n == 28; }

std::u16string SideText(ZXStringW const& s) { return std::u16string(s.c_str(), std::size_t(s.GetLength())); }

} // namespace

void CardAttributeValues(PlayerStatBlock const& stats, std::int32_t (&out)[37])
{
    int sum = 0;
    for (std::int16_t a : stats.attr) sum += a;
    const int mean = sum / kPlayerAttributes;
    int next = 0;
    for (int n = 0; n < 37; ++n) {
        if (IsConstantCardEntry(n))
            out[n] = 50;
        else
            out[n] = next < kPlayerAttributes ? stats.attr[next++] : mean;
    }
}

COBPermanentData const* CSideMatchServices::Data() const { return m_data ? m_data : GetPermanentData(); }

int CSideMatchServices::ContextSide(int side) const
{
    const bool mineLower = m_ctx.IsMyGroupLower();
    return (side == 0) == mineLower ? 0 : 1;
}

bool CSideMatchServices::SideTeam(int side, SMatchTeam& out)
{
    if (side == 0) {
        m_ctx.sideData = m_data;
        if (!m_ctx.BuildMatchTeams()) {
            LogError("[CSideMatchServices] the match's sides cannot be built");
            return false;
        }
    }
    INSTANTTEAM& team = m_ctx.SideTeam(ContextSide(side));
    if (team.Players.IsEmpty())
        return false;
    out = SMatchTeam {};
    out.team.teamId = static_cast<std::int32_t>(team.TeamId);
    out.team.leagueId = static_cast<std::int32_t>(team.SquadKind);
    out.team.userTeam = team.OwnerId != 0;
    out.team.name = SideText(team.TeamName);
    out.team.numPlayers = team.Players.GetCount();
    out.team.tacticBlocks.resize(INSTANTTEAM::kSets * sizeof(SFormationSlots));
    std::memcpy(out.team.tacticBlocks.data(), team.TacticSets, out.team.tacticBlocks.size());
    const int active = m_active[side == 1 ? 1 : 0];
    out.team.formationId = static_cast<std::int32_t>(team.TacticSets[active].formationId);
    for (int i = 0; i < team.Order.GetCount() && out.players.size() < 29; ++i) out.players.push_back(team.Order[i]);
    // The squad's equipped skill items, each in its place (1 to 4) as the
    // skill-move slot; the team builder keeps the known ones.
    for (OBSkillInventory const& s : team.SkillItems)
        out.team.skillMoves.push_back({static_cast<std::int32_t>(s.ItemCode()), s.Place()});
    return true;
}

void CSideMatchServices::SetActiveTactic(int side, std::int32_t index)
{
    m_active[side == 1 ? 1 : 0] = index >= 0 && index < INSTANTTEAM::kSets ? index : 0;
}

bool CSideMatchServices::FillPlayer(SPlayerSetupArgs& p)
{
    COBPermanentData const* data = Data();
    INSTANTPLAYER const* ip = m_ctx.SideTeam(ContextSide(p.side == 1 ? 0 : 1)).GetPlayer(std::uint32_t(p.playerId));
    OBPlayer const* sp = data ? data->FindPlayer(p.playerId) : nullptr;
    if (!ip || !sp) {
        LogError("[CSideMatchServices] can't find player %d", p.playerId);
        return false;
    }
    p.staticFound = true;
    p.staticName = SideText(data->GetPlayerDisplayName(p.playerId));
    p.staticName2 = SideText(sp->matchName.IsEmpty() ? data->GetPlayerDisplayName(p.playerId) : sp->matchName);
    p.displayName1 = p.displayName2 = p.staticName;
    p.displayName = SideText(ip->Name);
    p.assetId = p.playerId;
    p.weight = sp->weight;
    p.height = sp->height;
    p.age = ip->Age;
    p.leftFooted = sp->preferredFoot == 1;
    CardAttributeValues(ip->EffectiveStats, p.cardValues);
    for (int k = 0; k < 4; ++k) p.positions[k] = ip->PositionCodes[k];
    // The player's match status is his condition record: its condition
    // level (0 to 4, 2 neutral) and fatigue.
    p.hasCondition = true;
    p.conditionLevel = ip->Status.condition;
    p.fatigue = ip->Status.fatigue;
    // The formation table's adjustment of each attribute for the player's
    // main position in his team's main formation.
    const CPositionAdaptabilityMgr adaptability(data);
    for (int n = 0; n < 37; ++n)
        p.formationAdjust[n] = adaptability.GetFormationHiddenStat(p.teamFormationId, p.positions[0], n);
    return true;
}

bool CSideMatchServices::RandomTip(int list, SLoadingTip& out)
{
    COBPermanentData const* data = Data();
    if (!data)
        return false;
    const ZXStringW text = data->GetRandomLoadingMessage(list);
    if (text.GetLength() == 0)
        return false;
    out.text = SideText(text);
    out.image.clear();
    return true;
}

int CSideMatchServices::LocalComputerLevel()
{
    const std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? league->m_teamBlock.GetBestDifficulty() : 0;
}

std::int32_t CSideMatchServices::UserLeague() { return static_cast<std::int32_t>(m_ctx.SideTeam(0).SquadKind); }

int CSideMatchServices::RandomInRange(int range, int base)
{
    return ::RandomInRange(static_cast<std::uint32_t>(range), base);
}

void CSideMatchServices::Today(int& year, int& month, int& day)
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    year = now.wYear;
    month = now.wMonth;
    day = now.wDay;
}

bool CSideMatchServices::FolderExists(std::string const& relative)
{
    // Only folders under the install folder: the name is the match
    // set-up's own ("data2/ingame_ad/" and a settings value).
    if (relative.empty() || relative.find("..") != std::string::npos || relative[0] == '/' || relative[0] == '\\')
        return false;
    const std::u16string path = GetModuleFolder() + u"/" + platform::Utf8ToUtf16(relative);
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
