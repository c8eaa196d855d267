// The player-name field: which matches are listed and in what order, the
// normalised search text, and the keys that walk and take the list.
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

class AutoCompleteTest : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea");
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        host = new CPane();
        ASSERT_TRUE(host->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        edit = new CEditCtrlAutoComplete();
        edit->m_index = &index;
        CMarkup m(u"<edt x='100' y='500' visible='1' width='200' height='20' max_text='40'/>");
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(edit->LoadFromXml(m, host.get()), 1);
    }
    void TearDown() override
    {
        host = nullptr;
        delete CImeManager::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // n players "Pa 000" ... with ids 1000 + i, and one other name.
    void Names(int n)
    {
        std::vector<CKeyDataIndex::SName> names;
        for (int i = 0; i < n; ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "Pa %03d", i);
            std::u16string s(buf, buf + std::strlen(buf));
            names.push_back({s, 1000 + i, u"Full " + s});
        }
        names.push_back({u"Other", 1, u"Other Full"});
        index.SetNames(names);
    }
    int Key(int vk)
    {
        SInputEvent e;
        e.type = IE_KEYDOWN;
        e.x = vk;
        return edit->OnKeyDown(e);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CPane> host;
    CEditCtrlAutoComplete* edit = nullptr;
    CKeyDataIndex index;
};

TEST_F(AutoCompleteTest, ListsAtMost98PlayersBelowABlankRow)
{
    struct Case {
        char const* name;
        int matches;
        int rows;
        int firstId, lastId;
    } cases[] = {
        {"99 drop the first match", 99, 99, 1001, 1098},
        {"98 show all, the last first", 98, 99, 1097, 1000},
        {"one", 1, 2, 1000, 1000},
        {"none closes", 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        Names(c.matches);
        edit->SetText(u"x", 0);
        edit->SetText(u"pa", 0);
        CListCtrl* list = FindMainList(edit, true);
        if (c.rows == 0) {
            EXPECT_EQ(list, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(list, nullptr) << c.name;
        ASSERT_EQ(list->ItemCount(), c.rows) << c.name;
        EXPECT_TRUE(list->GetItem(0).text.empty()) << c.name;
        EXPECT_EQ(list->GetItem(1).data, c.firstId) << c.name;
        EXPECT_EQ(list->GetItem(c.rows - 1).data, c.lastId) << c.name;
        EXPECT_EQ(list->GetItem(1).tooltip.substr(0, 5), u"Full ") << c.name;
        EXPECT_EQ(list->GetCurSel(), 0) << c.name;
        // Always above the field, and the field's rectangle takes it in.
        PANERECT r = list->GetRect();
        EXPECT_LT(r.top, 0) << c.name;
        EXPECT_EQ(edit->GetRect().top, 500 - (r.bottom - r.top)) << c.name;
    }
}

TEST_F(AutoCompleteTest, BlanksAndCapitalsFindTheSameNode)
{
    Names(12);
    edit->SetText(u"pa 01", 0);
    CListCtrl* list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    int plain = list->ItemCount();
    EXPECT_EQ(plain, 3);  // blank, "Pa 011", "Pa 010"
    for (char16_t const* typed : {u"  PA 01", u"Pa 01  ", u"\tpA 01 "}) {
        edit->SetText(typed, 0);
        list = FindMainList(edit, true);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ItemCount(), plain);
    }
    edit->SetText(u"zz", 0);
    EXPECT_EQ(FindMainList(edit, true), nullptr);
}

TEST_F(AutoCompleteTest, KeysWalkTheListAndEnterTakesTheChosenName)
{
    Names(3);
    edit->SetFocus();
    edit->SetText(u"pa", 0);
    CListCtrl* list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    list->SetCurSel(-1, 0);
    EXPECT_EQ(Key(VK_UP), 1);
    EXPECT_EQ(list->GetCurSel(), 0) << "Up with no selection takes the blank row";
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetHover(), 2);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(list->GetCurSel(), 3) << "stops at the last row";
    EXPECT_EQ(edit->GetText(), u"pa") << "walking does not type";
    Key(VK_RETURN);
    EXPECT_EQ(FindMainList(edit, true), nullptr);
    EXPECT_EQ(edit->GetText(), u"Pa 000");

    // Enter with nothing chosen only closes.
    edit->SetText(u"pa", 0);
    list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    list->SetCurSel(-1, 0);
    list->SetHover(-1, 0);
    Key(VK_RETURN);
    EXPECT_EQ(FindMainList(edit, true), nullptr);
    EXPECT_EQ(edit->GetText(), u"pa");

    // A pick in the list writes the name and leaves the list open.
    edit->SetText(u"p", 0);
    list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    list->SetCurSel(1, 1);
    EXPECT_EQ(edit->GetText(), u"Pa 002");
    EXPECT_EQ(FindMainList(edit, true), list);
}

TEST(KeyData, LookupSearchesDepthFirstFromTheLastChildAndCopiesReverseTheChildren)
{
    ZRef<SKeyData> root = new SKeyData();
    root->key = u"r";
    for (int i = 0; i < 3; ++i) {
        ZRef<SKeyData> c = new SKeyData();
        c->key = i == 2 ? u"a" : (i == 0 ? u"a" : u"b");
        c->entries = {i};
        root->children.push_back(c);
    }
    ZRef<SKeyData> deep = new SKeyData();
    deep->key = u"d";
    deep->entries = {9};
    root->children.front()->children.push_back(deep);
    std::vector<std::int32_t> out {77};
    EXPECT_TRUE(root->Lookup(u"a", out));
    EXPECT_EQ(out, (std::vector<std::int32_t> {2})) << "the last child answers first";
    EXPECT_TRUE(root->Lookup(u"d", out));
    EXPECT_EQ(out, (std::vector<std::int32_t> {9}));
    EXPECT_FALSE(root->Lookup(u"z", out));
    EXPECT_TRUE(out.empty());

    SKeyData copy;
    copy.children.push_back(new SKeyData());
    root->CopyTo(copy);
    ASSERT_EQ(copy.children.size(), 3u);
    EXPECT_EQ(copy.children.front()->entries, (std::vector<std::int32_t> {2}));
    EXPECT_EQ(copy.children.back()->entries, (std::vector<std::int32_t> {0}));
    EXPECT_TRUE(copy.Lookup(u"a", out));
    EXPECT_EQ(out, (std::vector<std::int32_t> {0})) << "reversed, the first child is now last";
}

TEST(KeyData, TheIndexAnswersOnlyWhenReadyAndKeepsAFewNodes)
{
    CKeyDataIndex index;
    SKeyData out;
    CopyKeyIndex(index, u"ab", out);
    EXPECT_TRUE(out.children.empty());
    index.SetNames({{u"Abe", 1, u""}, {u"abby", 2, u""}, {u"Bob", 3, u""}});
    CopyKeyIndex(index, u"ab", out);
    std::vector<std::int32_t> found;
    EXPECT_TRUE(out.Lookup(u"ab", found));
    EXPECT_EQ(found, (std::vector<std::int32_t> {2, 1}));  // "abby" < "abe"
    for (int i = 0; i < 8; ++i)
        CopyKeyIndex(index, std::u16string(static_cast<size_t>(i + 1), u'b'), out);
    EXPECT_EQ(out.children.size(), 8u);
    EXPECT_FALSE(out.Lookup(u"ab", found)) << "the oldest node was dropped";
}

} // namespace
