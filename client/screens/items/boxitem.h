#pragma once
// Item boxes opened with keys: the box dialog (PBoxitemUse) with its key
// list, whose rows are the main bar's item slots with a click of their own
// (PInvenListItemKey), and the open dialog (PBoxitemOpen) that sends 127,
// plays the opening on 181 and shows the LP and the products won.
#include "client/screens/lobby/invenslot.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;

constexpr char16_t kBoxUseLayout[] = u"xml\\_boxitem_use.xml";
constexpr char16_t kBoxOpenLayout[] = u"xml\\_boxitem_open.xml";

// 127 {u32 box, u32 key}, answered by 181 {u8 result, u32 LP, u32 n, n x u32 product}.
constexpr std::uint16_t kBoxOpenRequest = 127;
constexpr std::uint16_t kBoxOpenReply = 181;
constexpr int kBoxOpenReplyTimeoutMs = 600000;
// At most this many products are shown; a longer list shows the LP line only.
constexpr int kBoxRewardSlots = 4;
// The opening's progress runs 0 to 26 a step every 100 ms; the step after
// the last starts a 500-ms fade, after which the reward shows.
constexpr int kBoxOpeningLastPos = 26;
constexpr int kBoxOpeningStepMs = 100;
constexpr int kBoxOpeningFadeMs = 500;
constexpr int kBoxOpeningFadeAlpha = -240;
constexpr std::int32_t kBoxOpeningStepTimer = PaneTimerId("bxop");
constexpr std::int32_t kBoxOpeningFadeTimer = PaneTimerId("bxfo");
// A key-row click within this time of the last one is an ordinary slot click.
constexpr DWORD kBoxKeyClickGuardMs = 500;
// The hovered row's popup has no hint line for this item.
constexpr std::uint32_t kBoxInfoPlainItem = 440100;

// The box dialog's children.
enum : int {
    kBoxUseBackground = 0,
    kBoxUseName = 1,
    kBoxUsePrompt = 2,
    kBoxUsePicture = 3,
    kBoxUseKeys = 4,
    kBoxUseClose = 5,
    kBoxUseExplain = 6,
    kBoxUseNoBox = 7,
    kBoxUseInfo = 8,
    kBoxUseOverlay = 9,
};
constexpr int kBoxKeyRows = 4;
// The open dialog's children.
enum : int {
    kBoxOpenBackground = 0,
    kBoxOpenBoxCount = 1,
    kBoxOpenKeyCount = 2,
    kBoxOpenBoxIcon = 3,
    kBoxOpenKeyIcon = 4,
    kBoxOpenBoxUnit = 5,
    kBoxOpenKeyUnit = 6,
    kBoxOpenMessage = 7,
    kBoxOpenOpening = 8,
    kBoxOpenOpened = 9,
    kBoxOpenButton = 10,
    kBoxOpenClose = 11,
};

// The box's picture by its item code; empty for a code outside the four.
std::u16string BoxPicture(std::uint32_t box);

// One row of the key list: an owned key (kind 3) or a key for sale (kind 0).
struct SBoxKeyRow {
    std::uint32_t code = 0;
    bool owned = false;
    bool operator==(SBoxKeyRow const&) const = default;
};
// The box's keys in the table's order: the usable owned ones first, then
// those the shop sells that are not held usably; a key is never listed twice.
std::vector<SBoxKeyRow> BoxKeyRows(std::vector<std::uint32_t> const& keys,
                                   std::function<bool(std::uint32_t)> const& ownedUsable,
                                   std::function<bool(std::uint32_t)> const& sold);

// The dialog's mode after an update: 0 becomes 1 and 2 becomes 3 once the
// box's entry is held but no longer usable; never back.
int NextBoxMode(int mode, bool held, bool usable);

// What each mode shows (see the mode table of the dialog).
struct SBoxModeLook {
    std::u16string prompt, explain;
    bool explainShown = false, noBoxShown = false, keysEnabled = false, overlayShown = false;
};
SBoxModeLook BoxModeLook(int mode, std::u16string const& boxName, std::u16string const& boxText4);

// 127's body and 181's reader: false (nothing stored) on a short body; the
// count is bounded by the body before anything is sized from it.
CSendPacket BoxOpenRequest(std::uint32_t box, std::uint32_t key);
struct SBoxOpenReply {
    std::uint8_t result = 0;
    std::uint32_t lp = 0;
    std::vector<std::uint32_t> products;
};
bool ReadBoxOpenReply(CInPacket& in, SBoxOpenReply& out);

// The open dialog's texts.
std::u16string BoxRewardLine(std::uint32_t lp);
std::u16string BoxOpenMessage(int state, std::u16string const& keyName, std::u16string const& boxName, std::uint32_t lp);

// ---------------------------------------------------------------- panes

class PInvenListItemKey : public PInvenListItem {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
};

class PInvenListBox : public TSelCtrl<SBarItemRow> {
public:
    PInvenListBox();
};

class PBoxitemUseExist : public CInrCtrl {
public:
    PBoxitemUseExist();
};

class PBoxitemUseNoitem : public CInrCtrl {
public:
    PBoxitemUseNoitem();
    int OnInitialUpdate() override;
};

class PMainInvenInfo : public CInrCtrl {
public:
    PMainInvenInfo();
};

class PBoxitemUse : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit PBoxitemUse(std::uint32_t box);
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;

    std::uint32_t Box() const { return m_box; }
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // The key list's rows as listed.
    std::vector<SBoxKeyRow> ListedKeys() const;

private:
    void RebuildKeyList();
    void ShowKeyInfo(int row);
    std::uint32_t m_box;
    int m_mode = 0;
    bool m_filled = false;
    std::u16string m_boxName, m_boxText4;
};

class PBoxitemOpening : public CInrCtrl {
public:
    PBoxitemOpening();
    void Start();
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The progress positions set so far since the start (tests).
    std::vector<std::int32_t> const& Steps() const { return m_steps; }

private:
    std::vector<std::int32_t> m_steps;
};

class PBoxitemOpenRewardItem : public CInrCtrl {
public:
    PBoxitemOpenRewardItem();
};

class PBoxitemOpened : public CInrCtrl {
public:
    PBoxitemOpened();
    void SetReward(std::uint32_t lp, std::vector<std::uint32_t> const& products);
};

class PBoxitemOpen : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PBoxitemOpen(std::uint32_t box, std::uint32_t key);
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;

    int State() const { return m_state; }
    void SetState(int state) { m_state = state; }
    std::uint32_t RewardLp() const { return m_lp; }
    std::vector<std::uint32_t> const& Rewards() const { return m_rewards; }

private:
    std::uint32_t m_box, m_key;
    int m_state = 0;
    std::vector<std::uint32_t> m_rewards;
    std::uint32_t m_lp = 0;
};

// Opens the box dialog in mode 0 (an inventory use) or 2 (a box just
// obtained); null when the layout did not load.
PBoxitemUse* OpenBoxItemUse(std::uint32_t box, int mode);
PBoxitemOpen* OpenBoxItemOpen(std::uint32_t box, std::uint32_t key);
// The dialog openers ("PBoxitemUse" {box[, mode]}) and the input script's
// finders ("boxuse", "boxopen").
void RegisterBoxItemDialogs();
// Forgets the key rows' last click (tests).
void ResetBoxKeyClickTime();
