// The match's items reach the client: an item used and an item run out are
// the callbacks' first two slots, with the team and the engine's record.
#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/dakfactory.h"
#include "engine/sim/match/manage/items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Stands in for the game client: it logs the first two requests in order of arrival and gives the
// other callbacks inert answers.
class ItemClient final : public GWC::IDakCallbacks {
public:
    struct Call {
        int slot;
        std::intptr_t team;
        std::uintptr_t item;
    };
    void OnRequest0(void* data, GWC::DakCompletion completion) override { Note(0, data, completion); }
    void OnRequest1(void* data, GWC::DakCompletion completion) override { Note(1, data, completion); }
    void OnMatchTick(std::int32_t const*) override {}
    void OnUserRecordReport(std::int32_t, std::int32_t, std::int32_t) override {}
    void OnMatchEventReport(GWC::DakEventRecord) override {}
    std::uint8_t OnCheckChatWord(char16_t const*) override { return 1; }
    void* OnRequestAllocateIRData(std::uint32_t) override { return nullptr; }
    void OnReleaseIRData() override {}
    void OnReserved8() override {}
    void OnReserved9() override {}
    std::vector<Call> calls;

private:
    void Note(int slot, void* data, GWC::DakCompletion completion)
    {
        // Both arguments carry plain values in pointer types: data is the team number and
        // completion the item record's address. They are stored as integers to be compared, and
        // completion must not be called.
        calls.push_back({slot, reinterpret_cast<std::intptr_t>(data), reinterpret_cast<std::uintptr_t>(completion)});
    }
};

TEST(SetupItems, AnItemUsedAndRunOutReachesTheClientWithItsTeamAndRecord)
{
    ItemClient client;
    GWC::DakFactory::Instance().SetCallbacks(&client);
    // The factory hands back a wrapper rather than the client itself, and the test needs the
    // wrapper's own Start, Drain and Stop.
    auto* wrapper = dynamic_cast<MPPS::DakCallbacksImpl*>(GWC::DakFactory::Instance().GetCallbacks());
    ASSERT_NE(wrapper, nullptr);
    ASSERT_TRUE(wrapper->Start());
    ITEM_clearAll();
    // Team 1, item 2: the same pair is passed to ITEM_activate below, and this record's address is
    // what both callbacks must carry.
    ItemRecord& item = ITEM_list(1)[2];
    item.type = 0;  // a boost of no attribute, for two goals
    item.state = 1;
    item.trigger = 1;
    item.counterThreshold = 2;
    for (std::int32_t& a : item.attributes)
        a = -1;
    ASSERT_TRUE(ITEM_activate(1, 2));
    // With a threshold of 2, the first count returns 0 and leaves the item running; the second
    // reaches the threshold and returns 1.
    EXPECT_EQ(ITEM_triggerCount(1, 1), 0);
    EXPECT_EQ(ITEM_triggerCount(1, 1), 1) << "the second goal ends it";
    wrapper->Drain();
    // Asserted rather than expected, so the test stops here instead of indexing calls that never
    // arrived.
    ASSERT_EQ(client.calls.size(), 2u);
    EXPECT_EQ(client.calls[0].slot, 0) << "activated";
    EXPECT_EQ(client.calls[1].slot, 1) << "run out";
    for (ItemClient::Call const& c : client.calls) {
        EXPECT_EQ(c.team, 1);
        EXPECT_EQ(c.item, reinterpret_cast<std::uintptr_t>(&item));
    }
    EXPECT_EQ(item.state, 3);
    wrapper->Stop();
    // The client is a local object, so the factory must let go of it before the test returns; the
    // item lists are shared state and are emptied for whatever runs next.
    GWC::DakFactory::Instance().SetCallbacks(nullptr);
    ITEM_clearAll();
}

} // namespace
