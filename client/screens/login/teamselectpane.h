#pragma once
// The team-selection screen between log-in and lobby: the account's three
// manager slots, creating a manager in an empty slot (8 → 9), deleting one
// (9 → 10) and playing with one (4 → 4, then the channel move), each behind
// the account safety lock where the lock keeps the function closed.
#include "client/core/framework/zref.h"
#include "client/data/static/features.h"
#include "client/screens/login/secondpassword.h"
#include "client/ui/common/partedpane.h"

#include <array>
#include <cstdint>
#include <string>

class CInPacket;
class CSafetyLockClient;
struct SLoginSession;

constexpr char16_t kTeamSelectLayout[] = u"xml\\_teamselect.xml";

// Messages of the screen.
constexpr std::uint16_t kSelectTeamMessage = 4;
constexpr std::uint16_t kCreateManagerMessage = 8;
constexpr std::uint16_t kCreateManagerReply = 9;
constexpr std::uint16_t kDeleteManagerMessage = 9;
constexpr std::uint16_t kDeleteManagerReply = 10;
constexpr std::uint16_t kTeamSelectShownMessage = 89;
constexpr int kManagerReplyTimeoutMs = 600000;

constexpr int kTeamSlots = 3;
// The slot the dedicated PC-room manager always takes.
constexpr int kSpecialSlot = 2;
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
// The item that allows ordinary managers beyond the first.
constexpr std::uint32_t kExtraManagerItem = 610400;
constexpr int kManagerNameMaxChars = 14;
constexpr int kDeleteWordMaxChars = 20;
constexpr int kResidentNumberRefusals = 5;
// Mark children {slot, k} 1 to 13; 13 is the weekly leader's.
constexpr int kFirstMark = 1;
constexpr int kWeeklyMark = 13;
// Safety-lock password popup steps of the protected functions.
constexpr int kLockStepDelete = 5;
constexpr int kLockStepSelect = 6;
// The keypad's forms for playing with a manager and deleting one.
constexpr int kKeypadSelect = kKeypadFormPlay;
constexpr int kKeypadDelete = kKeypadFormDelete;
// The pending flags of the safety lock this screen sets.
constexpr int kLockPendingDelete = 2;
constexpr int kLockPendingSelect = 3;

// The mark child of a licensed team's emblem code: 1-12 for the twelve
// codes, 0 for another non-zero code, -1 for none (code 0).
int EmblemMarkChild(std::uint32_t emblem);

// The slots of the first three team records: the PC-room manager (special
// flag) in slot 2, the others in list order; each entry an index into
// the list, -1 for an empty slot.
std::array<int, kTeamSlots> ArrangeTeamSlots(SLoginSession const& session);

// What the screen reaches outside its panes; tests put their own in place.
class ITeamSelectHost {
public:
    virtual ~ITeamSelectHost() = default;
    virtual int Nation();
    virtual bool IsFeatureOn(int feature);
    // The switches behind the safety lock's restriction hours.
    virtual ZMap<eFeatures, int, eFeatures> const* Features();
    virtual CSafetyLockClient& SafetyLock();
    // A box with OK.
    virtual void ShowMessage(std::u16string const& text);
    // A box with OK and Cancel; true for OK.
    virtual bool Confirm(std::u16string const& text);
    // The one-field text dialog; true when OK ended it.
    virtual bool AskText(std::u16string const& prompt, std::u16string& text, int maxChars, std::uint32_t color);
    // The retired second password's keypad, modal; true when confirmed.
    virtual bool RunKeypad(int mode);
    // The safety-lock password popup at a step; its answer arrives as 180.
    virtual void OpenSafetyLockPopup(int step);
    // The box without buttons; null when none could be shown.
    virtual ZRef<CPane> ShowWaitPopup(std::u16string const& text);
    // The web notice (true) or the notice and event popup, posted to the
    // deferred queue.
    virtual void PostNoticePopup(bool web);
    // The lobby's world-cup invitation state and the game context.
    virtual void ResetGameState();
    // The club model emptied for the next manager (feature 26).
    virtual void RefreshClubs();
    virtual void CloseSocket();
    // The channel move: back to the lobby for the team, or here.
    virtual void MoveToChannel(CPane* screen, std::uint32_t team);
    virtual void SetCameFromTeamSelection();
    // The user state's current team (its number, 0 for none) and the reset
    // of its data when another team is chosen.
    virtual std::uint32_t CurrentTeam();
    virtual void ResetCurrentTeam();
    // Ordinary managers allowed beyond the first by the extra-manager item.
    virtual int ExtraManagerCount();
    virtual int ManagerLevel(std::uint32_t experience);
    virtual std::u16string LicensedTeamName(std::uint32_t team);
    virtual std::u16string LeagueName(std::uint32_t league);
    // The weekly leader board's manager (switch 35).
    virtual std::uint32_t WeeklyLeaderId();
};
ITeamSelectHost& GetTeamSelectHost();
// Null restores the program's.
void SetTeamSelectHost(ITeamSelectHost* host);

class CTeamSelectPane : public CPartedPane {
public:
    CTeamSelectPane();
    ~CTeamSelectPane() override;

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    int OnClose() override;
    virtual void OnSelectReply(CInPacket& packet);
    virtual void OnSafetyLockReply(CInPacket& packet);

    void CreateManager(int slot);
    void DeleteManager(int slot);
    void PlayManager(int slot);

    std::uint32_t SlotTeamId(int slot) const { return m_slotTeams[slot]; }
    std::uint32_t SelectedTeam() const { return m_selectedTeam; }
    int PendingSlot() const { return m_pendingSlot; }
    bool IsWaiting() const { return m_wait != nullptr; }

private:
    void OnCreateReply(CInPacket& packet);
    void OnDeleteReply(CInPacket& packet);
    // Step 2 of delete and step 1 of play: true when the lock stopped the
    // action (the restriction text shown, or the popup opened).
    bool StopAtLock(int slot, int step, int pendingFlag);
    // The typed confirmation of a deletion; true when message 9 went out.
    bool ConfirmDeleteByWord(int slot);
    void SendSelect(int slot, bool always);
    void SendDelete(std::uint32_t team);
    void CloseWait();
    void FillSlot(int slot, struct SManagerSlot const* record);
    void RunRelock(bool forScreen);

    ZRef<CPane> m_wait;
    std::uint32_t m_selectedTeam = 0;
    int m_pendingSlot = 0;
    std::uint32_t m_slotTeams[kTeamSlots] = {kEmptySlot, kEmptySlot, kEmptySlot};
    std::array<int, kTeamSlots> m_slotRecords {-1, -1, -1};
};

// Registers the screen as the team-selection switch.
void RegisterTeamSelectPane();
