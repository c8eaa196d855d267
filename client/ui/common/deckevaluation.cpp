// The deck screens' display evaluation: the three display executers, the
// state and counts of a deck list row, a deck's evaluation over the squad
// and a squad player's mark.
#include "client/ui/common/deckevaluation.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/deckinfo.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The goalkeeper's place in a tactic set.
constexpr std::uint16_t kGoalkeeperPlace = 0;

struct SGroupCount {
    int starters = 0;
    int benchField = 0;
    int benchKeepers = 0;
    bool keeperCovered = false;
};

// Which group (0 or 1) an entry counts in for a combination kind, -1 none.
int GroupOf(std::uint8_t kind, std::uint8_t bits)
{
    const bool a = (bits & eSATISFY_A) != 0, b = (bits & eSATISFY_B) != 0;
    switch (kind) {
    case eEXECUTER_OR: return a || b ? 0 : -1;
    case eEXECUTER_AND: return a && b ? 0 : -1;
    case eEXECUTER_COMBI: return a ? 0 : b ? 1 : -1; // both: group 1 only
    default: return -1;
    }
}

void Count(std::uint8_t kind, SatisfactionMap const& players, COBLeagueContext const* squad, SGroupCount (&groups)[2])
{
    std::shared_ptr<COBLeagueContext> mine;
    if (!squad) {
        mine = GetMyLeagueContext();
        squad = mine.get();
    }
    for (auto const& e : players) {
        const int g = GroupOf(kind, e.value);
        if (g < 0)
            continue;
        SGroupCount& group = groups[g];
        OBMMPlayer const* p = squad ? squad->FindPlayer(static_cast<std::uint32_t>(e.key)) : nullptr;
        if (e.value & eSATISFY_PLACED) {
            ++group.starters;
            if (p && p->positions[0] == kGoalkeeperPlace)
                group.keeperCovered = true;
        } else if (p && p->positions[0] < ePOS_LOCK) {
            if (p->baseStats.preferredPosition != kGoalkeeperPlace)
                ++group.benchField;
            else
                ++group.benchKeepers;
        }
    }
    // Only one goalkeeper can come in, and only for a place in goal that
    // no counting starter holds.
    for (SGroupCount& group : groups)
        if (!group.keeperCovered && group.benchKeepers > 0)
            ++group.benchField;
}

void Clip(SGroupCount const& group, int required, std::uint8_t& starters, std::uint8_t& bench)
{
    const int s = std::min(group.starters, required);
    starters = static_cast<std::uint8_t>(s);
    bench = static_cast<std::uint8_t>(std::min(group.benchField, required - s));
}

bool Met(SGroupCount const& g, int required) { return g.starters >= required; }
bool Reachable(SGroupCount const& g, int required) { return g.starters + g.benchField >= required; }

SDeckSatisfaction OneGroup(std::uint8_t kind, SCondition const& condition, SatisfactionMap const& players,
                           COBLeagueContext const* squad)
{
    SGroupCount groups[2];
    Count(kind, players, squad, groups);
    const int r = condition.requiredCount;
    SDeckSatisfaction out;
    Clip(groups[0], r, out.starters1, out.bench1);
    out.state = Met(groups[0], r) ? 0 : Reachable(groups[0], r) ? 1 : 2;
    return out;
}

} // namespace

SDeckSatisfaction SClientDeckExecuterOr::Execute(SCondition const& condition, SatisfactionMap const& players,
                                                 COBLeagueContext const* squad) const
{
    return OneGroup(eEXECUTER_OR, condition, players, squad);
}

SDeckSatisfaction SClientDeckExecuterAnd::Execute(SCondition const& condition, SatisfactionMap const& players,
                                                  COBLeagueContext const* squad) const
{
    return OneGroup(eEXECUTER_AND, condition, players, squad);
}

SDeckSatisfaction SClientDeckExecuterCombi::Execute(SCondition const& condition, SatisfactionMap const& players,
                                                    COBLeagueContext const* squad) const
{
    SGroupCount groups[2];
    Count(eEXECUTER_COMBI, players, squad, groups);
    const int r = condition.requiredCount;
    SDeckSatisfaction out;
    Clip(groups[0], r, out.starters1, out.bench1);
    Clip(groups[1], r, out.starters2, out.bench2);
    out.state = Met(groups[0], r) && Met(groups[1], r)             ? 0
                : Reachable(groups[0], r) && Reachable(groups[1], r) ? 1
                                                                     : 2;
    return out;
}

