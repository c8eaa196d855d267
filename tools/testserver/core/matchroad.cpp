// Readers of the create-room request and of the match reports.
#include "tools/testserver/core/matchroad.h"

#include <zlib.h>

#include "tools/testserver/core/fieldreader.h"

namespace ob2test {

std::optional<CreateRoom> ReadCreateRoom(const Bytes& fields)
{
    Reader r(fields);
    CreateRoom c;
    // The chain stops at the first failed read, so the order here must be the wire order; AtEnd
    // refuses leftover bytes.
    if (!r.Str(c.title) || !r.Str(c.password) || !r.U8(c.a) || !r.U8(c.b) || !r.U8(c.c) || !r.U8(c.d) ||
        !r.U32(c.address) || !r.U8(c.e) || !r.U16(c.f) || !r.U8(c.g) || !r.AtEnd())
        return std::nullopt;
    return c;
}

std::optional<AfterGameReport> ReadAfterGameReport(const Bytes& fields)
{
    Reader r(fields);
    AfterGameReport a;
    std::uint32_t packed = 0, memory[2] = {};
    // The packed size comes from the wire, so it is held to the body's length before a buffer of
    // that size is allocated.
    if (!r.U8(a.kind) || !r.U32(a.status) || !r.U32(a.errorCode) || !r.U32(packed) || packed > fields.size())
        return std::nullopt;
    Bytes z(packed);
    if (!r.Raw(z.data(), z.size()) || !r.U32(memory[0]) || !r.U32(memory[1]) || !r.AtEnd())
        return std::nullopt;
    // One byte more than a record: a longer one shows as too long.
    a.record.resize(kMatchRecordBytes + 1);
    // uncompress takes the buffer's capacity in out and leaves the inflated length there. A
    // shorter record is accepted too, so a caller that needs the full size must check recordBytes.
    uLongf out = uLongf(a.record.size());
    if (uncompress(a.record.data(), &out, z.data(), uLong(z.size())) != Z_OK)
        return std::nullopt;
    a.record.resize(out);
    a.recordBytes = out;
    a.totalMemoryMb = memory[0];
    a.availableMemoryMb = memory[1];
    return a;
}

namespace {

bool Block(Reader& r, Bytes& out, std::size_t n)
{
    out.resize(n);
    return r.Raw(out.data(), n);
}

bool Team(Reader& r, TutorialTeam& t)
{
    std::uint8_t n = 0;
    for (std::uint32_t& v : t.values)
        if (!r.U32(v)) return false;
    if (!Block(r, t.stats, 100) || !r.U8(n)) return false;
    // The count is one byte, so at most 255 players are allocated before their bytes are read.
    t.players.resize(n);
    for (Bytes& p : t.players)
        if (!Block(r, p, 224)) return false;
    if (!r.U8(n)) return false;
    t.extra.resize(n);
    for (std::uint32_t& v : t.extra)
        if (!r.U32(v)) return false;
    return true;
}

}  // namespace

namespace {

// The summary (record) and, when asked, the result block, to the end.
bool Summary(Reader& r, TutorialReport& t, bool resultBlock)
{
    if (!r.U32(t.matchValues[0]) || !r.U32(t.matchValues[1]) || !r.U8(t.home) || !r.U8(t.nonZero) ||
        !r.U8(t.summaryByte) || !Team(r, t.teams[0]) || !Team(r, t.teams[1]))
        return false;
    // Scratch space: these bytes are read only to move past them.
    Bytes raw;
    if (!Block(r, raw, 76)) return false;
    // Entry sizes of the four lists in wire order; a count of 3 in the second skips 3 * 12 = 36
    // bytes, and only the 3 is kept.
    const std::size_t entry[4] = {28, 12, 8, 12};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t n = 0;
        if (!r.U8(n)) return false;
        t.listCounts[i] = n;
        for (std::uint8_t k = 0; k < n; ++k)
            if (!Block(r, raw, entry[i])) return false;
    }
    if (!resultBlock)
        return r.AtEnd();
    return r.U8(t.localSide) && r.U8(t.otherSide) && r.U8(t.result) && r.U32(t.goalsFor) && r.U32(t.goalsAgainst) &&
           r.U32(t.shotsFor) && r.U32(t.shotsAgainst) && r.U32(t.moreFor) && r.U32(t.moreAgainst) &&
           r.U8(t.exitReason) && r.U8(t.flag) && r.AtEnd();
}

}  // namespace

std::optional<TutorialReport> ReadTutorialReport(const Bytes& fields)
{
    Reader r(fields);
    TutorialReport t;
    if (!r.U32(t.stage) || !Summary(r, t, true))
        return std::nullopt;
    return t;
}

// Length alone tells the two forms apart: the first pass needs the body to end at the summary, the
// second needs exactly the 29 bytes of the result block after it.
std::optional<MatchReport> ReadMatchReport(const Bytes& fields)
{
    MatchReport m;
    {
        Reader r(fields);
        if (!r.U8(m.endState) || !r.U8(m.zero))
            return std::nullopt;
        if (Summary(r, m.report, false))
            return m;
    }
    // The first reader has already moved on, so the second pass starts from a new one. These two
    // reads succeeded above on the same bytes, hence no check, and Summary overwrites what the
    // failed pass stored.
    Reader r(fields);
    r.U8(m.endState);
    r.U8(m.zero);
    m.series = true;
    if (!Summary(r, m.report, true))
        return std::nullopt;
    return m;
}

}  // namespace ob2test
