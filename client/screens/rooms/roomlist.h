#pragma once
// PRoom: the multi-play lobby's room list panel. It asks the server for a
// page of open rooms (51) at a time and shows it (45), pages and filters
// the list, and makes a room through the make-room dialog (52).
#include "client/ui/controls/inrctrl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CPaneID;

constexpr std::uint16_t kRoomListRequest = 51;
constexpr std::uint16_t kRoomListAnswer = 45;
constexpr std::uint16_t kCreateRoomRequest = 52;
// The join by number (55, answered by 50) and the join itself (53,
// answered by 46).
constexpr std::uint16_t kRoomNumberRequest = 55, kRoomNumberAnswer = 50, kRoomJoinRequest = 53, kRoomJoinAnswer = 46;
constexpr std::uint32_t kRoomNumberMax = 9999;
constexpr int kRoomNumberChars = 4, kRoomPasswordChars = 16;
constexpr char16_t kNoSuchRoom[] = u"해당 번호의 방이 존재하지 않습니다.";
constexpr int kRoomListRows = 5;
constexpr int kRoomListTimeoutMs = 600000;

// Children of the panel.
enum : int {
    kRoomListControl = 8,
    kRoomListPager = 10,
    kRoomListMakeRoom = 11,
    kRoomListWorldTour = 12,
    kRoomListESports = 13,
    kRoomListTabs = 14,
    kRoomListFilter = 15,
    kRoomListJoinByNumber = 16,
    kRoomListQuickJoin = 17,
    kRoomListTabMarker = 18,
    kRoomListChildren = 19,
};

// One room of a page, in wire order; gameType, sizeIndex and timeIndex one
// past their tables when unset.
struct SRoomListItem {
    std::uint32_t number = 0;
    std::u16string title;
    std::uint32_t hasPassword = 0;
    std::uint8_t friendsOnly = 0, gameType = 8, sizeIndex = 5, timeIndex = 4, roomState = 0, userCount = 0;
    std::uint32_t ownerKeyA = 0, ownerKeyB = 0;
    std::uint8_t extraByte = 0, rankMarker = 0, extraFlag = 0;
    std::uint32_t operatorRoom = 0;
    bool operator==(SRoomListItem const&) const = default;
};

// One page of message 45: the total, the page and the rooms kept (rooms
// with an extra block are read past and left out; at most five), ordered
// by rank marker. Throws the packet's exception on a short body.
struct SRoomListPage {
    std::uint32_t total = 0;
    std::uint16_t page = 0;
    std::vector<SRoomListItem> rooms;
};
SRoomListPage ReadRoomListPage(CInPacket& in);
// One room's fixed fields, up to its operator byte; a non-zero extraFlag
// means a bracket block (u8 count, count × 13 bytes) follows.
void ReadRoomListItem(CInPacket& in, SRoomListItem& r);
// The last page index of a total: (total - 1) / 5 as signed division.
std::uint32_t RoomListLastPage(std::uint32_t total);
// The mode name source text of a room's kind and size (the capacity is the
// waiting room's RoomCapacity).
char16_t const* RoomModeName(int gameType, int sizeIndex);

// The make-room request's record: title, password and the dialog's five
// bytes (k0 mode, k1 player count, k2 play time, k3 friends only, k4 co-op).
struct SCreateRoomRequest {
    std::u16string title, password;
    std::uint8_t k[5] = {};
    std::uint16_t flags = 0;
};
// Message 52's body: title, password, k3, k0, k1, k2, the address, 0, the
// flags and 9.
void WriteCreateRoom(class CSendPacket& p, SCreateRoomRequest const& r, std::uint32_t address);

// A typed room number: digits only, 0 to 9999; -1 for anything else.
int ParseRoomNumber(std::u16string const& text);
// Message 50: the state (0 no such room, 2 password required), the
// friends-only byte, the owner's two keys and the room number.
struct SRoomNumberInfo {
    std::uint32_t state = 0;
    std::uint8_t friendsOnly = 0;
    std::uint32_t ownerKeyA = 0, ownerKeyB = 0, room = 0;
};
SRoomNumberInfo ReadRoomNumberInfo(CInPacket& in);
// Asks for a room number and sends 55 for it (a number out of range is
// refused with the no-such-room box); false when the pending-invitation
// test refused. The drop-down menus call it with themselves as `via`.
bool JoinRoomByNumber(CPane* via);

// The quick join's menu: all, single and double matches, then the
// tournament unless feature 6 is on and the battle simulation unless
// feature 8 is on; the choice sent is the entry's index as shown.
std::vector<std::u16string> QuickJoinMenuEntries(bool feature6, bool feature8);
// The menu as the quick join shows it at the button; the entry chosen, -1
// for none. Tests put their own in place (null restores the popup menu).
using QuickJoinMenu = std::function<int(CPane* button, std::vector<std::u16string> const& entries)>;
void SetQuickJoinMenu(QuickJoinMenu menu);

class PRoom : public CInrCtrl {
public:
    PRoom();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

    // The double-click join of a listed room; false when a check stopped it.
    bool JoinRoom(SRoomListItem const& r);
    // The quick-join button's road: the match kind chosen, then 53 for any
    // room; false when a check or the menu stopped it.
    bool QuickJoin();
    void OnRoomNumberInfo(CInPacket& packet);
    void RequestRoomList();
    void OnRoomList(CInPacket& packet);
    // The make-room button's road; false when a check stopped it.
    bool MakeRoom();
    // The World Tour and e-Sports buttons' road to the tour entry dialog,
    // run modally; false when a check stopped it. eSportsGrade 1 to 9 has
    // the e-Sports match check the squad and the contracts.
    bool OpenTourEntry(bool eSports, int eSportsGrade);

    std::uint32_t Page() const { return m_page; }
    std::uint32_t LastPage() const { return m_lastPage; }
    std::uint32_t Filter() const { return m_filter; }
    std::vector<SRoomListItem> const& Rooms() const { return m_rooms; }

private:
    void ShowRows();
    std::uint32_t m_page = 0, m_lastPage = 0, m_filter = 0;
    int m_tab = 0;
    std::vector<SRoomListItem> m_rooms;
    // Where the layout put the children (the update draws some moved).
    int m_layoutX[kRoomListChildren] = {}, m_layoutY[kRoomListChildren] = {};
};

// The input script's finder "rooms": the multi-play lobby's room list.
void RegisterRoomList();
