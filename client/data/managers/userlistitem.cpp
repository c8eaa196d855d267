// The user-list row record's reader.
#include "client/data/managers/userlistitem.h"

#include "client/net/packet.h"

namespace {

std::u16string UserListText(CInPacket& in)
{
    ZXString<char16_t> s = in.ReadString();
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

std::int32_t UserListS32(CInPacket& in) { return static_cast<std::int32_t>(in.ReadU32()); }

} // namespace

void SUserListItem::Read(CInPacket& in)
{
    serial = in.ReadU32();
    userNo = in.ReadU32();
    managerExp = in.ReadU32();
    name = UserListText(in);
    location = UserListText(in);
    points = in.ReadU32();
    pcRoom = in.ReadU8();
    pcRoomPremium = in.ReadU8();
    reserved8 = in.ReadU8();
    worldTourRank = UserListS32(in);
    badgeCode = UserListS32(in);
    badgeBack = in.ReadU32();
    badgeMark = in.ReadU32();
    badgeText = UserListText(in);
    extraValue = in.ReadU32();
    extraLimit = in.ReadU32();
    friendState = in.ReadU8();
    menuValue = in.ReadU32();
    worldTourTier = UserListS32(in);
    reserved32 = in.ReadU32();
    extraFlag = in.ReadU8();
    graceLevel = UserListS32(in);
    profileText = UserListText(in);
    headToHead.Read(in);
    isOperator = in.ReadU8();
    for (auto& slot : graceBuffs) {
        slot[0] = in.ReadU32();
        slot[1] = in.ReadU32();
    }
}
