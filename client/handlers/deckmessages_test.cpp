// The deck messages on a deck model of inactive decks.
#include "client/handlers/deckmessages.h"

#include "client/data/rules/decksystem.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Recorder : IDeckMessageUi
{
    std::vector<std::u16string> boxes;
    std::vector<std::uint32_t> popups;
    void ShowMessage(const std::u16string& t) override { boxes.push_back(t); }
    void ShowMysteryDeckPopup(std::uint32_t id) override { popups.push_back(id); }
};

SDeck Deck(std::uint32_t id, std::uint32_t games = 5)
{
    SDeck d;
    d.deckKind = 2;
    d.deckId = id;
    d.conditionId = 40;
    d.remainingGames = games;
    return d;
}

class net_handlers_decks_Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDeckMessageUi(&ui);
        for (std::uint32_t id : {1u, 2u, 3u})
            decks.AddDeck(Deck(id));
    }
    void TearDown() override { SetDeckMessageUi(nullptr); }
    template <class H>
    void Run(H handler, const CSendPacket& out)
    {
        CInPacket in(out);
        in.ReadU16();
        handler(in);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = 0; id < 100; ++id)
            if (decks.FindDeck(id))
                ids.push_back(id);
        return ids;
    }
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    CAbilitySystem abilities {store.get()};
    CDeckSystemBase decks {&abilities};
    Recorder ui;
};

} // namespace

TEST_F(net_handlers_decks_Messages, MysteryDeckIsAddedAndShown)
{
    CSendPacket out(kOpenMysteryDeckMessage);
    Deck(7).Write(out);
    Run(OnOpenMysteryDeck, out);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {1, 2, 3, 7}));
    EXPECT_EQ(ui.popups, (std::vector<std::uint32_t> {7}));
}

TEST_F(net_handlers_decks_Messages, CombinedDecksReplaceTheirSources)
{
    CSendPacket out(kDecksCombinedMessage);
    out.WriteU8(1);
    out.WriteU32(2);
    out.WriteU32(1);
    out.WriteU32(3);
    Deck(9).Write(out);
    Run(OnDecksCombined, out);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {2, 9}));

    CSendPacket none(kDecksCombinedMessage);
    none.WriteU8(1);
    none.WriteU32(0);
    Deck(10).Write(none);
    Run(OnDecksCombined, none);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {2, 9, 10}));

    CSendPacket failed(kDecksCombinedMessage);
    failed.WriteU8(0);
    PutString(failed, u"합성에 실패했습니다.");
    Run(OnDecksCombined, failed);
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"합성에 실패했습니다."}));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {2, 9, 10}));

    // A message that ends inside the new deck changes no deck.
    CSendPacket cut(kDecksCombinedMessage);
    cut.WriteU8(1);
    cut.WriteU32(1);
    cut.WriteU32(2);
    cut.WriteU32(4);
    CInPacket in(cut);
    in.ReadU16();
    ExpectShortRead([&] { OnDecksCombined(in); });
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {2, 9, 10}));
}

TEST_F(net_handlers_decks_Messages, ReplacedDecks)
{
    CSendPacket refused(kDeckReplacedMessage);
    refused.WriteU8(kDeckReplaceRefused);
    PutString(refused, u"교체할 수 없습니다.");
    Run(OnDeckReplaced, refused);
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"교체할 수 없습니다."}));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {1, 2, 3}));

    CSendPacket other(kDeckReplacedMessage);
    other.WriteU8(1);
    other.WriteU32(1);
    Deck(3, 9).Write(other); // the new deck has the id of a held one
    Run(OnDeckReplaced, other);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {2, 3}));
    EXPECT_EQ(decks.FindDeck(3)->remainingGames, 9u);

    CSendPacket same(kDeckReplacedMessage);
    same.WriteU8(0);
    same.WriteU32(2);
    Deck(2, 4).Write(same);
    Run(OnDeckReplaced, same);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {2, 3}));
    EXPECT_EQ(decks.Decks().GetCount(), 2u);
    EXPECT_EQ(decks.FindDeck(2)->remainingGames, 4u);
}

TEST_F(net_handlers_decks_Messages, RemovedDeckWithOrWithoutItsText)
{
    CSendPacket silent(kDeckRemovedMessage);
    silent.WriteU8(0);
    silent.WriteU32(2);
    PutString(silent, u"만료");
    Run(OnDeckRemoved, silent);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {1, 3}));
    CSendPacket told(kDeckRemovedMessage);
    told.WriteU8(1);
    told.WriteU32(3);
    PutString(told, u"덱의 사용 기간이 끝났습니다.");
    Run(OnDeckRemoved, told);
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"덱의 사용 기간이 끝났습니다."}));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {1}));

    Run(OnDeckRebuild, CSendPacket(kDeckRebuildMessage));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t> {1}));
}
