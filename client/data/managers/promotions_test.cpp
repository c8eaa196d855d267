// Promotion events: the login reply's list, the kinds by code and the
// validity window on the server clock.
#include "client/data/managers/promotions.h"

#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds login-reply event lists byte by byte and checks what ReadPromotionEvents keeps, how far
// it reads, and when an event counts as active. An Event here is the wire form of one entry, and
// List turns a row of them into a payload that ends in a marker. Reading that marker afterwards
// shows that the list was consumed exactly. The remaining tests cover making events by code, the
// strict edges of the window, and a write followed by a read.
struct Event {
    std::uint32_t code;
    std::u16string text;
    SYSTEMTIME start, end;
    std::uint32_t tickets; // written for 10001 only
};

constexpr SYSTEMTIME kStart = {2025, 6, 0, 1, 9, 0, 0, 0};
// The 30 seconds leave room to step back one second within the same minute.
constexpr SYSTEMTIME kEnd = {2025, 6, 0, 30, 18, 0, 30, 0};

void PutTime(ob2test::Writer& w, const SYSTEMTIME& t)
{
    w.U16(t.wYear).U16(t.wMonth).U16(t.wDayOfWeek).U16(t.wDay).U16(t.wHour).U16(t.wMinute).U16(t.wSecond).U16(
        t.wMilliseconds);
}

// The count is passed separately from the events, so a case can announce a number that does not
// match them, such as 0xFFFFFFFF with none.
ob2test::Bytes List(const std::vector<Event>& events, std::uint32_t count)
{
    ob2test::Writer w;
    w.U32(count);
    for (const Event& e : events) {
        w.U32(e.code).Str(e.text);
        PutTime(w, e.start);
        PutTime(w, e.end);
        // Must follow CPEHCStrelaGoldenTicket::Read, which takes this extra field after the common
        // ones.
        if (e.code == 10001)
            w.U32(e.tickets);
    }
    w.U32(0xC0FFEE); // what the reply reads next
    return w.bytes();
}

// Changes the seconds field alone, with no carry into the minutes: kEnd less one second is
// 18:00:29.
SYSTEMTIME Plus(SYSTEMTIME t, int seconds)
{
    t.wSecond = static_cast<WORD>(t.wSecond + seconds);
    return t;
}

} // namespace

TEST(Promotions, ListReading)
{
    const Event shop {10002, u"스트렐라 상점", kStart, kEnd, 0};
    const Event ticket {10001, u"골든 티켓", kStart, kEnd, 5};
    const Event ticket2 {10001, u"두 번째", kStart, kEnd, 8};
    const Event unknown {99, u"모르는 행사", kStart, kEnd, 0};
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::uint32_t count;
        std::vector<std::int32_t> kept;
        std::uint32_t tickets; // of the kept golden ticket
        int unknownLines;
    } const cases[] = {
        {"both kinds", {shop, ticket}, 2, {10001, 10002}, 5, 0},
        {"an unknown code is read past", {shop, unknown, ticket}, 3, {10001, 10002}, 5, 1},
        {"a repeated code keeps the later", {ticket, ticket2}, 2, {10001}, 8, 0},
        {"count 0", {}, 0, {}, 0, 0},
        {"a negative count is none", {}, 0xFFFFFFFFu, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPromotionEventMap map;
        ZRef<CPromotionEventHC> stale(new CPEHCStrelaShop);
        // Key 5 is no event code, so it can vanish only through the clearing at the start of a
        // read, even when the count is 0 or negative.
        map.SetAt(5, stale); // emptied by every reading
        const ob2test::Bytes bytes = List(c.events, c.count);
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        int unknownLines = 0;
        GetLog().Init(CLog::kChannels);
        // The sink captures a local of this loop pass, so it is taken out again right after the
        // read.
        CLog::SetLineSink([&](int, const std::string& line) {
            unknownLines += line.find("[LoadEventConfig] Unknown EventCode 99") != std::string::npos;
        });
        ReadPromotionEvents(in, map);
        CLog::SetLineSink(nullptr);
        EXPECT_EQ(unknownLines, c.unknownLines);
        // Fails if an unknown event is skipped by too few or too many bytes, or if a list without
        // events takes more than its count.
        EXPECT_EQ(in.ReadU32(), 0xC0FFEEu) << "the reply's next field";
        std::vector<std::int32_t> kept;
        // The codes are probed in ascending order, so the expected lists are ascending too,
        // whatever order the events arrived in.
        for (std::int32_t code : {5, 99, 10001, 10002})
            if (map.Lookup(code))
                kept.push_back(code);
        EXPECT_EQ(kept, c.kept);
        if (ZRef<CPromotionEventHC>* t = map.Lookup(10001)) {
            auto* golden = dynamic_cast<CPEHCStrelaGoldenTicket*>(t->get());
            ASSERT_NE(golden, nullptr);
            EXPECT_EQ(golden->ticketCount, c.tickets);
            // The day and the hour sit at different places in the two times, so a shifted field
            // order would show here.
            EXPECT_EQ(golden->start.wDay, 1);
            EXPECT_EQ(golden->end.wHour, 18);
        }
        if (ZRef<CPromotionEventHC>* s = map.Lookup(10002)) {
            EXPECT_NE(dynamic_cast<CPEHCStrelaShop*>(s->get()), nullptr);
            EXPECT_TRUE((*s)->text == ZXStringW(u"스트렐라 상점"));
        }
    }
}

