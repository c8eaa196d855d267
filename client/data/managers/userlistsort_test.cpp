// The user lists' sort keys through the list control's column sorts: case
// ignored on the name (2) but not on the location (16), the manager level
// rather than the experience (1), a negative rank below 0 (3), and columns
// without a key that only keep or reverse the order.
#include "client/data/managers/userlistitem.h"
#include "client/ui/controls/selctrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Levels of 100 experience each.
int HundredsLevel(std::int32_t exp) { return exp / 100; }

class CUserRows : public TSelCtrl<SUserListRow> {
public:
    void Add(std::u16string name, std::u16string location = u"", std::uint32_t exp = 0, std::int32_t rank = 0)
    {
        ZRef<SUserListRow> r = new SUserListRow();
        r->user.name = std::move(name);
        r->user.location = std::move(location);
        r->user.managerExp = exp;
        r->user.worldTourRank = rank;
        r->text = r->user.name;
        Items().Add(r);
    }
    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> out;
        for (auto const& r : Items())
            out.push_back(r->user.name);
        return out;
    }
};

TEST(UserListSort, TheNameIgnoresCaseTheLocationDoesNot)
{
    ZRef<CUserRows> list = new CUserRows();
    list->Add(u"abc", u"B");
    list->Add(u"ABD", u"a");
    list->Add(u"ABC", u"b");
    // Column 2 largest first: "abd" before the two equal "abc", whose
    // order is reversed.
    list->SortByColumn(2);
    EXPECT_EQ(list->Names(), (std::vector<std::u16string> {u"ABD", u"ABC", u"abc"}));
    list->SortByColumn(2);
    EXPECT_EQ(list->Names(), (std::vector<std::u16string> {u"ABC", u"abc", u"ABD"}));
    // Column 16 compares the code units: "B" < "a" < "b".
    ZRef<CUserRows> places = new CUserRows();
    places->Add(u"one", u"b");
    places->Add(u"two", u"B");
    places->Add(u"three", u"a");
    places->SortByColumn(16);
    places->SortByColumn(16);
    EXPECT_EQ(places->Names(), (std::vector<std::u16string> {u"two", u"three", u"one"}));
}

TEST(UserListSort, KeysOfTheColumns)
{
    SUserListItem a, b;
    a.managerExp = 150;
    b.managerExp = 199;
    // One level (1) for both: equal keys, whatever the experience.
    EXPECT_FALSE(UserListSortKey(a, 1, &HundredsLevel) < UserListSortKey(b, 1, &HundredsLevel));
    EXPECT_FALSE(UserListSortKey(b, 1, &HundredsLevel) < UserListSortKey(a, 1, &HundredsLevel));
    b.managerExp = 200;
    EXPECT_TRUE(UserListSortKey(a, 1, &HundredsLevel) < UserListSortKey(b, 1, &HundredsLevel));
    a.worldTourRank = -1;
    b.worldTourRank = 0;
    EXPECT_TRUE(UserListSortKey(a, 3, nullptr) < UserListSortKey(b, 3, nullptr)) << "a negative rank is below 0";
    a.points = 5;
    b.points = 7;
    EXPECT_TRUE(UserListSortKey(a, 4, nullptr) < UserListSortKey(b, 4, nullptr));
    a.headToHead.kind0Count = 9;
    b.headToHead.kind0Count = 3;
    EXPECT_TRUE(UserListSortKey(b, 5, nullptr) < UserListSortKey(a, 5, nullptr));
    for (int column : {0, 6, 7, 15, 17, 19}) {
        EXPECT_FALSE(UserListSortKey(a, column, nullptr) < UserListSortKey(b, column, nullptr)) << column;
        EXPECT_FALSE(UserListSortKey(b, column, nullptr) < UserListSortKey(a, column, nullptr)) << column;
    }
}

TEST(UserListSort, AColumnWithoutKeyReversesThenKeeps)
{
    ZRef<CUserRows> list = new CUserRows();
    list->Add(u"a", u"", 0, 3);
    list->Add(u"b", u"", 0, -2);
    list->Add(u"c", u"", 0, 0);
    list->SortByColumn(7);
    EXPECT_EQ(list->Names(), (std::vector<std::u16string> {u"c", u"b", u"a"}));
    // Rank (3) alternates largest and smallest first.
    list->SortByColumn(3);
    EXPECT_EQ(list->Names(), (std::vector<std::u16string> {u"a", u"c", u"b"}));
    list->SortByColumn(3);
    EXPECT_EQ(list->Names(), (std::vector<std::u16string> {u"b", u"c", u"a"}));
}

} // namespace

// A default record: the world-tour tier -1 (no mark), every other number 0
// and the texts empty.
TEST(userlistitem_Record, Defaults)
{
    const SUserListItem u;
    EXPECT_EQ(u.worldTourTier, -1);
    for (std::uint32_t v : {u.serial, u.userNo, u.managerExp, u.points, u.pcRoom, u.pcRoomPremium, u.reserved8,
                            u.badgeBack, u.badgeMark, u.extraValue, u.extraLimit, u.menuValue, u.reserved32,
                            u.extraFlag, u.isOperator})
        EXPECT_EQ(v, 0u);
    for (std::int32_t v : {u.worldTourRank, u.badgeCode, u.graceLevel})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(u.friendState, 0);
    EXPECT_TRUE(u.name.empty() && u.location.empty() && u.badgeText.empty() && u.profileText.empty());
    for (auto const& slot : u.graceBuffs)
        EXPECT_EQ(slot[0] | slot[1], 0u);
}
