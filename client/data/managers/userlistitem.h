#pragma once
// SUserListItem: one user of the client's user lists (channel users,
// friends, fellowship and club members, invitation candidates) as the
// server's user-list messages carry it.
#include "client/data/managers/friendrecords.h"

#include <cstdint>
#include <string>

class CInPacket;

struct SUserListItem {
    static constexpr int kGraceSlots = 9;

    std::uint32_t serial = 0;
    std::uint32_t userNo = 0;
    std::uint32_t managerExp = 0;
    std::u16string name;
    // Empty: offline; "게임중": in a match; otherwise where the user is.
    std::u16string location;
    std::uint32_t points = 0;
    std::uint32_t pcRoom = 0, pcRoomPremium = 0, reserved8 = 0;
    std::int32_t worldTourRank = 0;
    // -1 nothing, 0 no badge, 1 fellowship mark, 1000 club mark, else a
    // quest badge's id.
    std::int32_t badgeCode = 0;
    std::uint32_t badgeBack = 0, badgeMark = 0;
    std::u16string badgeText;
    std::uint32_t extraValue = 0, extraLimit = 0;
    // 1 request pending, 2 friend.
    std::uint8_t friendState = 0;
    std::uint32_t menuValue = 0;
    std::int32_t worldTourTier = -1;
    std::uint32_t reserved32 = 0;
    std::uint32_t extraFlag = 0;
    std::int32_t graceLevel = 0;
    std::u16string profileText;
    // The local user's record against this user.
    SResultTally headToHead;
    // The operator byte; the invitation list takes a set one as a user who
    // takes no invitations.
    std::uint32_t isOperator = 0;
    // {active, remaining} per slot, slot 0 unused; stored as received.
    std::uint32_t graceBuffs[kGraceSlots][2] = {};

    // The 26 fields in wire order; a short body throws the packet's read
    // error with what was read kept.
    void Read(CInPacket& in);
};

// A user list's row record: the user as the list sorts and shows it.
#include "client/data/static/sortkey.h"

struct SUserListRow : CTRLDATA {
    SUserListItem user;
};
// The user lists' column keys: 1 the manager level of the experience
// (`levelOf`, the static manager table's when null), 2 the name in lower
// case, 3 the rank (signed), 4 the points, 5 the wins, 16 the location as
// it stands; every other column the empty text, the same for every user.
SSortKey UserListSortKey(SUserListItem const& u, int column, int (*levelOf)(std::int32_t) = nullptr);
inline SSortKey GetSortKey(SUserListRow const& r, int column) { return UserListSortKey(r.user, column); }
