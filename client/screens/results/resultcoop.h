#pragma once
// The co-op result pane of the evaluation page (PResultCoop, its child 5):
// the run's schedule as five rows with the arrows between them, and one
// button per room slot with the user's name. It redraws the schedule only
// when the stored co-op block of message 57 changed.
#include "client/bridge/gamecontext.h"
#include "client/screens/rooms/coopschedulesmall.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CResultPane;


constexpr int kCoopScheduleRows = 5;
constexpr int kCoopSlotButtons = 4;
constexpr int kCoopFirstSlotButton = 2;
// 'cspu': the delayed schedule refresh after a message 57.
constexpr std::int32_t kCoopRefreshTimer = 0x75707363;
constexpr int kCoopRefreshDelayMs = 2000;
constexpr std::uint16_t kCoopSlotSwap = 47;
constexpr char16_t kCoopWinText[] = u"WIN %d:%d";
constexpr char16_t kCoopDrawText[] = u"DRAW %d:%d";
constexpr char16_t kCoopLoseText[] = u"LOSE %d:%d";
constexpr char16_t kCoopNextText[] = u"Next Match";
// The room user buttons' pictures and caption colours: lit for a user the
// co-op block lists, plain otherwise, and the hovered look.
constexpr char16_t kCoopIdLit[] = u"result\\_id_bg2_c.tga";
constexpr char16_t kCoopIdPlain[] = u"result\\_id_bg2.tga";
constexpr char16_t kCoopIdOver[] = u"result\\_id_bg2_r.tga";
constexpr std::uint32_t kCoopIdLitColor = 0xffffffffu, kCoopIdPlainColor = 0xff333333u;
// 'cmxn': a next-match row's animation, 13 ms a frame; the row shows its
// opponent when it ends. Effects 16 and 18 go with the next-match and the
// out animation.
constexpr std::int32_t kCoopNextAnimTimer = 0x6e786d63;
constexpr int kCoopNextAnimFrameMs = 13;
constexpr int kCoopNextSound = 16, kCoopOutSound = 18;

// The rows of a stored co-op block: empty unless it holds 3 to 5 matches.
// `changed` marks every row (the block differs from the one drawn before
// in its entries, not in its count).
std::vector<SCoopSchedule> CoopScheduleRows(SCoopInfo const& info, bool changed);
// The row's result text ("" for later and out rows).
std::u16string CoopRowText(SCoopSchedule const& row);

// A schedule row: state image (0), opponent crest (1), name (2), "next"
// mark (3), next-match and out animations (4, 5), result text (6).
class PCoopScheduleListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void Fill(SCoopSchedule const& row);

private:
    // The opponent's crest and name (1, 2, the name's tooltip).
    void ShowOpponent(SCoopSchedule const& row);
    SCoopSchedule m_row;
};
// A refill hands a row its record only when the record differs from the
// one the row shows: an unchanged row keeps its drawing (its animation is
// not played again).
class PCoopScheduleList : public TSelCtrl<SCoopSchedule> {
public:
    PCoopScheduleList();

protected:
    void BindRow(int item, CPane* row) override;
    void BindEmpty(CPane* row) override;

private:
    // The rows that show a record of the list (not an empty one).
    std::vector<CPane*> m_filled;
};

// The schedule: the list (0) and the arrows between its rows (1 to 4).
class PResultCoopSchedule : public CInrCtrl {
public:
    PResultCoopSchedule();
    // Redraws from the game context's co-op block when it changed since
    // the last redraw; returns whether it redrew.
    bool Refresh();

private:
    std::vector<SCoopInfo::Entry> m_drawn;
    bool m_drawnOnce = false;
};

class PResultCoop : public CInrCtrl {
public:
    PResultCoop();

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // After a stored message 57: the schedule at once or, delayed, after
    // 2000 ms; the users at once.
    void OnScheduleChanged(bool delayed);
    // Message 47: the users of the two slots exchange them, the buttons
    // follow.
    void OnUsersSwapped(std::uint8_t a, std::uint8_t b);
    // One button per room slot 0 to 3 with the user's name; hidden without
    // a user.
    void RefreshUsers();
};

// The room users in slots a and b exchange their slot codes (message 47);
// either may be missing.
void SwapRoomUserSlots(std::uint8_t a, std::uint8_t b);
// The co-op result pane of the result screen ({2,0,5}), or null.
PResultCoop* FindResultCoop(CPane* screen);