SClientDeckExecuter const* ClientDeckExecuter(std::uint8_t kind)
{
    static const ZRef<SClientDeckExecuter> executers[] = {
        ZRef<SClientDeckExecuter>(new SClientDeckExecuterOr),
        ZRef<SClientDeckExecuter>(new SClientDeckExecuterAnd),
        ZRef<SClientDeckExecuter>(new SClientDeckExecuterCombi),
    };
    return kind < std::size(executers) ? executers[kind].get() : nullptr;
}

void SDeckCtrlData::UpdateSatisfaction(CDeckSystemBase const* model, COBPermanentData const* data,
                                       COBLeagueContext const* squad)
{
    model = model ? model : CDeckSystemBase::GetInstance();
    data = data ? data : COBPermanentData::Published();
    SCondition const* condition = data ? data->FindDeckCondition(static_cast<std::int32_t>(deck.conditionId)) : nullptr;
    if (!condition || !model)
        return;
    SatisfactionMap players;
    if (model->EvaluateDeck(deck.deckId, players)) {
        // The model's word decides; the bench counts stay as they were.
        state = 0;
        starters1 = condition->requiredCount;
        if (condition->executer == eEXECUTER_COMBI)
            starters2 = condition->requiredCount;
        return;
    }
    state = 2;
    if (SClientDeckExecuter const* executer = ClientDeckExecuter(condition->executer)) {
        const SDeckSatisfaction s = executer->Execute(*condition, players, squad);
        state = s.state;
        starters1 = s.starters1;
        bench1 = s.bench1;
        starters2 = s.starters2;
        bench2 = s.bench2;
    }
}

void SDeckEvaluation::Init(std::uint32_t id, CDeckSystemBase const* model, COBPermanentData const* data)
{
    *this = SDeckEvaluation {};
    deckId = id;
    if (id == 0)
        return;
    model = model ? model : CDeckSystemBase::GetInstance();
    data = data ? data : COBPermanentData::Published();
    if (!model)
        return;
    satisfied = model->EvaluateDeck(id, players);
    if (SDeck const* found = model->FindDeck(id)) {
        hasDeck = true;
        deck = *found;
        condition = data ? data->FindDeckCondition(static_cast<std::int32_t>(found->conditionId)) : nullptr;
    }
}

void GetDeckPlayerMark(std::uint32_t playerId, std::int32_t positionCode, SDeckEvaluation const& evaluation,
                       std::uint8_t& mark, bool& effect, bool* counts)
{
    mark = 0;
    effect = false;
    if (counts)
        *counts = false;
    if (!evaluation.hasDeck || !evaluation.condition)
        return;
    const bool starter = positionCode < ePOS_SUB;
    std::uint8_t const* bits = evaluation.players.Lookup(static_cast<std::int32_t>(playerId));
    if (bits && *bits) {
        const int group = GroupOf(evaluation.condition->executer, *bits);
        mark = group < 0 ? 0 : static_cast<std::uint8_t>(group + 1);
        if (mark && starter && counts)
            *counts = true;
    }
    if (!evaluation.satisfied || !starter)
        return;
    if (evaluation.deck.targetMode == eTARGET_SATISFIED)
        effect = mark != 0;
    else if (evaluation.deck.targetMode == eTARGET_PLACED)
        effect = true;
}

std::u16string AppendDeckEffectText(std::u16string const& base, std::array<std::uint32_t, 4> const& abilities,
                                    EDeckEffectLine line, COBPermanentData const* data)
{
    data = data ? data : COBPermanentData::Published();
    if (!data)
        return base;
    std::u16string lines;
    for (std::uint32_t id : abilities)
        if (SAbility const* a = data->FindAbility(static_cast<std::int32_t>(id))) {
            std::u16string text = ToU16String(line == EDeckEffectLine::Name ? a->name : a->description);
            std::replace(text.begin(), text.end(), u'\n', u' ');
            lines += u"  - " + text + u"\n";
        }
    if (lines.empty())
        return base;
    return base + (base.empty() ? u"" : u"\n") + Localized(u"ㆍ덱 효과\n") + lines;
}
