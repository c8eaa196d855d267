#pragma once
// The make-room dialog: title, password, room kind, play time, the
// friends-only option with its sliding invitation panel and, for co-op
// rooms, the player count; it fills a settings record its caller owns. Also
// the two-flag dialog the caller asks before the create request, and the
// random default titles.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kMakeRoomLayout[] = u"xml\\_makeroomex.xml";
constexpr char16_t kMakeRoomFlagLayout[] = u"xml\\_makeroom_flag.xml";
constexpr int kMakeRoomLayoutFlags = 2;
constexpr int kRoomTitleMaxLength = 40;
constexpr int kRoomSloganCount = 33;
constexpr int kInvitePanelSlideMs = 500;
constexpr std::int32_t kInvitePanelSlideTimer = 0x736C6964; // 'slid'
constexpr int kInvitePanelSlideTickMs = 10;
constexpr int kMakeRoomOk = 1;
constexpr int kMakeRoomCancel = 2;
constexpr int kMakeRoomFlagOk = 5;

constexpr char16_t kRoomTitleEmpty[] = u"방제목을 입력해야 합니다.";
constexpr char16_t kRoomTitleTooLong[] = u"방제목은 최대20글자까지만 가능합니다.";
constexpr char16_t kSimulationClosed[] = u"시뮬레이션 매치 모드 점검중입니다.\n 이용에 불편을 드려 죄송합니다.";
constexpr char16_t kFriendsOnlyText[] = u"친구 / 원정대원 / 클럽원만 입장";

// Dialog children.
enum : int {
    kMakeRoomButtons = 0,
    kMakeRoomPanelImage = 1,
    kMakeRoomInvitePanel = 2,
    kMakeRoomForm = 3,
};
// Form children.
enum : int {
    kRoomLabelA = 3,
    kRoomLabelCoop = 5,
    kRoomTitleEdit = 6,
    kRoomPasswordEdit = 7,
    kRoomFriendsBox = 8,
    kRoomPlayTimeCombo = 9,
    kRoomKindList = 10,
    kRoomCoopCountList = 11,
    kRoomLabelB = 12,
};
enum : int {
    kRoomKindSimulation = 4,
    kRoomKindHomeAway = 5,
    kRoomKinds = 6,
    kCoopCounts = 3,
    kPlayTimes = 4,
};

// The record the dialog reads on opening and writes on OK.
struct SMakeRoomSettings {
    std::u16string title, password;
    std::uint8_t mode = 0;
    std::uint8_t count = 0;
    std::uint8_t playTime = 0;
    std::uint8_t friendsOnly = 0;
    std::uint8_t coop = 0;
};

struct SRoomKindItem {
    char16_t const* caption;
    std::int32_t data; // count * 65536 + mode
};
extern SRoomKindItem const kRoomKindItems[kRoomKinds];
extern SRoomKindItem const kCoopCountItems[kCoopCounts];
extern char16_t const* const kPlayTimeCaptions[kPlayTimes];

// Source text of slogan i (0 to 32), untranslated.
char16_t const* RoomSloganSource(int i);
// A uniformly drawn slogan, translated.
std::u16string MakeRandomRoomTitle();
// The places the invitation panel offers for a kind's data word: the room's
// capacity less the master, less one more in co-op; never negative.
int InvitePlaces(std::int32_t data, bool coop);
// The refusal text for a title (translated source), empty when accepted.
char16_t const* RoomTitleRefusal(std::u16string const& title);

class CInviteUser;
class CComboCtrl;
class CListCtrl;
class CEditCtrl;
class CBtnCtrl;

class CMakeRoomDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // `noInvites` 1 forbids the invitation panel (editing an open room).
    CMakeRoomDialog(SMakeRoomSettings* settings, int noInvites);

    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    bool PanelOpen() const { return m_panelOpen; }
    bool Sliding() const { return m_sliding; }
    CInviteUser* InvitePanel();
    CPane* Form() { return GetChildByIndex(kMakeRoomForm); }
    CEditCtrl* TitleEdit();
    CEditCtrl* PasswordEdit();
    CComboCtrl* PlayTimeCombo();
    CListCtrl* KindList();
    CListCtrl* CoopCountList();
    CBtnCtrl* FriendsCheck();

private:
    void UpdateInvitePlaces();
    void SlidePanel();
    void PlaceButtonRow(int elapsed);
    // The chosen item's data word (count list in co-op, kind list otherwise).
    std::int32_t ChosenData();
    int Ok();

    SMakeRoomSettings* m_settings;
    int m_noInvites;
    bool m_panelOpen = false;
    bool m_sliding = false;
    DWORD m_slideStart = 0;
};

class CMakeRoomFlagDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CMakeRoomFlagDialog(std::uint16_t* flags);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint16_t* m_flags;
};
