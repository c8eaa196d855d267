// The player-name field: which matches are listed and in what order, the
// normalised search text, and the keys that walk and take the list.
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

// Loads the real field from markup under a host pane whose left top is the origin, so the field's
// top of 500 can be used directly in expected rectangles.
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
        // A private index replaces the process's own, so the names of one test cannot show up in
        // another.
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
            // Padding to three digits makes the order of the texts the same as the order of the
            // numbers, which the expected ids depend on: "Pa 009" comes before "Pa 010".
            std::snprintf(buf, sizeof buf, "Pa %03d", i);
            // Widens the characters one by one, which is enough because the text is plain ASCII.
            std::u16string s(buf, buf + std::strlen(buf));
            names.push_back({s, 1000 + i, u"Full " + s});
        }
        // This name never starts with "pa", so it proves that the search filters.
        names.push_back({u"Other", 1, u"Other Full"});
        index.SetNames(names);
    }
    // Passes a key straight to the field's handler, with the key code in x, and gives back the
    // handler's result.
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
    // The row counts include the blank row. The first id is expected in row 1 and the last id in
    // the bottom row.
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
        // The field still holds "pa" from the case before, so another text goes in first to make
        // the next line a real change.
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
        // The full name travels as the row's tooltip; its first five characters tell it from the
        // display name.
        EXPECT_EQ(list->GetItem(1).tooltip.substr(0, 5), u"Full ") << c.name;
        EXPECT_EQ(list->GetCurSel(), 0) << c.name;
        // Always above the field, and the field's rectangle takes it in.
        PANERECT r = list->GetRect();
        EXPECT_LT(r.top, 0) << c.name;
        // The list's rectangle is relative to the field, so the field's top moves up from 500 by
        // exactly the list's height.
        EXPECT_EQ(edit->GetRect().top, 500 - (r.bottom - r.top)) << c.name;
    }
}

TEST_F(AutoCompleteTest, BlanksAndCapitalsFindTheSameNode)
{
    // The twelve names run from "Pa 000" to "Pa 011", of which only the last two start with "pa
    // 01".
    Names(12);
    edit->SetText(u"pa 01", 0);
    CListCtrl* list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    int plain = list->ItemCount();
    EXPECT_EQ(plain, 3);  // blank, "Pa 011", "Pa 010"
    for (char16_t const* typed : {u"  PA 01", u"Pa 01  ", u"\tpA 01 "}) {
        // Each change rebuilds the list, so it has to be found again before it is read.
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
    // Three names give row 0 blank, then "Pa 002", "Pa 001" and "Pa 000" in rows 1 to 3.
    Names(3);
    edit->SetFocus();
    edit->SetText(u"pa", 0);
    CListCtrl* list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    // A new list opens with row 0 selected; clearing that exercises the case where Up has nothing
    // to start from.
    list->SetCurSel(-1, 0);
    EXPECT_EQ(Key(VK_UP), 1);
    EXPECT_EQ(list->GetCurSel(), 0) << "Up with no selection takes the blank row";
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetHover(), 2);
    // The first of these goes from row 2 to row 3, and the second has nowhere further to go, yet
    // is still reported as handled.
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(Key(VK_DOWN), 1);
    EXPECT_EQ(list->GetCurSel(), 3) << "stops at the last row";
    EXPECT_EQ(edit->GetText(), u"pa") << "walking does not type";
    Key(VK_RETURN);
    EXPECT_EQ(FindMainList(edit, true), nullptr);
    // Row 3 was selected, and with the last match listed first that is the lowest number.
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
    // The second argument of 1 makes the list report the change, as a mouse pick would; the key
    // handler passes 0.
    list->SetCurSel(1, 1);
    EXPECT_EQ(edit->GetText(), u"Pa 002");
    // The same pointer shows that the list was not even rebuilt, though the field's text changed.
    EXPECT_EQ(FindMainList(edit, true), list);
}

