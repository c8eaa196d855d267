// The server's writers of the user records.
#include "tools/testserver/userrecords.h"

namespace ob2test {

void PutResultTally(Writer& w, const ResultTally& t)
{
    w.U32(t.kind0).U32(t.kind2).U32(t.sum1).U32(t.sum2);
    for (const ResultEntry& e : t.history)
        for (std::int32_t v : e) w.U32(static_cast<std::uint32_t>(v));
}

void PutFriendRecord(Writer& w, const FriendRecord& f)
{
    w.U32(f.first).U32(f.second).Str(f.name);
    for (std::int32_t v : f.values) w.U32(static_cast<std::uint32_t>(v));
    const Bytes profile(1236, f.profileFill);
    w.Raw(profile).U16(f.p1).U32(f.p2).U32(f.p3).U16(f.p4).U32(f.p5);
    PutResultTally(w, f.tally);
}

void PutFriendRequest(Writer& w, const FriendRequest& r)
{
    w.U32(r.key).Str(r.name);
    for (std::uint16_t v : r.time) w.U16(v);
}

void PutMatchIncident(Writer& w, const MatchIncident& m)
{
    w.U8(m.a).U8(m.b).U8(m.winner).U8(m.pad);
    for (std::int32_t v : m.values) w.U32(static_cast<std::uint32_t>(v));
}

Bytes DefaultPackedBlock()
{
    Writer w;
    w.U16(0).U16(0).U8(0).U8(0).U8(2).U16(0).U16(0).U32(0);
    return w.bytes();
}

} // namespace ob2test
