// The co-op record road: the partners' records answer 49, any other user
// goes to the roads behind.
#include "tools/testserver/coop/cooprecordroad.h"

#include "tools/testserver/coop/cooproad.h"
#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

namespace {

using namespace ob2test;

std::uint16_t Id(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }

class CoopRecordRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        respond = WithCoopRecordRoad(
            [this](const InMessage& m, const std::function<void(const std::string&)>&) {
                passed.push_back(m.id);
                return std::vector<Answer> {};
            },
            0);
    }
    std::vector<Answer> Send(std::uint16_t id, const Bytes& fields)
    {
        InMessage m;
        m.id = id;
        m.fields = fields;
        return respond(m, [this](const std::string& l) { logs.push_back(l); });
    }
    static Bytes Query(std::uint32_t usn)
    {
        Writer w;
        w.U32(usn).U16(11).U8(1).U32(usn + 4000).U8(1);
        return w.bytes();
    }
    Responder respond;
    std::vector<std::uint16_t> passed;
    std::vector<std::string> logs;
};

} // namespace

TEST_F(CoopRecordRoad, ThePartnersRecordsAnswer49)
{
    for (std::uint32_t usn : {kCoopFirstPartner, kCoopSecondPartner}) {
        const std::vector<Answer> out = Send(49, Query(usn));
        ASSERT_EQ(out.size(), 1u) << usn;
        EXPECT_EQ(Id(out[0]), 41);
    }
    EXPECT_TRUE(Send(49, Query(2002)).empty());
    EXPECT_EQ(passed, (std::vector<std::uint16_t> {49}));
    EXPECT_EQ(CoopRecordUser(kCoopFirstPartner)->coopRuns.size(), 5u);
    EXPECT_TRUE(CoopRecordUser(kCoopSecondPartner)->coopRuns.empty());
    EXPECT_FALSE(CoopRecordUser(2002));
}
