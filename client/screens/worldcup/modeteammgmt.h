#pragma once
// The team management screens of the AFC mode and of the World Cup
// single-player mode: the team management screen whose move button sends
// the set-piece takers and goes back to the mode's lobby.
#include "client/screens/rooms/roomteamlists.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/panesearch.h"

#include <functional>

// The modes' screens are stand-alone: their requests apply at once.
constexpr int kModeTeamMgmtScreenMode = 1;
// Their way back to the mode's lobby is the main bar's move button, which
// action style 1 shows (the default style hid it).
constexpr int kModeTeamMgmtMoveStyle = 1;

// The modes' screens' item use: the short list through the team
// management's item rules; any other item refused as RefuseModeTeamMgmtItem.
// Their reduced handling of the server's team edits (64), of the recovery
// (141) and of the room state (116, 117): the sides' records in the game
// context, and the season's copy of the team while the screen shows the
// own saved team.
// The own side's lists are the local user's record as the season built
// it: its starters, its bench and its kept players; a pick shows his card
// and the swap marker of another item asks the swap (68/2).
// The decoration (accessory) controls of a mode screen hidden: the
// season's team wears none.
void HideModeTeamMgmtDecorations(CPane& screen);

class CModeTeamMgmtPane : public CTeamMgmtPane, private ITmListHost {
public:
    CModeTeamMgmtPane();
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    // The base's, then the own lists filled and the first starter focused.
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The own lists rebuilt from side record 0; the pick stays selected.
    void RefreshOwnSide();
    // Picks the player (0: none): selected in the list that holds him, his
    // card shown.
    void SelectPlayer(std::uint32_t player);
    std::uint32_t SelectedPlayer() const { return m_selectedPlayer; }
    // Picks the first player the predicate takes: the starting list first,
    // then the bench, then the kept players. False (nothing changed) when
    // none does.
    bool SelectFirstPlayerWhere(std::function<bool(INSTANTPLAYER const&)> const& pick);
    // The pick swapped with the target: the swap rules (a refusal is a box
    // and sends nothing), then 68/2 and the screen disabled until the
    // answer.
    bool TrySwap(std::uint32_t target);
    // Recovery of one player (0: all) of side record 0 with LP: 135 after
    // the confirmation (a room form sends it as not stand-alone); the
    // answer is 141.
    bool RecoverPlayers(std::uint32_t player);
    _PMyPlayerList* OwnStartingList();
    _PMyPlayerList* OwnBenchList();
    // 1 when the screen shows the season's own saved team, whose season
    // copy follows its changes; the waiting-room forms answer 0 and change
    // no season data.
    int IsOwnSavedTeam() override { return 1; }
    // 64 through ApplyModeTeamEdit; 141 rests side 0 (one player or, for
    // 0, all), redraws and tells the server (16) without the line-up
    // upload; 116 and 117 rebuild the local user from the season (own
    // saved team only) and are taken (1).
    int OnPacket(int type, CInPacket& packet) override;

protected:
    // Message 68 sub-code 4 with the local user's side's takers and markers.
    void SendOwnTakers();
    int UseModeItem(int itemCode, int count, char const* screen, char16_t const* refusal);
    void HideDecorations() { HideModeTeamMgmtDecorations(*this); }
    virtual char const* ScreenName() const = 0;
    // The season's squad and tactic block (null without a season).
    virtual ZList<OBMMPlayer>* SeasonSquad() = 0;
    virtual SFormationSlots* SeasonTactics() = 0;
    // The local user's room record from the season.
    virtual void RebuildSeasonUser() = 0;
    // The name the own header shows: the side the season built.
    virtual std::u16string HeaderName() const;

private:
    CPane* PaneAt(std::initializer_list<int> path) { return ChildAtPath(this, path); }
    // The player an own list's item at `id` shows (0: none).
    std::uint32_t PlayerAt(CPaneID* id);
    // ITmListHost
    std::uint32_t PendingPick() const override { return m_selectedPlayer; }
    bool HoldsLeadSlot() const override { return true; }
    bool LeaderBlocks() const override { return false; }
    INSTANTTEAM const* TeamRecord0() const override;
    SFormationSlots const* OwnSetZero() const override;
    std::u16string PlayerName(std::uint32_t id) const override;