TEST(KeyData, LookupSearchesDepthFirstFromTheLastChildAndCopiesReverseTheChildren)
{
    ZRef<SKeyData> root = new SKeyData();
    root->key = u"r";
    for (int i = 0; i < 3; ++i) {
        ZRef<SKeyData> c = new SKeyData();
        // The children are keyed "a", "b", "a" and carry the entries 0, 1 and 2, so the entry
        // found tells which of the two equal keys answered.
        c->key = i == 2 ? u"a" : (i == 0 ? u"a" : u"b");
        c->entries = {i};
        root->children.push_back(c);
    }
    ZRef<SKeyData> deep = new SKeyData();
    deep->key = u"d";
    deep->entries = {9};
    // The deep node hangs below the first child, the one searched last, so finding it proves that
    // the lookup goes down into every branch.
    root->children.front()->children.push_back(deep);
    // The leftover 77 shows that a lookup replaces what the vector held. The failed lookup further
    // down shows that a miss empties it.
    std::vector<std::int32_t> out {77};
    EXPECT_TRUE(root->Lookup(u"a", out));
    EXPECT_EQ(out, (std::vector<std::int32_t> {2})) << "the last child answers first";
    EXPECT_TRUE(root->Lookup(u"d", out));
    EXPECT_EQ(out, (std::vector<std::int32_t> {9}));
    EXPECT_FALSE(root->Lookup(u"z", out));
    EXPECT_TRUE(out.empty());

    SKeyData copy;
    // The copy already has a child before CopyTo; the count of three afterwards shows that old
    // children are replaced and not added to.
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
    // No names have been given yet, so the copy must leave the tree without a node.
    CopyKeyIndex(index, u"ab", out);
    EXPECT_TRUE(out.children.empty());
    index.SetNames({{u"Abe", 1, u""}, {u"abby", 2, u""}, {u"Bob", 3, u""}});
    CopyKeyIndex(index, u"ab", out);
    std::vector<std::int32_t> found;
    EXPECT_TRUE(out.Lookup(u"ab", found));
    EXPECT_EQ(found, (std::vector<std::int32_t> {2, 1}));  // "abby" < "abe"
    // Searches eight different texts, from "b" to eight times "b". With the earlier "ab" that
    // makes nine nodes, one more than the tree keeps.
    for (int i = 0; i < 8; ++i)
        CopyKeyIndex(index, std::u16string(static_cast<size_t>(i + 1), u'b'), out);
    EXPECT_EQ(out.children.size(), 8u);
    EXPECT_FALSE(out.Lookup(u"ab", found)) << "the oldest node was dropped";
}

} // namespace

