#pragma once
// The own fellowship's management window in the fellowship screen: the
// member grade list (grade changes and expulsions), the join request list
// (accept and refuse), the management pane with its message-of-the-day,
// advertisement, invitation and disband popups, and the selected member's
// details beside the two lists.
#include "client/core/framework/zxstring.h"
#include "client/screens/fellowship/fellowshipuserinfo.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class CInPacket;

// Rows per page of both lists.
constexpr int kFellowshipClassRows = 15;
constexpr int kFellowshipJoinRows = 15;
// A fellowship takes no more members than this: accept hides at it.
constexpr int kFellowshipMaxMembers = 30;
constexpr int kFellowshipAdvertMaxChars = 200;
// The message of the day waits this long for its answer (188).
constexpr int kFellowshipMotdTimeoutMs = 600000;
constexpr char16_t kFellowshipLookingUp[] = u"조회중..";
constexpr char16_t kFellowshipNoPermission[] = u"해당 권한이 없습니다.";
// The word the leader types to disband.
constexpr char16_t kFellowshipDisbandWord[] = u"vzrl";

// The advertisement's cost in LP by nation code.
std::uint32_t FellowshipAdvertCost(int nation);
// "1,000" and "100,000": a comma before every group of three digits.
std::u16string FellowshipGroupedNumber(std::uint32_t n);
// The refusal of a typed text, or empty when it passes: the forbidden word
// the game data found in it (a listed word, or the list's marker for a
// line break; null for none), then any angle bracket, which replaces the
// word's message with the full-width sign's.
std::u16string FellowshipTypedTextRefusal(const std::u16string& text, const ZXStringW* forbidden);
// The same with the game data's forbidden-word search.
std::u16string FellowshipTypedTextRefusal(const std::u16string& text);
// Whether grade `grade` may use management button `button` (0 to 4).
bool FellowshipMgmtAllowed(int button, int grade);

struct SFellowshipClassListItem : CTRLDATA {
    std::u16string name, text;
    std::uint32_t level = 0, score = 0;
    std::uint8_t grade = 3;
    std::uint32_t csn = 0, usn = 0;
};
bool SameRecord(const SFellowshipClassListItem& a, const SFellowshipClassListItem& b);
SSortKey GetSortKey(const SFellowshipClassListItem& item, int column);

// The grade box of a member row: a pick asks for the grade change and
// leaves the shown grade alone until the server's answer refills the list.
class CMemeberGradeComboCtrl : public CComboCtrl {
public:
    CMemeberGradeComboCtrl() : CComboCtrl(kWidthOfWidest) {}
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
};

class PFellowshipClassListItem : public CInrCtrl {
public:
    enum : int { kRowButton = 0, kName = 1, kLevel = 2, kScore = 3, kGrade = 4, kText = 5, kExpel = 6, kIcon = 7 };
    PFellowshipClassListItem();
    void OnUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    // The grade change of a pick in the grade box (entry index).
    void PickGrade(int entry);
    // The expel button's confirmation and request.
    void Expel();
    std::uint32_t csn = 0, usn = 0;
    std::uint8_t grade = 3;
    std::u16string name;

private:
    void SelectRow();
};

using PFellowshipClassList = TFellowshipInfoList<SFellowshipClassListItem, PFellowshipClassListItem, kFellowshipClassRows>;

class PFellowshipClass : public TSelCtrlAutomatable<PFellowshipClassList, CInrCtrl, 0, 1, 2, 3, 4, 5> {
    using Auto = TSelCtrlAutomatable<PFellowshipClassList, CInrCtrl, 0, 1, 2, 3, 4, 5>;

public:
    enum : int { kNoOrderButton = 5, kList = 6, kPager = 7, kTotal = 8 };
    PFellowshipClass();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The rows of the own fellowship's members (grades 3 to 5).
    void Refill();
    std::uint32_t SelectedCsn();
    void CloseDropLists();
};

struct SFellowshipJoinListItem : CTRLDATA {
    std::u16string dateText, name;
    std::uint32_t csn = 0, usn = 0;
};
bool SameRecord(const SFellowshipJoinListItem& a, const SFellowshipJoinListItem& b);
SSortKey GetSortKey(const SFellowshipJoinListItem& item, int column);

class PFellowshipJoinListItem : public CInrCtrl {
public:
    enum : int { kRowButton = 0, kDate = 1, kSentence = 2, kAccept = 3, kRefuse = 4 };
    void OnUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t csn = 0, usn = 0;
    std::u16string name;

private:
    void SelectRow();
};
using PFellowshipJoinList = TFellowshipInfoList<SFellowshipJoinListItem, PFellowshipJoinListItem, kFellowshipJoinRows>;

class PFellowshipJoin : public TSelCtrlAutomatable<PFellowshipJoinList, CInrCtrl, 0, 1, 2> {
    using Auto = TSelCtrlAutomatable<PFellowshipJoinList, CInrCtrl, 0, 1, 2>;

public:
    enum : int { kList = 3, kPager = 4 };
    PFellowshipJoin();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    // The rows of the pending applicants whose user information came.
    void Refresh();
    std::uint32_t GetSelectedCsn();

private:
    void RefreshTree();
    void OnEvent(CInPacket& packet, bool succeeded);
};

class PFellowshipMgmt : public CInrCtrl {
public:
    enum : int { kMotd = 0, kAdvertise = 1, kInvite = 2, kDisband = 3, kDeleteAdvert = 4 };
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

using FellowshipPopupBase = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

// The management popups: OK (child 1) confirms, cancel (child 2) closes.
class PFellowshipInputPopup : public FellowshipPopupBase {
public:
    enum : int { kOk = 1, kCancel = 2 };
    explicit PFellowshipInputPopup(const char16_t* layout);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    virtual void Confirm() = 0;
};

class PFellowshipRemovePopup : public PFellowshipInputPopup {
public:
    enum : int { kEdit = 3, kTitle = 4, kInstruction = 5 };
    PFellowshipRemovePopup();
    int OnInitialUpdate() override;
    void Confirm() override;
};

class PFellowshipInvitePopup : public PFellowshipInputPopup {
public:
    enum : int { kEdit = 3 };
    PFellowshipInvitePopup();
    void Confirm() override;
};

class PFellowshipMotdPopup : public PFellowshipInputPopup {
public:
    enum : int { kEdit = 5 };
    PFellowshipMotdPopup();
    int OnInitialUpdate() override;
    void Confirm() override;
};

class PFellowshipAdvertisePopup : public PFellowshipInputPopup {
public:
    enum : int { kEdit = 5 };
    PFellowshipAdvertisePopup();
    int OnInitialUpdate() override;
    void Confirm() override;
};

class PFellowshipMembers : public TClosePane<CInrCtrl> {
    using Base = TClosePane<CInrCtrl>;

public:
    enum : int {
        kBackground = 0, kTabs = 1, kClass = 2, kJoin = 3, kMgmt = 4, kBadge = 5, kBadgeFrame = 6, kLevel = 7,
        kTeam = 9, kLineup = 11, kTourPoints = 13, kDate = 15, kNickname = 17,
    };
    PFellowshipMembers();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void ShowSelectedMember();
    std::uint32_t selectedCsn = 0;

private:
    void ShowTab(int tab);
};
