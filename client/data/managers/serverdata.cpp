// The weekly leader state and the tournament histories.
#include "client/data/managers/serverdata.h"

#include "client/data/managers/friendrecords.h"
#include "client/net/packet.h"


void OBWorldCupPVPHistory::ReadList(CInPacket& in, ZList<OBWorldCupPVPHistory>& list)
{
    list.RemoveAll();
    // u32, u16, five u32, u8 and an empty string at least.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + 2 + 20 + 1 + 2);
    for (std::uint32_t i = 0; i < n; ++i) {
        OBWorldCupPVPHistory& h = *list.AddTailNew();
        h.a = in.ReadU32();
        h.b = in.ReadU16();
        // The array length sets how many values are read, so changing it changes the message
        // layout and the minimum entry size given above.
        for (std::uint32_t& v : h.values)
            v = in.ReadU32();
        h.flag = in.ReadU8();
        ReadShortName(in, h.name);
    }
}

void OBSuperTournamentHistory::Read(CInPacket& in)
{
    a = in.ReadU32();
    b = in.ReadU8();
    c = in.ReadU32();
    ReadShortName(in, name);
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    flag = in.ReadU8();
}

void Euro2012::OBTournamentHistory::Read(CInPacket& in)
{
    // Unused fields are still read, as each read moves the packet on to the next one; dropping one
    // would shift everything after it.
    in.ReadU32();
    in.ReadU8();
    UserSerial = in.ReadU32();
    ReadShortName(in, Name);
    TeamId = in.ReadU32();
    in.ReadU32();
    in.ReadU32();
    in.ReadU8();
}

void Euro2012::OBTournamentHistories::Read(CInPacket& in)
{
    RemoveAll();
    // u32, u8, u32, an empty string, three u32 and a u8 at least.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + 1 + 4 + 2 + 12 + 1);
    for (std::uint32_t i = 0; i < n; ++i)
        AddTailNew()->Read(in);
}

std::uint32_t OBSuperTournamentHistories::GetLatestValue() const
{
    // The tail is the latest entry because the reader appends in message order.
    const OBSuperTournamentHistory* last = m_list.GetTailPosition();
    return last ? last->c : 0;
}

bool OBSuperTournamentHistories::IsLatestFlagSet() const
{
    const OBSuperTournamentHistory* last = m_list.GetTailPosition();
    // An entry with an empty name gives false, whatever its flag member holds.
    return last && last->name[0] != 0;
}

void ReadSuperTournamentHistories(CInPacket& in, ZList<OBSuperTournamentHistory>& list)
{
    list.RemoveAll();
    // The smallest entry is 28 bytes: u32, u8, u32, an empty string of 2, four u32 and a u8. It
    // must follow any change to Read.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + 1 + 4 + 2 + 16 + 1);
    for (std::uint32_t i = 0; i < n; ++i)
        list.AddTailNew()->Read(in);
}
