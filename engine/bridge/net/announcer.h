#pragma once
// An announcer: the hold on one LAN advertisement (a kind and a name
// published on an advertiser of the LAN advertising module). Its end
// withdraws the advertisement and closes the advertiser. Nothing in the
// engine makes one today; a LAN game's host would hold one while its game
// is open.
#include <cstdint>

#include "engine/bridge/netlib/protoadvt.h"

namespace SoccerNet {

class Announcer {
public:
    // Takes the advertiser (may be null: nothing is withdrawn) and the kind
    // and name it published; texts longer than their fields are cut.
    Announcer(ProtoAdvt* advertiser, std::int32_t word, char const* kind, char const* name);
    virtual ~Announcer();
    Announcer(Announcer const&) = delete;
    Announcer& operator=(Announcer const&) = delete;

    // Withdraws the advertisement and closes the advertiser, once.
    void Withdraw();
    ProtoAdvt* Advertiser() const { return m_advertiser; }
    std::int32_t Word() const { return m_word; }
    char const* Kind() const { return m_kind; }
    char const* Name() const { return m_name; }

private:
    ProtoAdvt* m_advertiser = nullptr;
    std::int32_t m_word = 0;
    char m_kind[16] = {};
    char m_name[kAdvtName + 1] = {};
};

} // namespace SoccerNet

namespace ORBA::Dazuri {

// The online module's announcer: a SoccerNet announcer as it is.
class Announcer final : public SoccerNet::Announcer {
public:
    using SoccerNet::Announcer::Announcer;
};

} // namespace ORBA::Dazuri
