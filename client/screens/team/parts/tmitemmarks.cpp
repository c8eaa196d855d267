// The marks of a team management list item.
#include "client/screens/team/parts/tmitemmarks.h"

#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/ratingrules.h"
#include "client/data/rules/card.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

// Turns card, squad and tactic data into the texts, frame numbers, colours and picture paths that
// a list item shows beside a player. The functions keep no state of their own and take what they
// need as arguments. TakersOfBlock supplies the input of SetPieceDuties, UniformCardMark builds on
// GetCardFrameIndex and UniformCardBonus, and CutTakerName hands its work to CutNameWithDots.
// Input with nothing to show gives an empty text or a mark that is not shown.
STmTakers TakersOfBlock(SFormationSlots const& block)
{
    STmTakers t;
    t.penalty = block.roles[1];
    t.freeKick = block.roles[2];
    t.leftCorner = block.roles[3];
    t.rightCorner = block.roles[4];
    return t;
}

std::u16string SetPieceDuties(std::uint32_t player, STmTakers const& t)
{
    // A duty without a taker is 0 in STmTakers, so player 0 would otherwise match every vacant
    // duty.
    if (player == 0)
        return {};
    std::u16string out;
    auto add = [&](std::uint32_t taker, char16_t const* duty) {
        if (taker != player)
            return;
        if (!out.empty())
            out += u", ";
        out += Localized(duty);
    };
    add(t.freeKick, u"프리킥");
    add(t.penalty, u"페널티킥");
    add(t.leftCorner, u"왼쪽 코너킥");
    add(t.rightCorner, u"오른쪽 코너킥");
    return out;
}

std::u16string ManMarkingTooltip(std::u16string const& targetName)
{
    // The tooltip text is markup, so a name such as "<b>김" must be escaped or its bracket would be
    // read as a tag.
    const std::u16string name = EscapeMarkupText(targetName);
    return TmText(u"전담마크 : %s", "s", name.c_str());
}

int UniformCardBonus(std::uint32_t grade)
{
    static constexpr int kGrades = 30;
    if (grade >= kGrades)
        return 0;
    return static_cast<int>(grade % 10) + 1;
}

int GetCardFrameIndex(std::int32_t grade, std::int32_t kind, std::int32_t remaining, bool teamBonus)
{
    // Kinds 4 to 9 share one pair of frames: kind 7 with the team bonus gives 28 + 2 x 4 + 1 = 37.
    // Grade and remaining matches play no part here.
    if (kind >= 1 && kind <= 9)
        return 28 + 2 * std::min(kind, 4) + (teamBonus ? 1 : 0);
    // Grades are a byte of the wire; the clamp only keeps 3 x grade in range.
    int frame = 3 * std::clamp(grade, -0x7FFFFFF, 0x7FFFFFF);
    // Without matches left the team bonus is ignored: grade 4 gives 12, with matches 13, and with
    // the bonus too 14.
    if (remaining > 0)
        frame += teamBonus ? 2 : 1;
    return frame;
}

