// The battle player rows' rules, the row records and the board rewards.
#include "client/screens/league/battlerules.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/screens/league/battletext.h"

// Holds the rules behind the battle player rows: it turns a player's raw values into icon states,
// tips, badge, background and sort keys, builds the row records, and applies board rewards to a
// team. The display rules are pure functions of their arguments, apart from names looked up in the
// published static data, which come back empty when the data or the entry is absent.
// ShowBattlePlayerRow combines them for a row. ApplyBattleReward changes the team's players in
// place, whereas the line-up and bench builders work on copies.
int BattlePositionGroup(int code) { return GetPositidaZuri(code); }

// Visits the players in the sequence of team.Order and skips ids without a record in Players. The
// callback gets the team's own record, so its changes stay.
void ForEachBattlePlayer(INSTANTTEAM const& team, std::function<void(INSTANTPLAYER&)> const& fn)
{
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        // The signed cast also drops ids above 0x7fffffff, which turn negative.
        if (p && static_cast<std::int32_t>(p->PlayerId) > 0)
            fn(*p);
    }
}

std::u16string BattleFormationName(INSTANTTEAM const& team)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(team.TacticSets[0].formationId)) : nullptr;
    return f ? ToU16String(f->name) : std::u16string();
}

// Values outside 0 to 4 count as 0, the worst: 7 shows as 0. BattleConditionTip relies on this to
// stay inside its five texts.
int BattleCondition(int condition) { return condition >= 0 && condition <= 4 ? condition : 0; }

std::u16string BattleConditionTip(int condition)
{
    static char16_t const* const kTips[5] = {u"컨디션 최악", u"컨디션 안좋음", u"컨디션 보통", u"컨디션 좋음",
                                              u"컨디션 최고"};
    return BattleText(kTips[BattleCondition(condition)]);
}

// Stamina is what fatigue leaves of 99: 30 gives 69, and 99 or more gives 0, never a negative bar.
int BattleStamina(int fatigue) { return fatigue >= 99 ? 0 : 99 - fatigue; }

// The limits belong to the better state: 70 is 1, 69 is 2, 40 is 2, 39 is 3.
int BattleStaminaState(int stamina) { return stamina >= 70 ? 1 : stamina >= 40 ? 2 : 3; }

std::u16string BattleStaminaTip(int stamina) { return BattleText(u"현재체력 : %d/%d", stamina, 99); }

// Grades count from 0, so the bonus is one higher, and state 2 adds 2: grade 4 gives 5, or 7 in
// state 2. A grade outside 0 to 9 gives 0 in any state.
int BattleUniformBonus(std::int64_t grade, int state)
{
    if (grade < 0 || grade > 9)
        return 0;
    return static_cast<int>(grade) + 1 + (state == 2 ? 2 : 0);
}

SBattleUniformBadge BattleUniformBadge(INSTANTPLAYER const& p)
{
    SBattleUniformBadge b;
    const int state = p.CardBonusResult;
    // A negative state means no card; the badge is returned as built and the row hides both its
    // parts.
    if (state < 0)
        return b;
    b.shown = true;
    const std::int64_t grade = p.Card.grade;
    // Three icons per grade, one per state: grade 4 in state 2 is 4 * 3 + 2 = 14. Capping the
    // state at 2 keeps it out of the next grade's icons, and an unknown grade uses those of grade
    // 0.
    b.iconState = static_cast<int>((grade >= 0 && grade <= 9 ? grade : 0) * 3 + (state > 2 ? 2 : state));
    const int bonus = BattleUniformBonus(grade, state);
    b.text = BattleText(u"+%d", bonus);
    b.colour = state == 1 ? 0xff000000u : 0xffffffffu;
    // State 0 still shows the badge and its number; the tip says that no games are left and the
    // card has no effect, and the second tip stays empty.
    if (state == 0) {
        b.tip = BattleText(u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다.");
    } else {
        b.tip = state == 2 ? BattleText(u"유니폼카드로 +%d 적용(팀카드 효과 추가)", bonus)
                           : BattleText(u"유니폼카드로 +%d 적용", bonus);
        b.tip2 = BattleText(u"남은경기수 : %d", static_cast<int>(p.Card.remainingGames));
    }
    return b;
}

std::u16string BattleRowBackground(EBattleRowKind kind, bool legendary, int statSum)
{
    // Legendary, 1500 and more, 1400 to 1499, per row kind.
    static char16_t const* const kImages[3][3] = {
        {u"teammanagement\\_legendaryplayer_bg.tga", u"teammanagement\\_starplayer_bg2.tga",
         u"teammanagement\\_starplayer_bg.tga"},
        {u"simulation\\starplayer_bg_legendary.tga", u"simulation\\starplayer_bg1.tga",
         u"simulation\\starplayer_bg.tga"},
        {u"teammanagement\\_legendaryplayer_bg1.tga", u"teammanagement\\_starplayer_bg3.tga",
         u"teammanagement\\_starplayer_bg1.tga"},
    };
    // The kind's numeric value picks the row, so the table must keep the order of EBattleRowKind.
    char16_t const* const* row = kImages[static_cast<int>(kind)];
    // Legendary wins over any sum. Below 1400 the name is empty, and ShowBattlePlayerRow sets that
    // too, which clears the image of a row's previous player.
    if (legendary)
        return row[0];
    if (statSum >= 1500)
        return row[1];
    if (statSum >= 1400)
        return row[2];
    return {};
}

int BattleStatTotal(INSTANTPLAYER const& p) { return SumPlayerStats(p.EffectiveStats, false); }

SBattleSortKey BattleSortKey(InstantBattleGamePlayer const& row, int kind, std::u16string const& staticName)
{
    SBattleSortKey k;
    INSTANTPLAYER const& p = row.player;
    switch (kind) {
    case 0: k.number = p.PositionCode; break;
    case 1:
        k.isText = true;
        k.text = staticName;
        break;
    case 2: k.number = p.Status.condition; break;
    case 3: k.number = BattleStatTotal(p); break;
    case 4: k.number = p.Status.fatigue; break;
    // An unknown kind gives the same empty text for all rows, so it ranks none before another.
    default: k.isText = true; break;
    }
    return k;
}

namespace {

std::u16string StaticName(std::uint32_t id)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(id)) : nullptr;
    return p ? ToU16String(p->displayName) : std::u16string();
}

