// The collect-word dialog on the sample layouts: tiles placed by the word
// and labelled from the letters, the colours of the positions, and the
// words the message can carry that do not fit the letters.
#include "client/ui/notice/collectword.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

class collectword_Dialog : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        for (char const* name : {"_collectworddialog.xml", "_collectwordletter.xml"})
            files[std::string("xml/") + name] = SampleLayoutWithTestImages(name);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    }
    void TearDown() override
    {
        dialog = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    void Open(std::uint32_t index, std::u16string letters, std::vector<std::uint32_t> counts, std::u16string word)
    {
        dialog = new CCollectWordEventDialog(index, std::move(letters), std::move(counts), std::move(word));
        ASSERT_TRUE(dialog->Create());
    }
    CTxtCtrl* Text(CPane* p, int i) { return p->GetChild<CTxtCtrl>(i); }
    int Width(CPane* p)
    {
        const PANERECT r = p->GetRect();
        return r.right - r.left;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CCollectWordEventDialog> dialog;
};

TEST_F(collectword_Dialog, TwoPartsMakeFourTilesCentredWithAGap)
{
    Open(2, u"ABCD", {3, 0, 1, 7}, u"AB CD");
    ASSERT_EQ(dialog->Tiles().size(), 4u);
    const int w = Width(dialog.get());
    const int n = Width(dialog->Tiles()[0].get());
    ASSERT_GT(n, 0);
    const int positions[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        CPane* tile = dialog->Tiles()[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(tile->GetRect().left, n * positions[i] + (w - n * 5) / 2) << i;
        EXPECT_EQ(tile->GetRect().top, kCollectWordTileY);
        EXPECT_EQ(Text(tile, kTileLetter)->GetText(), std::u16string(1, u"ABCD"[i]));
        EXPECT_EQ(Text(tile, kTileLetter)->m_fontColor, CollectWordColour(i));
    }
    EXPECT_EQ(Text(dialog->Tiles()[1].get(), kTileCount)->GetText(), u"0") << "a count of 0 shows 0";
    EXPECT_EQ(Text(dialog->Tiles()[3].get(), kTileCount)->GetText(), u"7");
    // The third letter won, in the third colour.
    EXPECT_EQ(Text(dialog.get(), kCollectWordLetter)->GetText(), u"C");
    EXPECT_EQ(Text(dialog.get(), kCollectWordLetter)->m_fontColor, 0xFFF2B600u);
    EXPECT_EQ(Text(dialog.get(), kCollectWordSentence)->GetText(), u"경기결과 보너스로  C  을 받았습니다.");
    EXPECT_EQ(Text(dialog.get(), kCollectWordPage)->GetText(), kCollectWordPageText);
}

TEST_F(collectword_Dialog, TheTenColoursRepeatPastTheTenthLetter)
{
    const std::uint32_t table[] = {0xFFB30000, 0xFFF97801, 0xFFF2B600, 0xFF6FC400, 0xFF0B9F01,
                                   0xFF2BBFDD, 0xFF0174B0, 0xFF1C356E, 0xFF863D82, 0xFFFB8FBF};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CollectWordColour(i), table[i]) << i;
        EXPECT_EQ(CollectWordColour(i + 10), table[i]) << i + 10;
    }
    Open(11, u"ABCDEFGHIJKL", std::vector<std::uint32_t>(12, 1), u"ABCDEFGHIJKL");
    ASSERT_EQ(dialog->Tiles().size(), 12u);
    EXPECT_EQ(Text(dialog->Tiles()[11].get(), kTileLetter)->m_fontColor, table[1]);
    EXPECT_EQ(Text(dialog.get(), kCollectWordLetter)->GetText(), u"L");
    EXPECT_EQ(Text(dialog.get(), kCollectWordLetter)->m_fontColor, table[1]);
}

TEST_F(collectword_Dialog, TilesPastTheLettersAndAnIndexPastThemShowNothing)
{
    Open(5, u"AB", {4, 5}, u"ABCD");
    ASSERT_EQ(dialog->Tiles().size(), 4u);
    EXPECT_EQ(Text(dialog->Tiles()[1].get(), kTileLetter)->GetText(), u"B");
    EXPECT_EQ(Text(dialog->Tiles()[2].get(), kTileLetter)->GetText(), u"");
    EXPECT_EQ(Text(dialog->Tiles()[2].get(), kTileCount)->GetText(), u"");
    EXPECT_EQ(Text(dialog->Tiles()[3].get(), kTileCount)->GetText(), u"");
    EXPECT_EQ(Text(dialog.get(), kCollectWordLetter)->GetText(), u"") << "index 5 of two letters";
}

TEST_F(collectword_Dialog, TheCloseButtonClosesIt)
{
    Open(0, u"A", {1}, u"A");
    ZRef<CPaneID> id = CPaneID::Make({kCollectWordClose});
    EXPECT_EQ(dialog->OnChildBtnClicked(id.get(), 0), 1);
    EXPECT_FALSE(dialog->IsVisible());
}

} // namespace
