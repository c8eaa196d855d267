// The PC-room messages and the booster's bonus percentages.
#include "client/data/managers/pcroombonus.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"

#include <algorithm>

namespace {
// Keeps the PC-room record and bonus grades from server messages and works out the booster's
// percentage. The registered handler passes each info message to ReadPCRoomInfo, which fills the
// application's record.
constexpr std::uint16_t kPCRoomInfoMessage = 179;
constexpr int kFeatureBooster = 15;
} // namespace

void CIGRBonusTable::AddBonus(CInPacket& in)
{
    for (std::uint32_t n = in.ReadBoundedCount(4, 2); n; --n) {
        const std::uint8_t bonus = in.ReadU8();
        const std::uint8_t grade = in.ReadU8();
        LogInfo("CIGRBonusTable::AddBonus, BonusID : %d, nLevel : %d", bonus, grade);
        SetAt(static_cast<E_IGR_BONUS_TABLE>(bonus), grade);
    }
}

void ReadPCRoomInfo(CInPacket& in, BYTE* record)
{
    // Read whole first: a short message leaves the record as it was.
    BYTE r[kPCRoomRecordBytes];
    // The first two bytes arrive in the opposite order to the record: the first goes to slot 1,
    // the second to slot 0.
    r[1] = in.ReadU8();
    r[0] = in.ReadU8();
    for (int i = 2; i <= 5; ++i)
        r[i] = in.ReadU8();
    in.ReadBytes(r + 6, 32);
    std::copy(r, r + kPCRoomRecordBytes, record);
}

int GetBoosterBonusPercent(int kind, const ZMap<eFeatures, int, eFeatures>* features)
{
    // A null map means the global feature map; with the booster off, every kind gives 0.
    if (!IsFeatureOn(features ? *features : *GetFeatureMap(), kFeatureBooster))
        return 0;
    switch (kind) {
    case 0:
    case 1:
        return 20;
    case 2:
        return 50;
    default:
        return 0;
    }
}

void RegisterPCRoomHandler(CClientSocket& socket)
{
    socket.SetHandler(kPCRoomInfoMessage, [](CInPacket& in) {
        // Without an application object the message is left unread but still answered with 1.
        if (CClientApp* app = GetClientApp())
            ReadPCRoomInfo(in, app->PcRoomCode());
        return 1;
    });
}
