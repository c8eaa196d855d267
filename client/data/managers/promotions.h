#pragma once
// Sponsor promotion events from the login reply: each has a code, a text and
// a validity window on the server clock; the golden ticket (10001) also
// carries a ticket count, the sponsor shop (10002) nothing more.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class CInPacket;
class CSendPacket;

class CPromotionEventHC : public ZRefCounted
{
public:
    static constexpr std::int32_t kGoldenTicket = 10001;
    static constexpr std::int32_t kStrelaShop = 10002;

    CPromotionEventHC();
    ~CPromotionEventHC() override = default;
    // Strictly after the start and strictly before the end.
    virtual bool IsActive() const;
    bool IsActive(const SYSTEMTIME& serverNow) const;
    // Code, text, start and end.
    virtual void Write(CSendPacket& out) const;
    virtual void Read(CInPacket& in);

    SYSTEMTIME start {};
    SYSTEMTIME end {};
    ZXStringW text;
    std::int32_t eventCode = 0;
};

class CPEHCStrelaGoldenTicket : public CPromotionEventHC
{
public:
    CPEHCStrelaGoldenTicket() { eventCode = kGoldenTicket; }
    // The common fields, then the ticket count.
    void Write(CSendPacket& out) const override;
    void Read(CInPacket& in) override;
    std::uint32_t ticketCount = 3;
};

class CPEHCStrelaShop : public CPromotionEventHC
{
public:
    CPEHCStrelaShop() { eventCode = kStrelaShop; }
};

using CPromotionEventMap = ZMap<std::int32_t, ZRef<CPromotionEventHC>, std::int32_t>;

// The process's promotion events (created empty on first use).
CPromotionEventMap& GetPromotionEventMap();

// A fresh event of the code's kind in `out` and 1; 0, with `out` left as it
// was and a log line, for a code of no kind.
int LoadEventConfig(ZRef<CPromotionEventHC>& out, std::int32_t eventCode);

// The list of the login reply: u32 count, then the events. The map is
// emptied first; a later event with the same code replaces the earlier. An
// event of an unknown code is read past (its common fields) and not kept,
// so the rest of the list and of the reply still read right.
void ReadPromotionEvents(CInPacket& in, CPromotionEventMap& map);

// Whether the sponsor shop event is present and running.
bool IsStrelaShopActive(const CPromotionEventMap& map);
bool IsStrelaShopActive(const CPromotionEventMap& map, const SYSTEMTIME& serverNow);
