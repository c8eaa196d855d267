// Player item checks and results of the formation screen.
#include "client/screens/team/parts/formationitems.h"
#include "client/data/managers/leaguegrade.h"

#include "client/core/app/clientapp.h"

#include <algorithm>
#include <string>

// Decides from plain values whether a player item may be used and what it results in, without
// keeping state or changing a player. The refusal checks test their rules in order, so the first
// one broken picks the message. CheckJerseyNumber and CheckPreferredPosition also report through
// an optional pointer, which may be null.
std::u16string CheckJerseyNumber(std::u16string const& text, std::uint16_t* number)
{
    int value = 0;
    bool digits = !text.empty() && text.size() <= 2;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            digits = false;
            break;
        }
        value = value * 10 + (c - u'0');
    }
    // Leading zeros pass: "07" gives 7, while "00" fails the lower limit.
    if (!digits || value < 1 || value > 99)
        return Localized(u"1 부터 99까지의 숫자를 입력하세요.");
    if (number)
        *number = static_cast<std::uint16_t>(value);
    return {};
}

int LockerCapacity(bool membershipActive, int membershipKind)
{
    // Three places, or six with an active membership of a kind other than 2.
    return 3 + ((membershipActive && membershipKind != 2) ? 3 : 0);
}

std::u16string CheckLocker(int capacity, int inLocker, bool alreadyInLocker, bool goalkeeper, int squadGoalkeepers)
{
    if (inLocker >= capacity) {
        std::u16string t = Localized(u"라커에는 총 %d명의 선수를 보관 할 수 있습니다.");
        const std::size_t at = t.find(u"%d");
        if (at != std::u16string::npos)
        {
            const std::string n = std::to_string(capacity);
            t.replace(at, 2, std::u16string(n.begin(), n.end()));
        }
        return t;
    }
    if (alreadyInLocker)
        return Localized(u"이미 선수 보관 포지션으로 설정되어 있습니다.");
    // The player leaves the count, so two goalkeepers are needed for one to remain.
    if (goalkeeper && squadGoalkeepers < 2)
        return Localized(u"골키퍼는 반드시 <font color='red'>1명</font>이상 필요합니다.");
    return {};
}

std::u16string CheckPreferredPosition(bool startingGoalkeeper, int current, int wanted, int squadGoalkeepers,
                                      bool* cancelSilently)
{
    if (cancelSilently)
        *cancelSilently = false;
    if (startingGoalkeeper)
        return Localized(u"주전 골키퍼는 사용할 수 없습니다.");
    if (wanted == current)
        return Localized(u"이미 그 포지션으로 설정되어 있습니다.");
    // Neither refused nor carried out: the text is empty as on success, so the caller must read
    // the flag as well.
    if (wanted >= 38) {
        if (cancelSilently)
            *cancelSilently = true;
        return {};
    }
    if (current == 0 && squadGoalkeepers < 3)
        return Localized(u"골키퍼는 2명이상 필요합니다.");
    return {};
}

bool IsDifficultyAtGradeFloor(int g, int d)
{
    const int floor = DifficultyFloorOfGrade(g);
    // A negative floor means that the grade sets none.
    return floor >= 0 && d <= floor;
}

std::uint32_t UniformCardGrade(std::uint32_t storedLevel)
{
    // Level 118 gives grade 0, 119 gives 1, and the cap makes (180 - 99) / 20 = 4 the highest.
    const std::uint32_t level = std::min<std::uint32_t>(storedLevel, 180);
    return level < 99 ? 0 : (level - 99) / 20;
}

bool IsHangulOnly(std::u16string const& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= 0xAC00 && c <= 0xD7A3; });
}
