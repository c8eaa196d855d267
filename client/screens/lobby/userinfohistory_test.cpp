// The user information profile's history feed: which free data give
// lines, the recent matches newest first with their texts, the club league
// behind its switch, and the paging of five lines.
#include "client/screens/lobby/userinfohistory.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

FreeData Entry(std::int32_t key, std::int32_t a1, std::int32_t a2 = 0, char16_t const* text = u"")
{
    FreeData f;
    f.id = key;
    f.m_nArg1 = a1;
    f.arg2 = a2;
    f.text = text;
    return f;
}

// 2026-03-15 12:00 as the date-time number of the entries.
constexpr std::int32_t kMarch15 = 603151200;

class CHistoryHost : public TPartedInitPane<TAutoPrevNextCtrl<PUserInfoHistoryList2, CInrCtrl>> {
public:
    CHistoryHost() : TPartedInitPane(u"xml\\_uihistoryhost.xml", 2)
    {
        RegisterChildCreator(&NewPane<PUserInfoHistoryList2>, SStaticID {0});
        RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {1});
    }
};

} // namespace

TEST(UserInfoHistoryRules, RecentMatchTexts)
{
    EXPECT_EQ(RecentMatchText(Entry(900, 20103, kMarch15, u"1|x")), u"3월 15일  1:3 월드투어(승)");
    EXPECT_EQ(RecentMatchText(Entry(900, 202, kMarch15, u"3|")), u"3월 15일  2:2 클럽리그(무)");
    EXPECT_EQ(RecentMatchText(Entry(900, 305, 612011200, u"2")), u"12월 1일  3:5 원정대(패)");
    EXPECT_EQ(RecentMatchText(Entry(900, 10000, kMarch15, u"9|")), u"3월 15일  0:0 (승)") << "no mode";
}

TEST(UserInfoHistoryRules, WhichEntriesGiveLines)
{
    ZMap<std::int32_t, FreeData, std::int32_t> m;
    for (FreeData const& f : {Entry(71, 0), Entry(1003, 0), Entry(1004, 120), Entry(1008, 5), Entry(10007, 1, 4),
                              Entry(901, 20103, kMarch15, u"1|"), Entry(902, 202, kMarch15 + 10000, u"3|"),
                              Entry(903, 101, kMarch15 - 10000, u"2|"), Entry(20003, 2), Entry(910, 1, 1, u"1")})
        m.SetAt(f.id, f);
    SUserInfoHistory h = BuildUserInfoHistory(m, 7, true, [](std::int32_t) { return 0; });
    std::vector<std::int32_t> keys;
    for (auto const& line : h.lines)
        keys.push_back(line.key);
    EXPECT_EQ(keys, (std::vector<std::int32_t> {71, 1004, 10007, 902, 901, 903}))
        << "no line for 1003 at 0, 1008, an unknown league or key 910; the newest match first";
    EXPECT_EQ(h.lines[0].value, u"0 회") << "71 gives a line at 0";
    EXPECT_EQ(h.lines[1].title, u"통산 리그 경기수");
    EXPECT_EQ(h.lines[1].value, u"120 경기");
    EXPECT_EQ(h.lines[2].value, u"4 회") << "10007 counts its second value";
    EXPECT_EQ(h.lines[3].value, u"3월 16일  2:2 클럽리그(무)");
    EXPECT_EQ(h.ownLeagueTitles, 0);

    h = BuildUserInfoHistory(m, 7, false);
    for (auto const& line : h.lines)
        EXPECT_NE(line.key, 902) << "the club league's line needs the clubs";
}

TEST_F(LobbySuite, UserInfoHistoryPagesFiveLines)
{
    ZRef<CHistoryHost> host = new CHistoryHost();
    ASSERT_TRUE(host->Create());
    auto* list = host->GetChild<PUserInfoHistoryList2>(0);
    ASSERT_NE(list, nullptr);
    std::vector<SUserInfoHistorylistitem> lines(7);
    for (int i = 0; i < 7; ++i) {
        lines[static_cast<std::size_t>(i)].key = 1000 + i;
        lines[static_cast<std::size_t>(i)].title = u"줄";
        lines[static_cast<std::size_t>(i)].value = std::u16string(1, static_cast<char16_t>(u'0' + i));
    }
    list->SetLines(lines);
    host->UpdateAll();
    EXPECT_EQ(list->GetPageCount(), 2);
    EXPECT_EQ(list->GetPage(), 0);
    auto* value = list->GetChildByIndex(4)->GetChild<CTxtCtrl>(1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), u"4");
    EXPECT_EQ(value->GetTooltipText(), u"4");
    EXPECT_EQ(host->GetChildByIndex(1)->GetChild<CTxtCtrl>(2)->GetText(), u"1/2");
}
