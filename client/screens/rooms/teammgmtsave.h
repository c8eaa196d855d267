#pragma once
// The stand-alone team management screen of the own team (CTeamMgmtPaneSave),
// opened from the league play screen: the own starting list and bench of
// the user's league team, the pick and swap of the lists (68/2, applied when
// the reply 64 comes, then the team saved with 68/9), the player context
// menu of a starter (captain and set-piece takers, then 68/4), and the way
// back (the takers sent, the screen before slid in again). Its requests
// apply at once (apply 1); the room's edits are the room screen's.
#include "client/screens/rooms/roomteamlists.h"
#include "client/screens/team/parts/accessorypane.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/panesearch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SUserTeamRecord;

enum class ETacticSetCommand;
class CTeamMgmtPaneSave : public CTeamMgmtPane, private ITmListHost, public IAccessoryKindManagePane {
public:
    CTeamMgmtPaneSave();
    ~CTeamMgmtPaneSave() override;
    int GetScreenMode() override { return 1; }
    bool SavesChanges() const override { return true; }
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    // The main bar's back: the takers (68/4), then the screen before.
    int OnAppEvent2049(std::uint32_t value) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // An own item unchecked while it holds the pick clears the pick.
    int OnChildCheckChanged(CPaneID* id, std::intptr_t checked) override;
    // An item offered to the screen: the item rules of the own team, then
    // its fields appended to the request or the request emptied.
    int OnUseItem(int itemCode, int count) override;

    void RefreshOwnSide();
    // The formation page with the own team's set-0 formation.
    void ShowOwnSideView();
    void SelectPlayer(std::uint32_t player);
    std::uint32_t SelectedPlayer() const { return m_selectedPlayer; }
    // The swap of the pick with the target: the rules, then 68/2.
    bool TrySwap(std::uint32_t target);
    _PMyPlayerList* OwnStartingList();
    _PMyPlayerList* OwnBenchList();

    // The selected player's accessories and 3D preview: the slots filled
    // from what the item pool holds on him, the preview record built from
    // them and shown on [29] (hidden without the engine's player viewer),
    // the special item's mark.
    void ShowSelectedPlayer(std::uint32_t player);
    // The player card [1/1]: the selected player of the own team with his
    // effective attributes (with the slots' accessories in place of what he
    // wears when `withSlots`, the try-ons), its detail flag set unless the
    // game kind is 2 or a World Cup game.
    void ShowSelectedCard(bool withSlots);
    void ResetAccessorySlots();
    void FillAccessorySlots();
    void ShowPreview3D();
    void RemoveTriedItem(int slot);
    // IAccessoryKindManagePane: the checks, then 89 kind 5 (equip, awaited
    // reply 89) or kind 6 (unequip); a try-on sends nothing.
    void EquipItem(SAccessoryItem const& item) override;
    void PreviewItem(SAccessoryItem const& item) override;
    void UnequipItem(SAccessoryItem const& item) override;
    PAccessorlist* AccessoryList();
    C3DPlayerCtrl* PreviewControl();
    CAccessorySlots const& AccessorySlots() const { return m_slots; }
    // The own squad for the preview, the captain first, and the entry of
    // the selected player (-1 none).
    std::vector<S3DPlayerInfo> const& Preview3D() const { return m_preview3D; }
    int PreviewIndex() const { return m_previewIndex; }
    SPreviewRecord const& PreviewRecord() const { return m_previewRecord; }
    // The catalogue the slots read (the shop's unless a test sets one).
    static void SetAccessoryLookup(AccessorySlotLookup lookup);

    // The own league team as the screen edits it: the league context's
    // squad and tactic sets, written back after every applied reply.
    SUserTeamRecord& OwnTeam() { return *m_own; }
    SUserTeamRecord const& OwnTeam() const { return *m_own; }

    // The squad commands: recovery with LP of a player (0: all), best
    // position (68/3, 68/9, 68/4), the tactic-set menu's entries (the saves
    // as the formation screen sends them, 68/26; the loads 68/27); and the
    // focus (the formation page marks him, the header names him).
    bool RecoverPlayers(std::uint32_t player);
    bool BestPosition();
    bool RunTacticSetEntry(ETacticSetCommand command);
    void FocusPlayer(std::uint32_t player);

protected:
    // The marking popup's changes go into both copies of the own team; its
    // close sends the takers.
    void OnMarkingChanged() override;
    void SendMarkingTakers(SUserTeamRecord const& own) override;

private:
    std::uint32_t PlayerAt(CPaneID* id);
    void ShowFocusPlayer();
    void SendSaveTeam();
    void SendTakers();
    void OnTeamEditReply(std::uint8_t sub, CInPacket& packet);
    // 116 and 117: the own team changed elsewhere; 141: the recovery done.
    void OnOwnTeamChanged();
    void OnRecoveryDone(CInPacket& packet);
    CPane* PaneAt(std::initializer_list<int> path) { return ChildAtPath(this, path); }
    // ITmListHost
    std::uint32_t PendingPick() const override { return m_selectedPlayer; }
    bool HoldsLeadSlot() const override { return true; }
    bool LeaderBlocks() const override { return false; }
    INSTANTTEAM const* TeamRecord0() const override;
    SFormationSlots const* OwnSetZero() const override;
    std::u16string PlayerName(std::uint32_t id) const override;

    void LoadOwnTeam();
    void StoreOwnTeam();
    std::vector<SAccessoryItem> WornBySelected() const;
    // Hides the marks [15] to [lastHidden], then shows the special item's.
    void ShowSpecialMark(int lastHidden);
    void OnItemPoolAnswer(CInPacket& packet);
    bool OnAccessorySlotClicked(CPaneID* id);

    CAccessorySlots m_slots;
    std::vector<S3DPlayerInfo> m_preview3D;
    int m_previewIndex = -1;
    SPreviewRecord m_previewRecord;

    std::unique_ptr<SUserTeamRecord> m_own;
    std::uint32_t m_selectedPlayer = 0, m_focusPlayer = 0;
};

// The weekly leader board's leading team (the team serial the board's
// state keeps at this index) is the local user's, which shows the leader's
// mark [27]; or is the team of the serial.
constexpr int kWeeklyLeaderUserValue = 5;
bool OwnTeamLeadsWeeklyBoard();
bool TeamLeadsWeeklyBoard(std::uint32_t teamSerial);

// The league play screen's team management button opens it over the screen.
CPane* OpenTeamMgmtSaveScreen();
