// A reward candidate drawn on a list row from the shop catalogue.
#include "client/ui/common/candidaterow.h"
#include "client/ui/common/selectcandidatepopup.h"

#include "client/data/managers/shop.h"
#include "client/ui/panes/pane.h"

#include <gtest/gtest.h>

namespace {

class CandidateRow : public ::testing::Test {
protected:
    void Add(std::int32_t key, const char16_t* type)
    {
        OBItemInfo item;
        item.key = key;
        item.itemCode = key + 1000000; // differs from the key: rows look products up by key
        item.name = ZXStringW(u"상자");
        item.iconName = ZXStringW(u"box");
        item.texts[1] = ZXStringW(u"설명");
        item.texts[8] = ZXStringW(type);
        item.texts[11] = ZXStringW(u"30일");
        shop.AddItemInfo(item);
    }
    static STierItemList::STierItem Candidate(std::uint32_t id, std::uint32_t count)
    {
        STierItemList::STierItem c;
        c.id = id;
        c.value = count;
        return c;
    }
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
};

} // namespace

TEST_F(CandidateRow, ProductTextsOnTheRow)
{
    struct Case {
        const char* name;
        std::int32_t key;
        const char16_t* type;
        std::u16string text;
    } const cases[] = {
        {"plain product", 700100, u"1", u"상자 (30일) 5개"},
        {"type 3 hides the amount text", 700200, u"3", u"상자 5개"},
        {"short reward 550101", 550101, u"1", u"상자 5개"},
        {"short reward 550201", 550201, u"1", u"상자 5개"},
        {"short reward 550301", 550301, u"1", u"상자 5개"},
        {"neighbour of a short reward", 550102, u"1", u"상자 (30일) 5개"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Add(c.key, c.type);
        CPane row;
        FillCandidateRow(&row, Candidate(static_cast<std::uint32_t>(c.key), 5));
        EXPECT_EQ(row.GetTooltipText(), c.text);
        EXPECT_EQ(row.GetTooltipDesc(), u"설명");
        EXPECT_EQ(row.GetLastImagePath(), u"item\\box.tga");
    }
}

TEST_F(CandidateRow, UnknownProductDrawsNothing)
{
    Add(700100, u"1");
    CPane row;
    row.SetTooltipText(u"이전");
    FillCandidateRow(&row, Candidate(700101, 5));
    FillCandidateRow(&row, Candidate(1700100, 5)); // the item code, not a catalogue key
    EXPECT_EQ(row.GetTooltipText(), u"이전");
    EXPECT_EQ(row.GetTooltipDesc(), u"");
    EXPECT_EQ(row.GetLastImagePath(), u"");
    FillCandidateRow(nullptr, Candidate(700100, 5));
}

// A row that receives its candidate has its picture drawn by the popup that
// holds the list.
TEST_F(CandidateRow, ListRowAsksItsPopupToDrawTheCandidate)
{
    Add(550201, u"1");
    ZRef<CSelectCandidatePopupSpecialMatch> popup = new CSelectCandidatePopupSpecialMatch(
        u"제목", u"안내", u"설명", {Candidate(550201, 2), Candidate(700100, 1), Candidate(700200, 1)});
    EXPECT_EQ(popup->LayoutPath(), u"xml\\_selectcandidatespecialmatch.xml");
    EXPECT_EQ(popup->Kind(), 2);
    ASSERT_EQ(popup->Candidates().size(), 3u);

    ZRef<TSelectCandidateList<STierItemList::STierItem>> list = new TSelectCandidateList<STierItemList::STierItem>();
    ZRef<TSelectCandidateListItem<STierItemList::STierItem>> row = new TSelectCandidateListItem<STierItemList::STierItem>();
    ZRef<CPane> image = new CPane();
    CPane::AddChild(popup.get(), list.get(), kCandidateList, 0);
    CPane::AddChild(list.get(), row.get(), 0, 0);
    CPane::AddChild(row.get(), image.get(), 1, 0);
    STierItemList::STierItem record = popup->Candidates()[0];
    row->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&record)));
    EXPECT_EQ(image->GetTooltipText(), u"상자 2개");
    EXPECT_EQ(image->GetLastImagePath(), u"item\\box.tga");
}
