#pragma once
// The gift box (CGiftDialog): the gifts of the gift pool six to a page,
// fetched from the server two pages at a time, each with its note popup
// (CGiftMsgPopup) and its receive button; on the server's clock it reports
// the gifts whose term has run out through the term gift alarm.
#include "client/data/managers/itempools.h"
#include "client/screens/shop/giftalarms.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct OBItemInfo;
class CSendPacket;

constexpr char16_t kGiftBoxLayout[] = u"xml\\_giftbox.xml";
constexpr char16_t kGiftMsgLayout[] = u"xml\\_giftmsgdlg.xml";
constexpr int kGiftRows = 6;
constexpr std::int32_t kGiftPollTimer = PaneTimerId("gtnf");
constexpr int kGiftBoxPollMs = 30000;
// The uniform card expansion and its ceiling; the LP product.
constexpr std::uint32_t kUniformExpansionCode = 410100;
constexpr int kGiftCardBase = 30;
constexpr int kUniformCardCeiling = 999;
constexpr std::uint32_t kLpGiftProduct = 990001;

constexpr std::uint16_t kGiftBoxListMessage = 136;
constexpr std::uint16_t kGiftUnitMessage = 138;
constexpr std::uint16_t kGiftTotalMessage = 90;
constexpr std::uint16_t kServerClockAsk = 283;
constexpr std::uint16_t kServerClockMessage = 338;
constexpr std::uint16_t kItemMessage = 89;
constexpr std::uint8_t kGiftReceiveSub = 2;
constexpr std::uint8_t kGiftExpiredSub = 24;

enum : int { kGiftBoxList = 1, kGiftBoxPager = 2 };
enum : int {
    kGiftRowTitle = 0,
    kGiftRowEmpty = 1,
    kGiftRowIcon = 2,
    kGiftRowNew = 3,
    kGiftRowName = 4,
    kGiftRowDetail = 5,
    kGiftRowSender = 6,
    kGiftRowSent = 7,
    kGiftRowExpiry = 8,
    kGiftRowNote = 9,
    kGiftRowReceive = 10
};
enum : int { kGiftMsgTitle = 1, kGiftMsgSender = 2, kGiftMsgNote = 3, kGiftMsgClose = 4 };

// ---- the box's rules, apart from its panes

// The server's total (message 90) and the highest unit asked for, kept by
// the session while the box lives.
struct SGiftBoxState {
    int total = 0;
    int highestUnit = 0;
};
SGiftBoxState& GiftBoxState();

// Pages of six over the server's total, 0 without gifts.
int GiftPageCount(int total);
// The unit (two pages) holding the page after `page`; the unit to ask for
// when it is above the highest asked, else -1 (the highest is raised).
int NextGiftUnit(int page, int& highestUnit);
// Listable gifts (not taken, a count) of the pool with days left, in pool
// order.
std::vector<OBUserGift> ListedGifts(SYSTEMTIME const& serverNow);
// Listable gifts with an expiry and no days left, in pool order.
std::vector<OBUserGift> ExpiredGifts(SYSTEMTIME const& serverNow);
// 89/24: the count, then the ids from the last gift to the first.
CSendPacket ExpiredGiftReport(std::vector<OBUserGift> const& gifts);

// "YYYY-MM-DD hh:mm:ss" of a 14-digit date (a line break between the date
// and the time when `split`); empty when the text is not 14 digits.
std::u16string GiftDateText(std::u16string const& digits, bool split = false);
std::u16string GiftExpiryDigits(OBUserGift const& gift);
// The sender shown: the manager's name (escaped: other users write it) for
// kind 'G', the promotion or the operator otherwise.
std::u16string GiftSenderText(OBUserGift const& gift);
// An LP envelope's addressee: the note's characters before the one ahead
// of "님"; the whole note when "님" is absent or too near the start.
std::u16string LpEnvelopeName(std::u16string const& note);

// Why a receive is refused, and the box's text for it.
enum class EGiftReceive { Send, NoProduct, OtherManager, CardCeiling };
struct SGiftReceiveCheck {
    EGiftReceive verdict = EGiftReceive::Send;
    std::u16string message;
};
// held: the remaining count of the user's expansion entry, -1 without one.
SGiftReceiveCheck CheckGiftReceive(OBUserGift const& gift, OBItemInfo const* product, std::u16string const& nickname,
                                   int held);
CSendPacket GiftReceiveRequest(OBUserGift const& gift);
// The texts of a row for a gift whose product is known.
struct SGiftRowTexts {
    std::u16string icon, title, name, detail, sender, sent, expiry;
};
SGiftRowTexts GiftRowTexts(OBUserGift const& gift, OBItemInfo const& product);

// ---- panes

class CGiftItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    OBUserGift const* Gift();
    void ShowNote();
    void Receive();
};

class CGiftList : public TSelCtrl<OBUserGift> {
public:
    CGiftList();
    // Pages over the server's total, not over the loaded gifts.
    void RefreshItems(int notify) override;
    int OnMouseWheel(SInputEvent& e) override;
};

class CGiftDialog : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CGiftDialog();
    ~CGiftDialog() override;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void OnUpdate() override;
    int OnClose() override;

    void RefillList();
    void RequestItemLists();
    void RequestGiftUnit();
    int CheckExpiredGifts();
    CGiftList* List();
    std::u16string PagerText();
};

// Opened from the card strengthening screens: closing it settles the
// strengthening that waited on it (the opener's completion).
class CGiftDlgCardStrength : public CGiftDialog {
public:
    explicit CGiftDlgCardStrength(std::function<void()> onClosed) : m_onClosed(std::move(onClosed)) {}
    int OnClose() override;

private:
    std::function<void()> m_onClosed;
};
// Opens it modeless under the root; null when its layout is missing (the
// completion then runs at once).
CGiftDlgCardStrength* OpenCardStrengthGiftBox(std::function<void()> onClosed);

class CGiftMsgPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CGiftMsgPopup(OBUserGift const* gift);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::u16string const& TitleLine() const { return m_title; }
    std::u16string const& SenderLine() const { return m_sender; }
    std::u16string const& Note() const { return m_note; }

private:
    std::u16string m_title, m_sender, m_note;
};

// The local user's number the box's requests carry: the session's by
// default; the lobby installs its own (which knows the login's number).
void SetGiftUserSource(std::uint32_t (*source)());
std::uint32_t GiftUserNumber();

// The main bar's gift buttons: opens the box, or toggles the open one.
CGiftDialog* ToggleGiftBox();
CGiftDialog* OpenGiftBox();
void CloseGiftBox();
// The dialogs of the gift box, the arrival popup and the term alarms by
// name, and their input-script finders.
void RegisterGiftDialogs();
