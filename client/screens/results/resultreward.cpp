// The settlement's reader, its breakdown text and totals, the level step
// and the PC-room LP badge rule.
#include "client/screens/results/resultreward.h"

#include "client/core/app/localizedtext.h"
#include "client/data/static/itemlimits.h"
#include "client/net/packet.h"

namespace {

// Nations whose 137 ends with one more (unused) byte.
bool HasTrailingByte(int nation) { return nation == 1 || nation == 6; }

}  // namespace

// The reads follow the wire order, so moving one shifts the meaning of the fields behind it. The
// values that are read and dropped keep the position right for what comes next.
void ReadRewardSettlement(CInPacket& in, int nation, SRewardSettlement& out)
{
    SRewardSettlement s;
    const int n = in.ReadU8();
    // Each entry is three 32-bit values, 12 bytes. A count of 0 leaves the list empty.
    for (int i = 0; i < n; ++i) {
        SRewardGrowth g;
        for (std::uint32_t& v : g)
            v = in.ReadU32();
        s.growth.push_back(g);
    }
    for (std::int32_t& v : s.block)
        v = static_cast<std::int32_t>(in.ReadU32());
    s.gp = in.ReadU32();
    // The star and world-tour flags hold for exactly 1, while the clear-score flag below takes any
    // non-zero byte.
    s.star = in.ReadU8() == 1;
    s.managerItem = in.ReadU32();
    in.ReadU8();
    in.ReadU32();
    in.ReadU32();
    s.worldTour = in.ReadU8() == 1;
    in.ReadU32();
    s.clearScore = in.ReadU8() != 0;
    if (HasTrailingByte(nation))
        in.ReadU8();
    out = std::move(s);
}

char16_t const* ExpComponentName(int index)
{
    static char16_t const* const names[] = {u"경기완료", u"경기승리", u"해트트릭",          u"PvP레벨차",
                                            u"다득점",   u"무실점승리", u"경기포기",        u"연속경기",
                                            u"전용구장/프리미엄", u"PvC난이도", u"부스터카드"};
    // An index outside 0 to 10 yields an empty string rather than null, so the result can go
    // straight into a %s. The table has to keep one name per experience value, in block order.
    return index >= 0 && index <= kRewardExpLast ? names[index] : u"";
}