    std::uint32_t m_selectedPlayer = 0;
    // The rows the lists show, in their order (starting, bench, kept).
    STmOwnRows m_rows;

private:
    int OnTeamEdit(CInPacket& packet);
    int OnRecovery(CInPacket& packet);
    // Message 68 with the own side as the game context now builds it.
    void SendLineup();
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

protected:
    char const* ScreenName() const override { return "CAFCTeamMgmtPane"; }
    ZList<OBMMPlayer>* SeasonSquad() override;
    SFormationSlots* SeasonTactics() override;
    void RebuildSeasonUser() override;
    // The season's club, by the static data's name.
    std::u16string HeaderName() const override;
};
// The modes' screens as the waiting room opens them: the room's team
// management (both sides' lists, the ready and its countdown, the match
// start, the move button back to the room) with the modes' changes: the
// decoration controls hidden, the short item list (any other item refused
// with the mode's box), the server's team edits (64) only in the reduced
// handler's sub-codes, the recovery's answer (141) without a line-up
// upload, and the room-state messages (116, 117) taken without a rebuild:
// this is not the own saved team, so no season data changes here.
class CModeRoomTeamMgmtPane : public CRoomTeamMgmtPane {
public:
    CModeRoomTeamMgmtPane(char const* screen, char16_t const* refusal);
    int OnInitialUpdate() override;
    int OnUseItem(int itemCode, int count) override;
    int OnPacket(int type, CInPacket& packet) override;
    char const* ScreenName() const { return m_screen; }

private:
    char const* m_screen;
    char16_t const* m_refusal;
};
extern char16_t const kAfcTeamMgmtItemRefusal[];
extern char16_t const kWorldCupPveTeamMgmtItemRefusal[];
// The champions-league screen as the waiting room opens it.
template <class X> class TAFCTeamMgmtPaneUnSave : public CModeRoomTeamMgmtPane {
public:
    TAFCTeamMgmtPaneUnSave() : CModeRoomTeamMgmtPane("TAFCTeamMgmtPaneUnSave", kAfcTeamMgmtItemRefusal) {}
};
// The local user of the champions-league season: its club, squad and
// tactic block.
void BuildAfcLocalUser();
// A mode season's side in the own team data: the record of `serial` (a new
// one opened with `blank` when the data has none) plays the season's squad
// and tactic block; the answer is the season's side as the local user's
// builders take it.
SLocalWorldCupTeam TakeModeSeasonSide(SLocalTeamData& own, std::uint32_t serial, SUserBaseInfo const& blank,
                                      ZList<OBMMPlayer> const& squad, SFormationSlots const& tactics,
                                      std::int32_t baseTeam);

// The items the modes' team management screens take; every other item is
// refused there (its box shown, the request emptied).
constexpr std::uint32_t kModeTeamMgmtItems[] = {610200, 610500, 610600, 622000, 690700, 690800};
bool IsModeTeamMgmtItem(std::uint32_t code);

class CWorldCupTeamData;

// The season's copy of the team that a mode screen of the own saved team
// keeps: the season's squad and tactic block.
struct SModeSeasonCopy {
    ZList<OBMMPlayer>& squad;
    SFormationSlots& tactics;
};
// What the screen does after a reduced team edit.
struct SModeTeamEditEffect {
    int result = 1;
    int side = 2; // of the user the edit names: 0 own, 1 opponent, 2 other
    bool refreshOwn = false, refreshOpponent = false, enable = false;
    // Side 0's swap: the own line-up goes to the server again (68).
    bool uploadLineup = false;
};
// Message 64 (after its sub-code) on the game context's side records (the
// screen's own user `own` is side 0, the local user's record) and, with
// `season`, on the season's copy of the own user's changes:
// - 2 {user, A, B}: side 0 exchanges the two players' line-up places, side
//   1 their position data; the season exchanges their four position values
//   for the own user, and a player it lacks logs "can't find user [%d/%d]
//   to subs" and gives 0;
// - 3 {user, formation}: the side's formation; the season's block's first
//   field for the own user;
// - 4 {user, five takers, up to 22 marker pairs ended by 0}: side 2 ends
//   at the user; the side's takers, the season's (side 0 of the own user),
//   and each marker of the side on a starter (code below 32) of the other
//   side;
// - 9 {u16 n, n x {player, u8 value, 8 bytes}, 134-byte block}: the
//   season's players' first position values and block, the block also into
//   side 0's; a count that overruns the body changes nothing;
// - 16 {user, u32 n, n players}: on side 1 only, the listed players'
//   fatigue 0.
// Any other sub-code changes nothing. A short body throws the packet
// reader's error before anything changes.
SModeTeamEditEffect ApplyModeTeamEdit(std::uint8_t subCode, CInPacket& in, std::uint32_t own,
                                      SModeSeasonCopy const* season);
// The same on the champions-league season's squad and tactic block: its
// result.
int ApplyModeSeasonTeamEdit(ZList<OBMMPlayer>& squad, SFormationSlots& tactics, std::uint32_t own,
                            std::uint8_t subCode, CInPacket& in);
// The same on the World Cup season's copy of the team.
int ApplyWorldCupPveTeamEdit(CWorldCupTeamData& season, SFormationSlots& tactics, std::uint32_t own,
                             std::uint8_t subCode, CInPacket& in);
// The modes' refusal of an item off their short list: its request emptied,
// the refusal format shown with the catalogue's name when it has one; 1.
int RefuseModeTeamMgmtItem(char const* screen, char16_t const* refusal, int itemCode);

class CWorldCupPveTeamMgmtPane : public CModeTeamMgmtPane {
public:
    int OnAppEvent2049(std::uint32_t value) override;
    int OnInitialUpdate() override;
    // An item of the short list goes through the team management's item
    // rules; any other shows the World Cup refusal (when the catalogue
    // names it) and sends nothing.
    int OnUseItem(int itemCode, int count) override;

protected:
    char const* ScreenName() const override { return "CWorldCupPveTeamMgmtPane"; }
    ZList<OBMMPlayer>* SeasonSquad() override;
    SFormationSlots* SeasonTactics() override;
    void RebuildSeasonUser() override;
};
// The World Cup season's screen as the waiting room opens it.
template <class X> class TWorldCupPveTeamMgmtPaneUnSave : public CModeRoomTeamMgmtPane {
public:
    TWorldCupPveTeamMgmtPaneUnSave()
        : CModeRoomTeamMgmtPane("TWorldCupPveTeamMgmtPaneUnSave", kWorldCupPveTeamMgmtItemRefusal)
    {
    }
};

// Registers the switches of the two screens and of their waiting-room
// forms.
void RegisterModeTeamMgmtPanes();
