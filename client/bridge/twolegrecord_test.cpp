// The home-and-away record: what a message fills, what is tested, and that
// a message cut anywhere throws 38 without touching the record.
#include "client/bridge/twolegrecord.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> Body(std::uint8_t flag, std::uint8_t firstFill, std::uint8_t secondFill)
{
    std::vector<std::uint8_t> b {flag};
    b.insert(b.end(), 20, firstFill);
    if (flag)
        b.insert(b.end(), 20, secondFill);
    return b;
}

CInPacket Message(std::vector<std::uint8_t> const& body)
{
    CSendPacket p(0x1234);
    if (!body.empty())
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    in.ReadU16();  // the message id
    return in;
}

} // namespace

TEST(TwoLegRecord, ReadsBlocksByTheFlag)
{
    struct Case {
        char const* name;
        std::vector<std::uint8_t> body;
        std::uint8_t first, second, flag;
        std::uint32_t left;
    } cases[] = {
        {"flag set: both blocks", Body(1, 7, 9), 7, 9, 1, 0},
        {"flag clear: the second block is not read", Body(0, 7, 9), 7, 0, 0, 0},
        {"flag clear leaves what follows", [] { auto b = Body(0, 3, 0); b.push_back(42); return b; }(), 3, 0, 0, 1},
    };
    for (Case const& c : cases) {
        CInPacket in = Message(c.body);
        STwoLegRecord r;
        std::memset(r.second, 0xEE, sizeof r.second);
        ReadTwoLegRecord(in, r);
        EXPECT_EQ(r.flag, c.flag) << c.name;
        EXPECT_EQ(r.first[0], c.first) << c.name;
        EXPECT_EQ(r.first[19], c.first) << c.name;
        EXPECT_EQ(r.second[0], c.second) << c.name << ": the record is cleared first";
        EXPECT_EQ(r.second[19], c.second) << c.name;
        EXPECT_EQ(in.GetRemaining(), c.left) << c.name;
    }
}

TEST(TwoLegRecord, MessagesCutAtEveryLengthThrow38AndKeepTheRecord)
{
    for (std::uint8_t flag : {0, 1}) {
        std::vector<std::uint8_t> full = Body(flag, 5, 6);
        for (size_t n = 0; n < full.size(); ++n) {
            CInPacket in = Message(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
            STwoLegRecord r;
            r.flag = 77;
            r.first[16] = 1;
            try {
                ReadTwoLegRecord(in, r);
                ADD_FAILURE() << "flag " << int(flag) << ", " << n << " bytes: no error";
            } catch (ZException const& e) {
                EXPECT_EQ(e.GetCode(), 38u) << n;
            }
            EXPECT_EQ(r.flag, 77) << "flag " << int(flag) << ", " << n << " bytes: the record is untouched";
            EXPECT_EQ(r.first[16], 1) << n;
        }
    }
}

TEST(TwoLegRecord, SetWhenEitherFlagOfTheFirstBlockIs)
{
    struct Case {
        int at;
        bool set;
    } cases[] = {{-1, false}, {16, true}, {17, true}, {15, false}, {18, false}};
    for (Case const& c : cases) {
        STwoLegRecord r;
        if (c.at >= 0)
            r.first[c.at] = 1;
        EXPECT_EQ(IsTwoLegRecordSet(r), c.set) << c.at;
    }
}