STmUniformCard UniformCardMark(SCard const& card, int state)
{
    STmUniformCard m;
    if (state < 0)
        return m;
    m.shown = true;
    const bool team = state == 2;
    m.frame = GetCardFrameIndex(card.grade, card.kind, card.remainingGames, team);
    // The team card adds 2 on top of the grade's bonus: grade 12 gives 3, so state 2 shows +5.
    const int bonus = UniformCardBonus(card.grade) + (team ? 2 : 0);
    m.bonusText = TmText(u"+%d", "i", bonus);
    m.bonusColour = state == 1 ? 0xff000000 : 0xffffffff;
    if (state == 2)
        m.title = TmText(u"유니폼카드로 +%d 적용(팀카드 효과 추가)", "i", bonus);
    else if (state == 1)
        m.title = TmText(u"유니폼카드로 +%d 적용", "i", bonus);
    else if (state == 0)
        m.title = Localized(u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다.");
    // Only an applied card gets a description; state 0 leaves it empty.
    if (state != 1 && state != 2)
        return m;
    // Only a plain card without further flags omits the line saying that its matches cannot be
    // recharged.
    if (card.kind == 0 && card.furtherFlags == 0) {
        m.description = TmText(u"남은경기수 : %d", "i", card.remainingGames);
    } else if (IsTermCardType(card.kind)) {
        // These kinds print their expiry date; other term cards print the time left from
        // FormatCardExpiry.
        if (card.kind == 5 || card.kind == 7 || card.kind == 9)
            m.description = TmText(u"%d-%02d-%02d 만료\n경기 수 충전이 불가능", "iii", static_cast<int>(card.expiryDate.wYear),
                                   static_cast<int>(card.expiryDate.wMonth), static_cast<int>(card.expiryDate.wDay));
        else {
            const ZXStringW left = FormatCardExpiry(card);
            const std::u16string text(left.c_str(), static_cast<std::size_t>(left.GetLength()));
            m.description = TmText(u"남은사용기간 : %s\n경기 수 충전이 불가능", "s", text.c_str());
        }
    } else {
        m.description = TmText(u"남은경기수 : %d\n경기 수 충전이 불가능", "i", card.remainingGames);
    }
    return m;
}

// State and tooltip both use the value after the clamp. Fatigue 20 and news effect 15 give 64,
// state 2; unclamped, fatigue 120 gives -21 and state 3.
STmStamina StaminaOf(int fatigue, int newsEffect, bool clamp)
{
    STmStamina s;
    s.value = 99 - fatigue - newsEffect;
    if (clamp)
        s.value = std::clamp(s.value, 0, 99);
    s.state = s.value >= 70 ? 1 : s.value >= 40 ? 2 : 3;
    s.tooltip = TmText(u"현재체력 : %d/%d", "ii", s.value, 99);
    return s;
}

std::u16string CutTakerName(std::u16string const& name, std::uint32_t cardKind,
                            std::function<int(std::u16string const&)> const& width)
{
    // The kind decides only whether icon room is reserved. Kind 11 gets none here, unlike in the
    // all-players row.
    return CutNameWithDots(name, cardKind == 3 || cardKind == 2 || cardKind == 10, width);
}

std::u16string CutNameWithDots(std::u16string const& name, bool icon,
                               std::function<int(std::u16string const&)> const& width)
{
    const int full = width(name) + (icon ? 20 : 0);
    if (full <= kTmTakerNameWidth)
        return name;
    const int limit = (icon ? kTmTakerNameWidthWithIcon : kTmTakerNameWidth) - width(u"...");
    // Cut at a character: a surrogate pair stays whole.
    std::u16string cut;
    // Grows the name one character at a time and measures the whole prefix each time. When not
    // even the first character fits, the result is "..." alone.
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = (name[i] >= 0xD800 && name[i] < 0xDC00 && i + 1 < name.size()) ? 2 : 1;
        const std::u16string next = cut + name.substr(i, n);
        if (width(next) > limit)
            break;
        cut = next;
        i += n;
    }
    return cut + u"...";
}

std::u16string TmStarBackground(std::uint32_t cardKind, std::uint32_t total, bool ownList)
{
    // The card kind is tested before the total, so a kind 3 card with 1550 keeps its own picture.
    if (cardKind == 3)
        return ownList ? u"teammanagement\\_legendaryplayer_bg.tga" : u"teammanagement\\_list_legendary.tga";
    if (cardKind == 4)
        return ownList ? u"teammanagement\\_orbaworld11_bg.tga" : u"teammanagement\\_list_orbaworld11.tga";
    if (total >= kTmStarTotal)
        return ownList ? u"teammanagement\\_starplayer_bg2.tga" : u"teammanagement\\_starplayer_bg3.tga";
    if (total >= kTmGoodTotal)
        return ownList ? u"teammanagement\\_starplayer_bg.tga" : u"teammanagement\\_starplayer_bg1.tga";
    return {};
}

bool HasPointsToSpend(COBLeagueContext const* league, std::uint32_t playerId)
{
    // A null league or a player outside the squad has nothing to spend.
    OBMMPlayer const* entry = league ? league->FindPlayer(playerId) : nullptr;
    return entry && entry->baseStats.bonusPoints >= kTmGrowthPoints &&
           !AreAllStatsAtCap(static_cast<std::int32_t>(playerId), entry->baseStats.attr);
}
