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

// The modes' screens' item use: the short list through the team
// management's item rules; any other item refused as RefuseModeTeamMgmtItem.
class CModeTeamMgmtPane : public CTeamMgmtPane {
public:
    CModeTeamMgmtPane() : CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle) {}
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }

protected:
    int UseModeItem(int itemCode, int count, char const* screen, char16_t const* refusal);
};

class CAFCTeamMgmtPane : public CModeTeamMgmtPane {
public:
    int OnAppEvent2049(std::uint32_t value) override;
    // The base's, with the accessory controls hidden.
    int OnInitialUpdate() override;
    // The short list through the team management's item rules; any other
    // item shows the champions-league refusal (when the catalogue names it)
    // and sends nothing.
    int OnUseItem(int itemCode, int count) override;
    // 64 also updates the season's squad and tactic block; 116 and 117
    // rebuild the local user from the season.
    int OnPacket(int type, CInPacket& packet) override;
};
// The local user of the champions-league season: its club, squad and
// tactic block.
void BuildAfcLocalUser();

// The items the modes' team management screens take; every other item is
// refused there (its box shown, the request emptied).
constexpr std::uint32_t kModeTeamMgmtItems[] = {610200, 610500, 610600, 622000, 690700, 690800};
bool IsModeTeamMgmtItem(std::uint32_t code);

class CWorldCupTeamData;
struct SFormationSlots;
class OBMMPlayer;
template <class T> class ZList;
// A mode season's copy of a team change (message 64, after its sub-code)
// of the season's own team, the user of serial `own`, on its squad and
// tactic block: 2 exchanges the two players' four position values, 3
// stores the formation id, 4 the five takers, 9 each listed player's first
// position value and the 134-byte tactic block. Another user or an unknown
// sub-code changes nothing; a swap with a player the season lacks logs and
// gives 0; a sub-code 9 whose count overruns the body changes nothing.
int ApplyModeSeasonTeamEdit(ZList<OBMMPlayer>& squad, SFormationSlots& tactics, std::uint32_t own,
                            std::uint8_t subCode, CInPacket& in);
// The modes' refusal of an item off their short list: its request emptied,
// the refusal format shown with the catalogue's name when it has one; 1.
int RefuseModeTeamMgmtItem(char const* screen, char16_t const* refusal, int itemCode);
// The season's copy of a team change (message 64, after its sub-code) of
// the season's own saved team, the user of serial `own`: 2 exchanges the
// two players' four position values, 3 stores the formation id in the
// tactic block, 4 the five takers, 9 each listed player's first position
// value and the 134-byte tactic block. Another user or an unknown
// sub-code changes nothing; a swap with a player the season lacks logs and
// gives 0; a sub-code 9 whose count overruns the body changes nothing.
int ApplyWorldCupPveTeamEdit(CWorldCupTeamData& season, SFormationSlots& tactics, std::uint32_t own,
                             std::uint8_t subCode, CInPacket& in);

class CWorldCupPveTeamMgmtPane : public CModeTeamMgmtPane {
public:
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
