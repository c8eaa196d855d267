#pragma once
// CBattleSimulationPane: the battle mode's last screen. The server has
// played the battle's second half; the screen shows it for two minutes (or
// until the main bar's action button) and then hands the battle points and
// the result record to the result screen (message 73). Message 44 leaves
// for the multi-play lobby without a report.
#include "client/ui/common/partedpane.h"

#include <cstdint>

struct BattleResult;
struct SMatchResultRecord;
class CInPacket;

constexpr char16_t kBattleSimulationLayout[] = u"xml\\_battlesimulation.xml";
constexpr std::uint32_t kBattleSimulationFlags = 11;
// 'psmt': the screen's two minutes.
constexpr std::int32_t kBattleSimulationTimer = 0x746D7370;
constexpr std::uint32_t kBattleSimulationMs = 120000;
constexpr std::uint16_t kBattleLeaveMessage = 44;
constexpr int kBattleChatChild = 4;
// The two line-ups left and right of the report.
constexpr int kBattleLineUpChild0 = 0, kBattleLineUpChild1 = 1, kBattleReportChild = 2;
// The main bar's action button when the report is over: "완료".
constexpr int kBattleDoneButtonMode = 5;

// The battle context's result as the match result record that 73 carries
// (the same fields in the same order).
SMatchResultRecord BattleResultRecord(BattleResult const& result);
// The other way: the record as the battle context keeps it.
BattleResult BattleResultOf(SMatchResultRecord const& record);
// The battle result message read through the result record's reader
// (negative scores and player statistics stored as 0) into the battle
// context. A count that runs past the body throws the packet reader's
// short-data error and the context keeps what it held.
void ReadBattleResult(CInPacket& packet);

class CBattleSimulationPane : public CPartedPane {
public:
    CBattleSimulationPane();
    // The music stopped, the chat shown, the two minutes started.
    int OnInitialUpdate() override;
    // The action button ends the display at once.
    int OnAppEvent2050(std::uint32_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    // Both ways to the result screen; the timer's adds the battle's
    // running totals into the record first.
    void Finish(bool timedOut);
    void RestoreSound();
};

// Switches to the cached battle simulation screen or a new one.
CBattleSimulationPane* SwitchToBattleSimulationPane();
