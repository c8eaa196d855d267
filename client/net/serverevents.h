#pragma once
// The server's event records the connection keeps (kind, active flag, two
// texts, two values), newest last, and the look-up of the newest of a
// kind. Kind 11 carries the contract renewal discount in percent. The
// running-event message (151) replaces the list.
#include <cstdint>
#include <string>
#include <vector>

struct SServerEvent {
    // The kind a look-up answers with when no record of the asked kind is held.
    static constexpr std::uint8_t kNone = 18;
    std::uint8_t kind = kNone;
    std::uint8_t active = 0;
    std::u16string text1, text2;
    std::uint32_t value = 0;
    std::uint32_t value2 = 0;
};

class CInPacket;

class CServerEventList {
public:
    static CServerEventList& Get();
    std::vector<SServerEvent>& Records() { return m_records; }
    // A copy of the newest record of the kind, searched from the end; a
    // record of kind kNone when there is none.
    SServerEvent Find(std::uint8_t kind) const;
    // u32 count, then per record u8 kind, u8 active, two strings, u32, u32;
    // the list is replaced by what was read (a short body keeps the
    // records read before it).
    void Read(CInPacket& in);

private:
    std::vector<SServerEvent> m_records;
};

// The connection's list: CServerEventList::Get().Find(kind).
SServerEvent FindServerEvent(std::uint8_t kind);