// Walks the block once for the LP lines, then for the experience rows, and sums both totals on the
// way. The ceremony and inferno values appear in the text but are not part of `lp`.
SRewardBreakdown BuildRewardBreakdown(SRewardSettlement const& s, SRewardMatch const& m)
{
    SRewardBreakdown r;
    std::int32_t const* b = s.block;
    auto line = [&](char16_t const* format, auto... args) { r.text += ToU16String(FormatLocalized(format, args...)); };

    line(u"LP\t\t기본급\t\t\t%d\n", b[kRewardBasePay]);
    const std::u16string starLabel = ToU16String(FormatLocalized(m.battle ? u"배틀보너스" : u"스타플레이어"));
    line(m.korea ? u"\t\t%s\t\t%d\n" : u"\t\t%s\t\t\t%d\n", starLabel.c_str(), b[kRewardStar]);
    line(u"\t\t연속경기\t\t\t%d\n", b[kRewardStreak]);
    // The first operand is widened before adding, so the sum is made in 64 bits and three large
    // 32-bit values can't overflow it.
    const std::int64_t common = std::int64_t(b[kRewardBasePay]) + b[kRewardStar] + b[kRewardStreak];
    // The first kind that holds decides which extra counts: world tour before fellowship before
    // room match. With base pay 1000, star 200, streak 50 and difficulty 300, an ordinary match
    // without a sponsor gives 1550.
    if (m.worldTour) {
        line(u"\t\t월드투어\t\t\t%d\n", b[kRewardWorldTour]);
        r.lp = common + b[kRewardWorldTour];
    } else if (m.fellowship) {
        line(u"\t\t원정대보너스\t\t%d\n", b[kRewardFellowship]);
        r.lp = common + b[kRewardFellowship];
    } else if (m.roomMatch) {
        // A room match adds the same block value as a fellowship match, but prints no line for it.
        r.lp = common + b[kRewardFellowship];
    } else {
        line(u"\t\t난이도\t\t\t%d\n", b[kRewardDifficulty]);
        if (b[kRewardSponsor] != 0)
            line(u"\t\t스폰서\t\t\t%d\n", b[kRewardSponsor]);
        r.lp = common + b[kRewardDifficulty] + b[kRewardSponsor];
    }
    if (b[kRewardCeremony] > 0)
        line(u"\t\t골세레모니 보너스\t%d\n", b[kRewardCeremony]);
    if (b[kRewardInferno] > 0)
        line(u"\t\t인페르노 보너스\t%d\n", b[kRewardInferno]);

    for (int i = kRewardExpFirst; i <= kRewardExpLast; ++i)
        r.experience += b[i];
    // The heading carries no line break, because the first experience row continues on the same
    // line.
    if (r.experience != 0)
        r.text += ToU16String(FormatLocalized(u"경험치"));
    static char16_t const* const fixed[] = {
        u"\t\t경기완료\t\t\t%d\n",  u"\t\t경기승리\t\t\t%d\n",   u"\t\t해트트릭\t\t\t%d\n", u"\t\tPvP레벨차\t\t\t%d\n",
        u"\t\t다득점\t\t\t%d\n",    u"\t\t무실점승리\t\t\t%d\n", u"\t\t경기포기\t\t\t%d\n", u"\t\t연속경기\t\t\t%d\n",
        u"\t\t전용구장\t\t\t%d\n",  u"\t\tPvC난이도\t\t\t%d\n",  u"\t\t부스터카드\t\t\t%d\n"};
    // Cleared after a row has been printed, not after a skipped one: if value 0 is zero and value
    // 1 is 50, row 1 is the one that follows the heading with a single tab.
    bool first = true;
    for (int i = kRewardExpFirst; i <= kRewardExpLast; ++i) {
        if (b[i] == 0)
            continue;
        if (!m.korea) {
            line(fixed[i], b[i]);
            continue;
        }
        // Longer labels take fewer tabs before the number, which keeps the column in line.
        char16_t const* format = u"\t\t%s\t\t\t%d\n";
        if (first)
            format = u"\t%s\t\t\t%d\n";
        else if (i == 3 || i == 5 || i == 9 || i == 10)
            format = u"\t\t%s\t\t%d\n";
        else if (i == 8)
            format = u"\t\t%s\t%d\n";
        line(format, ExpComponentName(i), b[i]);
        first = false;
    }
    // Both point rows are fixed texts that hang on the first experience value being positive; the
    // settlement has no amounts for them.
    line(u"기타\t팀포인트\t\t\t%d\n", b[0] > 0 ? 1 : 0);
    line(u"\t\t스타포인트\t\t%s\n", b[0] > 0 ? u"0.5" : u"0");
    const std::string digits = std::to_string(s.gp);
    // The digits are plain ASCII, so copying them char by char into UTF-16 is enough. 1234567
    // comes out as 1,234,567.
    std::u16string gp = ToU16String(FormatDigitsWithCommas(ZXString<char16_t>(std::u16string(digits.begin(), digits.end()).c_str())));
    if (gp.empty())
        gp = u"0";
    line(u"\t\tGP\t\t\t\t%s\n", gp.c_str());
    return r;
}

SRewardBadge RewardLpBadge(SRewardBadgeInput const& in)
{
    SRewardBadge r;
    // Returning the untouched result means child 0, no badge.
    if (in.excluded || !in.star || in.basePay <= 0)
        return r;
    int bonus = in.pcRoomBonus;
    // The threshold is unsigned. Comparing in 64 bits keeps a negative `freeFourth` below it
    // instead of turning it into a huge number.
    if (in.freeFourth <= static_cast<std::int64_t>(in.eventThreshold))
        bonus += static_cast<int>(in.eventBonus);
    // Tested before the booster is looked at, so the booster's 50 is not shown on its own. A bonus
    // of 30 shows 30 on badge 6, or 80 on badge 7 with the booster.
    if (bonus < 1)
        return r;
    if (in.booster) {
        r.child = kInfoBoosterLpBadge;
        r.percent = bonus + kRewardBoosterLpBonus;
    } else {
        r.child = kInfoPcLpBadge;
        r.percent = bonus;
    }
    return r;
}