SSortKey ToSortKey(SBattleSortKey const& k)
{
    if (k.isText)
        return SSortKey(ZXStringW(k.text.c_str(), static_cast<int>(k.text.size())));
    return SSortKey(static_cast<std::int32_t>(k.number));
}

}  // namespace

SSortKey GetSortKey(InstantBattleGamePlayer const& row, int column)
{
    // The static name is looked up for column 1 alone, the one that sorts by it.
    return ToSortKey(BattleSortKey(row, column, column == 1 ? StaticName(row.player.PlayerId) : std::u16string()));
}

SSortKey GetSortKey(InstantBattleStartPlayer const& row, int column)
{
    // Wrapped into a game row so that both row types sort by the same rules.
    InstantBattleGamePlayer g;
    g.player = row.player;
    return GetSortKey(g, column);
}

bool SameRecord(InstantBattleGamePlayer const& a, InstantBattleGamePlayer const& b) { return a == b; }
bool SameRecord(InstantBattleStartPlayer const& a, InstantBattleStartPlayer const& b) { return a == b; }

// Kinds 0 to 3 raise the stats of one position group, 4 the condition, 5 lowers fatigue, and 6
// draws a special target without touching the players.
void ApplyBattleReward(INSTANTTEAM& team, int kind, bool ownBoard, SBattleBoosts& boosts, SBattleSpecialDraw* special)
{
    // `boosted` holds just the players of the latest reward, while `counts` keeps adding up over
    // calls.
    boosts.boosted.clear();
    if (kind == 6) {
        if (!ownBoard || !special)
            return;
        special->x = RandomInRange(8, 0);
        special->y = RandomInRange(8, 0);
        special->target = RandomInRange(6, 0);
        return;
    }
    if (kind < 0 || kind > 6)
        return;
    for (auto& entry : team.Players) {
        INSTANTPLAYER* p = entry.value ? &entry.value->value : nullptr;
        // Players with a position code of 32 or more get no reward.
        if (!p || p->PositionCode >= 32)
            continue;
        const auto id = p->PlayerId;
        if (kind <= 3) {
            if (BattlePositionGroup(p->PositionCode) != kind)
                continue;
            for (std::int16_t& a : p->EffectiveStats.attr) a = static_cast<std::int16_t>(a + 1);
            ++boosts.counts[id];
            boosts.boosted.insert(id);
        } else if (kind == 4) {
            // 4 is the top; a player already there is not reported as boosted.
            if (p->Status.condition < 4) {
                ++p->Status.condition;
                boosts.boosted.insert(id);
            }
        } else if (p->Status.fatigue >= 10) {
            // The check for 10 above keeps fatigue from going negative: 10 becomes 0, and 9 stays
            // 9 and is not marked.
            p->Status.fatigue = static_cast<std::int16_t>(p->Status.fatigue - 10);
            boosts.boosted.insert(id);
        }
    }
}

InstantBattleStartPlayer BattleLineUpRow(INSTANTPLAYER const& room)
{
    InstantBattleStartPlayer row;
    row.player = room;
    // State 2 becomes 1 in the copy, so the badge loses the extra 2: grade 4 shows +5 instead of
    // +7. The room's record keeps its state.
    if (row.player.CardBonusResult == 2)
        row.player.CardBonusResult = 1;
    return row;
}

InstantBattleStartPlayer BattleBenchRow(INSTANTPLAYER const& room, INSTANTTEAM const& team)
{
    InstantBattleStartPlayer row;
    row.player = room;
    // Gathers the cards of all the team's lists, since the bonus is worked out against the whole
    // pool.
    CCardPool pool;
    for (auto const& cards : team.Cards)
        for (SCard const& c : cards.value) pool.AddCardIfAbsent(c);
    // From the room record's stats every time: the copy takes the bonus
    // once however often the bench is shown.
    row.player.CardBonusResult = ApplyCardStatBonus(&pool, &row.player.EffectiveStats, &row.player.Card,
                                                    room.PlayerId, &room.EffectiveStats, room.CardBonusResult == 2);
    return row;
}
