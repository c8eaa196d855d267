// The user-list row record's reader.
#include "client/data/managers/userlistitem.h"

#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

namespace {

// Takes one user-list row off the wire in fixed order and later turns such a row into the key a
// list column sorts by. Each text and signed value goes through a small helper, so the reader is
// one straight run of reads whose order is the format. The sort key needs nothing but the filled
// record, except in the level column, which also asks a level function or the published static
// data.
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
    // Single bytes on the wire, widened into 32-bit fields; reading four bytes here would shift
    // every later field.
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
    // Nine pairs of u32, so 72 bytes: the unused slot 0 is on the wire too and must be consumed.
    for (auto& slot : graceBuffs) {
        slot[0] = in.ReadU32();
        slot[1] = in.ReadU32();
    }
}

SSortKey UserListSortKey(SUserListItem const& u, int column, int (*levelOf)(std::int32_t))
{
    const auto text = [](std::u16string const& s) { return SSortKey(ZXStringW(s.c_str(), static_cast<int>(s.size()))); };
    switch (column) {
    case 1: {
        const std::int32_t exp = static_cast<std::int32_t>(u.managerExp);
        // With no function given and no static data published, the level stays 0 and all rows tie.
        int level = 0;
        if (levelOf)
            level = levelOf(exp);
        else if (COBPermanentData const* data = COBPermanentData::Published())
            level = data->GetManagerLevel(exp);
        return SSortKey(static_cast<std::int32_t>(static_cast<std::int16_t>(level)));
    }
    case 2: {
        std::u16string lower = u.name;
        // Only A to Z are folded, on a copy, so the shown name keeps its case and Hangul compares
        // unchanged.
        for (char16_t& c : lower)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return text(lower);
    }
    case 3: return SSortKey(u.worldTourRank);
    case 4: return SSortKey(static_cast<std::int32_t>(u.points));
    case 5: return SSortKey(static_cast<std::int32_t>(u.headToHead.kind0Count));
    case 16: return text(u.location);
    default: return SSortKey(ZXStringW());
    }
}