TEST(Promotions, ACutListKeepsTheEventsBeforeIt)
{
    ob2test::Bytes bytes = List({{10002, u"a", kStart, kEnd, 0}, {10001, u"b", kStart, kEnd, 4}}, 2);
    // Drops the 4-byte marker and 3 bytes of the ticket count, leaving one. The common fields
    // still read; the count then throws before the event reaches the map.
    bytes.resize(bytes.size() - 4 - 3); // into the golden ticket's count
    CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
    CPromotionEventMap map;
    EXPECT_THROW(ReadPromotionEvents(in, map), ZException);
    EXPECT_NE(map.Lookup(10002), nullptr);
    EXPECT_EQ(map.Lookup(10001), nullptr);
}

TEST(Promotions, KindsByCode)
{
    ZRef<CPromotionEventHC> out;
    ASSERT_EQ(LoadEventConfig(out, 10001), 1);
    auto* golden = dynamic_cast<CPEHCStrelaGoldenTicket*>(out.get());
    ASSERT_NE(golden, nullptr);
    // The default count, which holds until a read replaces it.
    EXPECT_EQ(golden->ticketCount, 3u);
    EXPECT_EQ(golden->eventCode, 10001);
    ASSERT_EQ(LoadEventConfig(out, 10002), 1);
    EXPECT_NE(dynamic_cast<CPEHCStrelaShop*>(out.get()), nullptr);
    EXPECT_EQ(out->eventCode, 10002);
    // An unknown code must leave the caller's reference on the same object, not clear it.
    CPromotionEventHC* before = out.get();
    EXPECT_EQ(LoadEventConfig(out, 10003), 0);
    EXPECT_EQ(out.get(), before);
}

TEST(Promotions, ActiveStrictlyInsideTheWindow)
{
    CPEHCStrelaGoldenTicket e;
    e.start = kStart;
    e.end = kEnd;
    struct Case {
        const char* name;
        SYSTEMTIME now;
        bool active;
    } const cases[] = {
        {"at the start", kStart, false},
        {"a second after the start", Plus(kStart, 1), true},
        {"a second before the end", Plus(kEnd, -1), true},
        {"at the end", kEnd, false},
        {"after the end", Plus(kEnd, 30), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.IsActive(c.now), c.active) << c.name;

    // Start and end are the same moment, so no time lies strictly between them, not even that
    // moment itself.
    const CPromotionEventHC fresh;
    EXPECT_EQ(fresh.start.wYear, 1999);
    EXPECT_EQ(fresh.end.wDay, 1);
    EXPECT_FALSE(fresh.IsActive(kStart));
    EXPECT_FALSE(fresh.IsActive(SYSTEMTIME {1999, 1, 0, 1, 0, 0, 0, 0}));

    CPromotionEventMap map;
    EXPECT_FALSE(IsStrelaShopActive(map, Plus(kStart, 5)));
    // A running golden ticket must not pass for the shop: the check goes by code.
    map.SetAt(10001, ZRef<CPromotionEventHC>(new CPEHCStrelaGoldenTicket(e)));
    EXPECT_FALSE(IsStrelaShopActive(map, Plus(kStart, 5)));
    // The map's reference keeps the object alive; the plain pointer is only used to set the window
    // first.
    CPEHCStrelaShop* shop = new CPEHCStrelaShop;
    shop->start = kStart, shop->end = kEnd;
    map.SetAt(10002, ZRef<CPromotionEventHC>(shop));
    EXPECT_TRUE(IsStrelaShopActive(map, Plus(kStart, 5)));
    EXPECT_FALSE(IsStrelaShopActive(map, Plus(kEnd, 5)));
}

TEST(Promotions, WriteAndReadAgree)
{
    CPEHCStrelaGoldenTicket e;
    e.text = ZXStringW(u"티켓");
    e.start = kStart;
    e.end = kEnd;
    e.ticketCount = 11;
    CSendPacket out;
    out.Init(-1);
    e.Write(out);
    const ob2test::Bytes expected = List({{10001, u"티켓", kStart, kEnd, 11}}, 0);
    // List adds 8 bytes that Write does not: the count in front and the marker behind. The
    // comparison therefore starts 4 bytes in and covers just the event.
    ASSERT_EQ(out.GetLength() + 8, expected.size());
    EXPECT_TRUE(std::equal(out.GetPayload(), out.GetPayload() + out.GetLength(), expected.begin() + 4));
    // The same packet is read back into a fresh ticket, whose count of 3 must give way to 11.
    CInPacket in(out);
    CPEHCStrelaGoldenTicket back;
    back.Read(in);
    EXPECT_EQ(back.ticketCount, 11u);
    EXPECT_TRUE(back.text == e.text);
    EXPECT_EQ(back.end.wDay, 30);
}
