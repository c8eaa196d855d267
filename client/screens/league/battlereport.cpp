// The simulated half's report: lines, ticks, effects and the result.
#include "client/screens/league/battlereport.h"

#include "client/bridge/battlecontext.h"
#include "client/core/framework/zutil.h"
#include "client/screens/league/battletext.h"

#include <cstring>

namespace {

// Record fields are little-endian and are read byte by byte, so neither their alignment nor the
// host's byte order matters.
std::uint16_t U16(std::uint8_t const* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(std::uint8_t const* p)
{
    // Each byte is widened before its shift; p[3] << 24 on a plain int could reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Add(BattleReportTicks& ticks, SBattleSimulReportData line)
{
    if (line.time == 0)
        return;
    // Integer division picks the bucket: time 200 goes to tick 1 and 5399 to tick 29. Appending
    // keeps the order of the calls, so lines inside a tick are not sorted by time.
    ticks[line.time / kReportSecondsPerTick].push_back(std::move(line));
}

}  // namespace

BattleReportTicks BuildBattleReport(BattleResult const& r, BattlePlayerName const& name)
{
    BattleReportTicks ticks;
    // An empty name function yields an empty name; calling it unchecked would throw
    // std::bad_function_call.
    auto player = [&](std::uint32_t id) { return name ? name(id) : std::u16string(); };
    // The order of the four loops decides the order of lines within a tick, and with it the order
    // in which PlayReportTick draws random sounds.
    for (auto const& e : r.injuries) {
        SBattleSimulReportData d;
        d.kind = kReportKindInjury;
        d.time = U16(e.data() + 2);
        d.side = e[0];
        d.text = BattleText(u"%s 선수가 부상을 당했습니다.", player(U32(e.data() + 4)).c_str());
        Add(ticks, std::move(d));
    }
    for (auto const& e : r.substitutions) {
        // One word packs both values: the top bit is the side, the lower 31 bits the time.
        // 0x80000172 gives side 1 and time 370.
        const std::uint32_t w = U32(e.data());
        SBattleSimulReportData d;
        d.kind = kReportKindSubstitution;
        d.time = static_cast<std::int32_t>(w & 0x7fffffffu);
        d.side = static_cast<std::int32_t>(w >> 31);
        // The player who comes on (the second) is named first.
        d.text = BattleText(u"%s 선수와 %s 선수가 교체 합니다.", player(U32(e.data() + 8)).c_str(),
                            player(U32(e.data() + 4)).c_str());
        Add(ticks, std::move(d));
    }
    for (auto const& e : r.scoring) {
        SBattleSimulReportData d;
        d.kind = kReportKindGoal;
        d.time = U16(e.data() + 8);
        // Only bit 0 of the first byte counts as the side here, while an injury takes the whole
        // byte.
        d.side = e[0] & 1;
        d.text = BattleText(u"%s 선수가 골을 넣었습니다.", player(U32(e.data() + 4)).c_str());
        Add(ticks, std::move(d));
    }
    for (auto const& e : r.bookings) {
        SBattleSimulReportData d;
        d.kind = kReportKindBooking;
        d.time = U16(e.data() + 8);
        d.side = e[0] & 1;
        d.text = BattleText(u"%s 선수가 옐로우 카드를 받았습니다.", player(U32(e.data() + 4)).c_str());
        Add(ticks, std::move(d));
    }
    return ticks;
}

std::u16string ReportOpeningText() { return BattleText(u"시뮬레이션 경기를 시작 합니다."); }
std::u16string ReportClosingText() { return BattleText(u"시뮬레이션 경기를 종료 합니다."); }

std::vector<SBattleSimulReportData> PlayReportTick(std::vector<SBattleSimulReportData> const& bucket, bool roomMaster,
                                                   std::function<void(bool own)> const& goal)
{
    std::vector<SBattleSimulReportData> out;
    for (SBattleSimulReportData const& line : bucket) {
        // This is a break, not a skip: the lines after such a kind are lost too and their goals
        // are not reported. A negative kind ends the bucket in the same way.
        if (line.kind > kReportKindGoal || line.kind < 0)
            break;
        SBattleSimulReportData d = line;
        const bool own = (line.side != 0) == roomMaster;
        d.own = own ? 1 : 0;
        switch (line.kind) {
        case kReportKindBooking: d.effect = own ? 46 : 45; break;
        // The first argument is the count of values and the second the lowest, so this gives 47 to
        // 49. Each draw advances the shared generator, so adding or moving one changes later
        // results.
        case kReportKindInjury: d.effect = 47 + RandomInRange(3, 0); break;
        case kReportKindSubstitution: d.effect = 44; break;
        case kReportKindGoal:
            if (goal)
                goal(own);
            d.effect = own ? 40 + RandomInRange(4, 0) : 35 + RandomInRange(5, 0);
            break;
        default: break;  // kind 1: no effect of its own
        }
        out.push_back(std::move(d));
    }
    return out;
}

int BattleSimulResult(BattleResult const& r)
{
    // 0 means the first side wins, 1 the second, 2 a draw.
    const std::int32_t a = r.sides[0].Score(), b = r.sides[1].Score();
    // The two tie-break counts are the summary block's first two words;
    // the comparison value is each team record's first value.
    std::uint32_t counts[2];
    std::memcpy(counts, r.summary.data(), sizeof counts);
    // The flag chooses which count belongs to which side. With flag 0 and counts 5 and 3, first is
    // 3 and second is 5, so level scores give result 1.
    const std::uint32_t first = counts[r.flag == 0 ? 1 : 0], second = counts[r.flag == 0 ? 0 : 1];
    int result = 0;
    if (a < b || (a == b && first < second))
        result = 1;
    // Runs last because it overrides the tie-break: level scores with equal comparison values are
    // a draw whatever the counts say.
    if (a == b && r.sides[0].words[1] == r.sides[1].words[1])
        result = 2;
    return result;
}

int ReportRowEffect(SBattleSimulReportData const& line, int nation)
{
    if (nation != 0)
        return -1;
    int e = line.effect;
    int drawn = -1;
    if (line.time > 60 && line.time < 90)
        drawn = 32 + RandomInRange(3, 0);
    else if (line.time / 60 == 90 && line.time == kMatchSeconds)
        drawn = line.effect == 0 ? 50 + RandomInRange(4, 0)
                : line.effect == 1 ? 56 + RandomInRange(2, 0)
                : line.effect == 2 ? 54 + RandomInRange(2, 0)
                                   : -1;
    // With nothing drawn, the line keeps the effect it came with; a goal at 600 seconds still
    // plays the sound PlayReportTick chose.
    if (drawn >= 0 && drawn <= 57)
        e = drawn;
    return e;
}

std::u16string ReportScoreText(int step)
{
    const int c = step + 1;
    if (c > 60)
        return BattleText(u"시뮬레이션을 완료 하였습니다.");
    // Thirty steps cover the 45 minutes of a half, rounded down: step 0 gives 45 / 30 = 1, step 1
    // gives 90 / 30 = 3, and step 30 starts again at 1.
    const int minute = ((c > 30 ? c - 30 : c) * 45) / 30;
    // Held in a named string so that the pointer from c_str() stays valid while the next call
    // formats it.
    const std::u16string half = BattleText(c > 30 ? u"후반" : u"전반");
    return BattleText(u"%s : %d 분", half.c_str(), minute);
}
