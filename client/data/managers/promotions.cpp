// Promotion events: their kinds, their wire form and the login reply's list.
#include "client/data/managers/promotions.h"

#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/net/packet.h"

namespace {

// Keeps the promotion events of the login reply in one process-wide map keyed by event code.
// ReadPromotionEvents peeks at each code, has LoadEventConfig make the matching kind and lets that
// object read its own fields, so a kind with more data just extends Read and Write. The shop check
// looks its code up there and compares the window with the server clock. The unset time below is
// both start and end of a new event, an empty window that keeps it inactive until filled.
constexpr SYSTEMTIME kUnset = {1999, 1, 0, 1, 0, 0, 0, 0};
// Code, an empty text and two times: the least an event takes on the wire.
constexpr std::uint32_t kEventMinBytes = 4 + 2 + 16 + 16;

// Eight little-endian words in SYSTEMTIME's field order, day of week before day: bytes E9 07 make
// 0x07E9, the year 2025. WriteTime must keep the same order.
SYSTEMTIME ReadTime(CInPacket& in)
{
    std::uint8_t b[16];
    in.ReadBytes(b, sizeof b);
    auto f = [&](int i) { return static_cast<WORD>(b[2 * i] | b[2 * i + 1] << 8); };
    return SYSTEMTIME {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}

void WriteTime(CSendPacket& out, const SYSTEMTIME& t)
{
    for (WORD v : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        out.WriteU16(v);
}

} // namespace

CPromotionEventHC::CPromotionEventHC() : start(kUnset), end(kUnset) {}

bool CPromotionEventHC::IsActive(const SYSTEMTIME& serverNow) const
{
    return SystemTimeDiffSeconds(serverNow, start) > 0 && SystemTimeDiffSeconds(end, serverNow) > 0;
}

bool CPromotionEventHC::IsActive() const
{
    SYSTEMTIME now {};
    return IsActive(GetServerTime(now));
}

void CPromotionEventHC::Write(CSendPacket& out) const
{
    out.WriteU32(static_cast<std::uint32_t>(eventCode));
    out.WriteString(text);
    WriteTime(out, start);
    WriteTime(out, end);
}

void CPromotionEventHC::Read(CInPacket& in)
{
    eventCode = static_cast<std::int32_t>(in.ReadU32());
    text = in.ReadString();
    start = ReadTime(in);
    end = ReadTime(in);
}

void CPEHCStrelaGoldenTicket::Write(CSendPacket& out) const
{
    CPromotionEventHC::Write(out);
    out.WriteU32(ticketCount);
}

void CPEHCStrelaGoldenTicket::Read(CInPacket& in)
{
    CPromotionEventHC::Read(in);
    ticketCount = in.ReadU32();
}

CPromotionEventMap& GetPromotionEventMap()
{
    static CPromotionEventMap map;
    return map;
}

int LoadEventConfig(ZRef<CPromotionEventHC>& out, std::int32_t eventCode)
{
    switch (eventCode) {
    case CPromotionEventHC::kGoldenTicket:
        out = new CPEHCStrelaGoldenTicket;
        return 1;
    case CPromotionEventHC::kStrelaShop:
        out = new CPEHCStrelaShop;
        return 1;
    default:
        LogInfo("[LoadEventConfig] Unknown EventCode %d", eventCode);
        return 0;
    }
}

void ReadPromotionEvents(CInPacket& in, CPromotionEventMap& map)
{
    map.RemoveAll();
    const std::uint32_t at = in.GetReadPos();
    if (static_cast<std::int32_t>(in.ReadU32()) <= 0)
        return;
    // The first read only tests the sign, as 0xFFFFFFFF counts as -1 and means no events. Going
    // back lets the bounded read take the count itself, with 38 bytes as the least size of an
    // event.
    in.SetReadPos(at);
    for (std::uint32_t n = in.ReadBoundedCount(4, kEventMinBytes); n; --n) {
        const std::uint32_t eventAt = in.GetReadPos();
        const std::int32_t code = static_cast<std::int32_t>(in.ReadU32());
        in.SetReadPos(eventAt); // the event reads its code again
        ZRef<CPromotionEventHC> event;
        if (!LoadEventConfig(event, code)) {
            CPromotionEventHC unknown;
            unknown.Read(in);
            continue;
        }
        event->Read(in);
        // Stored only once fully read: if the packet ends inside an event, that one is left out
        // and the earlier ones stay.
        map.SetAt(code, event);
    }
}

bool IsStrelaShopActive(const CPromotionEventMap& map, const SYSTEMTIME& serverNow)
{
    // Both an absent code and an empty reference count as not running.
    const ZRef<CPromotionEventHC>* e = map.Lookup(CPromotionEventHC::kStrelaShop);
    return e && e->get() && (*e)->IsActive(serverNow);
}

bool IsStrelaShopActive(const CPromotionEventMap& map)
{
    SYSTEMTIME now {};
    return IsStrelaShopActive(map, GetServerTime(now));
}
