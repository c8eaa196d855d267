#pragma once
// The team management screens of the AFC mode and of the World Cup
// single-player mode: the team management screen whose move button sends
// the set-piece takers and goes back to the mode's lobby.
#include "client/screens/team/teammgmtpane.h"

// The modes' screens are stand-alone: their requests apply at once.
constexpr int kModeTeamMgmtScreenMode = 1;
// Their way back to the mode's lobby is the main bar's move button, which
// action style 1 shows (the default style hid it).
constexpr int kModeTeamMgmtMoveStyle = 1;

class CAFCTeamMgmtPane : public CTeamMgmtPane {
public:
    CAFCTeamMgmtPane() : CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle) {}
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    int OnAppEvent2049(std::uint32_t value) override;
};

// The items the modes' team management screens take; every other item is
// refused there (its box shown, the request emptied).
constexpr std::uint32_t kModeTeamMgmtItems[] = {610200, 610500, 610600, 622000, 690700, 690800};
bool IsModeTeamMgmtItem(std::uint32_t code);

class CWorldCupTeamData;
struct SFormationSlots;
// The season's copy of a team change (message 64, after its sub-code) of
// the season's own saved team, the user of serial `own`: 2 exchanges the
// two players' four position values, 3 stores the formation id in the
// tactic block, 4 the five takers, 9 each listed player's first position
// value and the 134-byte tactic block. Another user or an unknown
// sub-code changes nothing; a swap with a player the season lacks logs and
// gives 0; a sub-code 9 whose count overruns the body changes nothing.
int ApplyWorldCupPveTeamEdit(CWorldCupTeamData& season, SFormationSlots& tactics, std::uint32_t own,
                             std::uint8_t subCode, CInPacket& in);

class CWorldCupPveTeamMgmtPane : public CTeamMgmtPane {
public:
    CWorldCupPveTeamMgmtPane() : CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle) {}
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    int OnAppEvent2049(std::uint32_t value) override;
    int OnInitialUpdate() override;
    // An item of the short list goes through the team management's item
    // rules; any other shows the World Cup refusal (when the catalogue
    // names it) and sends nothing.
    int OnUseItem(int itemCode, int count) override;
    // 64 also updates the season's copy of the team.
    int OnPacket(int type, CInPacket& packet) override;
};

// Registers the two screens' switches.
void RegisterModeTeamMgmtPanes();
