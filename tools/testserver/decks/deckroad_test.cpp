// The deck road: its requests read only whole, activation within two
// active decks, delete, recharge (not for an unlimited deck) and the
// recycle of four held decks with the mystery deck once after it, and the
// composition of two.
#include "tools/testserver/decks/deckroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }

std::vector<std::uint16_t> Ids(const std::vector<Answer>& answers)
{
    std::vector<std::uint16_t> ids;
    for (const Answer& a : answers)
        ids.push_back(IdOf(a));
    return ids;
}

TEST(DeckRoad, RequestsReadOnlyWhole)
{
    Writer state, title, recycle;
    state.U8(1).U32(63001);
    title.U32(63008).Str(u"장신");
    recycle.U8(4).U32(1).U32(2).U32(3).U32(4);
    ASSERT_TRUE(ReadDeckRequest(294, state.bytes()));
    EXPECT_EQ(ReadDeckRequest(294, state.bytes())->deckId, 63001u);
    ASSERT_TRUE(ReadDeckRequest(295, title.bytes()));
    EXPECT_EQ(ReadDeckRequest(295, title.bytes())->title, u"장신");
    ASSERT_TRUE(ReadDeckRequest(291, recycle.bytes()));
    EXPECT_EQ(ReadDeckRequest(291, recycle.bytes())->picks, (std::vector<std::uint32_t> {1, 2, 3, 4}));
    Bytes cut = recycle.bytes();
    cut.pop_back();
    Bytes longer = state.bytes();
    longer.push_back(0);
    for (const auto& c : {std::make_pair(291, cut), std::make_pair(294, longer), std::make_pair(293, Bytes {1, 0})})
        EXPECT_FALSE(ReadDeckRequest(static_cast<std::uint16_t>(c.first), c.second)) << c.first;
}

TEST(DeckRoad, AnswersTheDeckScreensRequests)
{
    Responder r = WithDeckRoad(nullptr);
    std::vector<std::string> lines;
    const auto log = [&lines](const std::string& s) { lines.push_back(s); };
    InMessage m;
    const auto send = [&](std::uint16_t id, const Writer& w) {
        m.id = id;
        m.fields = w.bytes();
        return r(m, log);
    };
    Writer activate;
    activate.U8(1).U32(63001);
    EXPECT_EQ(Ids(send(294, activate)), (std::vector<std::uint16_t> {349})) << "two are active already";
    Writer release;
    release.U8(0).U32(304);
    EXPECT_EQ(Ids(send(294, release)), (std::vector<std::uint16_t> {345}));
    EXPECT_EQ(Ids(send(294, activate)), (std::vector<std::uint16_t> {345}));
    Writer unlimited, limited;
    unlimited.U32(63003).Str(u"");
    limited.U32(63008).Str(u"");
    EXPECT_EQ(Ids(send(295, unlimited)), (std::vector<std::uint16_t> {349})) << "an unlimited deck";
    EXPECT_EQ(Ids(send(295, limited)), (std::vector<std::uint16_t> {345, 349}));
    EXPECT_EQ(lines.back(), "[deck] message 295: deck 63008 recharged to 14 matches; the list (345) and a notice (349) back");
    Writer wrong, four;
    wrong.U8(4).U32(63001).U32(63011).U32(63009).U32(304);  // 304 cannot be recharged
    std::vector<Answer> refused = send(291, wrong);
    ASSERT_EQ(Ids(refused), (std::vector<std::uint16_t> {346}));
    EXPECT_EQ(refused[0].message.payload[2], 0) << "the failure";
    four.U8(4).U32(63001).U32(63011).U32(63009).U32(63004);
    EXPECT_EQ(Ids(send(291, four)), (std::vector<std::uint16_t> {346, 344})) << "the mystery deck after it";
    Writer again;
    again.U8(4).U32(63010).U32(63012).U32(63002).U32(63006);
    EXPECT_EQ(Ids(send(291, again)), (std::vector<std::uint16_t> {346})) << "the mystery deck once";
    Writer gone;
    gone.U32(63090).Str(u"덱");
    std::vector<Answer> removed = send(293, gone);
    ASSERT_EQ(Ids(removed), (std::vector<std::uint16_t> {348}));
    EXPECT_EQ(removed[0].message.payload[2], 1);
}

TEST(DeckRoad, ComposesTwoHeldDecksWithTwoAbilities)
{
    Responder r = WithDeckRoad(nullptr);
    std::vector<std::string> lines;
    const auto log = [&lines](const std::string& s) { lines.push_back(s); };
    InMessage m;
    m.id = 292;
    const auto compose = [&](std::uint8_t n, std::vector<std::uint32_t> const& ids, std::vector<std::uint8_t> const& c) {
        Writer w;
        w.U8(n);
        for (std::uint32_t id : ids)
            w.U32(id);
        for (std::uint8_t b : c)
            w.U8(b);
        m.fields = w.bytes();
        return r(m, log);
    };
    // Refused with code 240 and a text: a deck that cannot be recharged,
    // one deck twice, three abilities, a deck not held.
    for (auto const& bad : {compose(2, {304, 63002}, {1, 1, 0, 0}), compose(2, {63002, 63002}, {1, 1, 0, 0}),
                            compose(2, {63002, 63006}, {1, 1, 1, 0}), compose(2, {63002, 99}, {1, 1, 0, 0})}) {
        ASSERT_EQ(Ids(bad), (std::vector<std::uint16_t> {347}));
        EXPECT_EQ(bad[0].message.payload[2], kComposeRefused);
    }
    EXPECT_TRUE(compose(2, {63002, 63006}, {1, 1, 0}).empty()) << "a short body";
    // Deck 63002 (grade 1, ability 3, scope 1) with 63006 (grade 11,
    // abilities 3 and 2, scope 2): the material's second ability taken.
    std::vector<Answer> made = compose(2, {63002, 63006}, {1, 0, 0, 1});
    ASSERT_EQ(Ids(made), (std::vector<std::uint16_t> {348, 347}));
    const Bytes& body = made[1].message.payload;
    ASSERT_EQ(body.size(), 2u + 1 + 4 + 27);
    EXPECT_EQ(body[2], 1 | 2 | 4 | 8);
    EXPECT_EQ(body[3] | body[4] << 8, 63002) << "the old deck";
    EXPECT_EQ(body[7], 12) << "grade 12";
    EXPECT_EQ(body[12] | body[13] << 8, static_cast<int>(kComposedDeck));
    EXPECT_EQ(body[16], 2) << "the wider scope";
    EXPECT_EQ(body[21], 3);
    EXPECT_EQ(body[25], 2);
    EXPECT_EQ(made[0].message.payload[3] | made[0].message.payload[4] << 8, 63006) << "the material removed";
    EXPECT_EQ(lines.back(), "[deck] message 292: decks 63002 and 63006 composed into 63092, grade 12, code 15 (348, 347)");
    ASSERT_EQ(Ids(compose(2, {63002, 63001}, {1, 1, 0, 0})), (std::vector<std::uint16_t> {347}));
    EXPECT_EQ(compose(2, {kComposedDeck, 63001}, {1, 1, 0, 0})[1].message.payload[12], (kComposedDeck + 1) & 0xFF)
        << "the next composition's deck";
}

}  // namespace
}  // namespace ob2test