namespace {

// The ids CopyKeyIndex finds for text, by the plain rule: the names whose
// lower case starts with it, in the order of their lower case, equal ones
// as given.
std::vector<std::int32_t> PlainMatches(std::vector<CKeyDataIndex::SName> const& names, std::u16string const& text)
{
    std::vector<std::pair<std::u16string, std::int32_t>> lowered;
    for (auto const& n : names)
        lowered.emplace_back(LowerKeyText(n.display), n.id);
    // The sort must be stable, because names that are equal in lower case have to stay in the
    // order in which they were given.
    std::stable_sort(lowered.begin(), lowered.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<std::int32_t> out;
    // The prefix is compared as it comes, so the caller must pass it in lower case.
    for (auto const& [key, id] : lowered)
        if (key.starts_with(text))
            out.push_back(id);
    return out;
}

// Uses a new tree for each call, so a node left by an earlier search cannot answer. No match gives
// an empty vector.
std::vector<std::int32_t> Matches(CKeyDataIndex& index, std::u16string const& text)
{
    SKeyData tree;
    CopyKeyIndex(index, text, tree);
    std::vector<std::int32_t> found;
    tree.Lookup(text, found);
    return found;
}

} // namespace

TEST(KeyData, MatchesComeInTheOrderOfTheirLowerCaseAndEqualOnesAsGiven)
{
    // Names that share their first four characters or end within them, a
    // NUL inside, capitals that lower to a name given earlier, and random
    // short names over a few letters (Latin capitals among them).
    std::vector<CKeyDataIndex::SName> names;
    // Ids count up from 1 in the order given, so "abcdx" is 1 and again 10, "abcd" is 2, "ABCD" is
    // 4 and "abcde" is 5.
    std::int32_t id = 1;
    for (std::u16string s : {u"abcdx", u"abcd", u"abc", u"ABCD", u"abcde", u"abd", u"ab", u"a", u"b", u"abcdx"})
        names.push_back({s, id++, u""});
    // The length is given explicitly because a string made from the bare literal would end at the
    // NUL.
    names.push_back({std::u16string(u"ab\0z", 4), id++, u""});
    names.push_back({std::u16string(u"ab\0", 3), id++, u""});
    const char16_t letters[] = {u'a', u'b', u'A', u'B', u'\u00e9', u'\u00c9', u' ', 0};
    // A fixed seed yields the same 600 names on every run, so a failure can be repeated. The
    // unsigned arithmetic below wraps around, which the language defines.
    std::uint32_t seed = 7;
    for (int i = 0; i < 600; ++i) {
        std::u16string s;
        seed = seed * 1103515245u + 12345u;
        // Lengths run from 0 to 7, so empty names are among them.
        for (std::uint32_t n = (seed >> 16) % 8; n > 0; --n) {
            seed = seed * 1103515245u + 12345u;
            s += letters[(seed >> 16) % 8];
        }
        names.push_back({s, id++, u""});
    }
    CKeyDataIndex index;
    index.SetNames(names);
    EXPECT_EQ(index.NameCount(), names.size());
    for (std::u16string text : {u"a", u"ab", u"abc", u"abcd", u"abcde", u"b", u"ba", u"\u00e9", u"a b", u"aab",
                                u"bab", u"abab"}) {
        // The narrowed string serves only as the failure message, where characters beyond one byte
        // lose their value.
        EXPECT_EQ(Matches(index, text), PlainMatches(names, text)) << std::string(text.begin(), text.end());
    }
    EXPECT_EQ(Matches(index, std::u16string(u"ab\0", 3)), PlainMatches(names, std::u16string(u"ab\0", 3)));
    // The random letters include neither c nor d, so only the fixed names can match. "abcde" sorts
    // before both "abcdx", and those two keep their given order, 1 before 10.
    EXPECT_EQ(Matches(index, u"abcd"), (std::vector<std::int32_t> {2, 4, 5, 1, 10}))
        << "\"ABCD\" after \"abcd\" as given, then the longer names";
}

TEST(KeyData, ThePlayerGivenLastForAnIdKeepsItsNames)
{
    CKeyDataIndex index;
    // Id 5 appears twice with another id in between, so the last one must win even when the
    // duplicates are not neighbours.
    index.SetNames({{u"Ann", 5, u"Ann One"}, {u"Bob", 3, u"Bob Two"}, {u"Cy", 5, u"Cy Three"}});
    std::u16string display, full;
    ASSERT_TRUE(index.Names(5, display, full));
    EXPECT_EQ(display, u"Cy");
    EXPECT_EQ(full, u"Cy Three");
    ASSERT_TRUE(index.Names(3, display, full));
    EXPECT_EQ(full, u"Bob Two");
    EXPECT_FALSE(index.Names(4, display, full));
}

TEST(KeyData, NamesGivenLaterAreMadeOnFirstUseAndGoWithTheirOwner)
{
    CKeyDataIndex index;
    // The two owners matter only by their addresses, and fills counts how often the names are
    // really made.
    int owner = 0, other = 0, fills = 0;
    auto fill = [&fills](CKeyDataIndex::CNames& names) {
        ++fills;
        names.Add(u"Abe", 1, {u"Abe", u" ", u"Lincoln"});
        names.Add(u"abby", 2, {});
    };
    index.SetNames({{u"Old", 9, u""}});
    // From here the index reports itself ready although the fill has not run; the first search
    // runs it.
    index.SetNamesLater(&owner, fill);
    EXPECT_TRUE(index.IsReady());
    EXPECT_EQ(fills, 0);
    // A drop by an owner that did not register the fill must leave it pending, as the next search
    // proves.
    index.DropNamesLater(&other);
    EXPECT_EQ(Matches(index, u"ab"), (std::vector<std::int32_t> {2, 1}));
    EXPECT_EQ(fills, 1);
    std::u16string display, full;
    ASSERT_TRUE(index.Names(1, display, full));
    // The full name is its parts joined as given, the blank being a part of its own.
    EXPECT_EQ(full, u"Abe Lincoln");
    EXPECT_FALSE(index.Names(9, display, full)) << "the names given before are gone";
    EXPECT_EQ(index.NameCount(), 2u);
    EXPECT_EQ(fills, 1);
    index.DropNamesLater(&owner); // made already: they stay
    EXPECT_EQ(index.NameCount(), 2u);

    index.SetNamesLater(&owner, fill);
    // Dropped before first use, the fill never runs, and the names made earlier do not come back
    // either: the index is empty and not ready.
    index.DropNamesLater(&owner);
    EXPECT_FALSE(index.IsReady());
    EXPECT_EQ(index.NameCount(), 0u);
    EXPECT_TRUE(Matches(index, u"ab").empty());
    EXPECT_EQ(fills, 1);
}

// The owner's row text (the name with its card-kind icon) stands in the
// rows; where it has none the display name, escaped, does.
TEST_F(AutoCompleteTest, RowsTakeTheOwnersTextElseTheEscapedName)
{
    // Both players share one display name, so the rows can differ only through the owner's text.
    std::vector<CKeyDataIndex::SName> names {{u"Pa <b>", 1000, u"Full"}, {u"Pa <b>", 1001, u"Full 2"}};
    index.SetNames(names);
    edit->m_rowText = [](std::int32_t id) {
        return id == 1000 ? std::u16string(u"<img>icon.tga</img>Pa") : std::u16string();
    };
    edit->SetText(u"pa <b>", 0);
    CListCtrl* list = FindMainList(edit, true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 3);
    std::vector<std::u16string> texts {list->GetItem(1).text, list->GetItem(2).text};
    // Sorting keeps the check independent of which of the two equal names is listed first.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::u16string> {u"<img>icon.tga</img>Pa", u"Pa &lt;b&gt;"}));
}
