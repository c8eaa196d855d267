// The training report: the row texts and the detail of every result kind
// over a fake squad and region table, and the popup on its sample layout.
// With OB2_TEAM_SHOTS naming a folder (under an X server) the popup is
// drawn and grabbed there.
#include "client/screens/team/parts/trainingreport.h"

#include "client/screens/login/login_test_support.h"

#include "client/data/rules/squadplayer.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the report's text functions and its popup over a fake world. SReportWorld owns a small
// squad and one region and installs lookups that read them live, so a test can change the world
// and the next call sees the change. The text tests feed hand-made rows straight to the functions,
// the row test starts from records, and the popup tests open the real popup on sample layouts,
// drive it by selecting rows, clicking and moving the thumb, and read the child texts back. The
// lookups hold the world's address, so a world must live as long as the calls that use it.
constexpr char kTeamShotsVariable[] = "OB2_TEAM_SHOTS";

// Copies by the stored length, so the result compares directly with u"" literals.
std::u16string S(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// A squad of players 11 (level 5, training in region 3 with option 1) and
// 12 (no training), and region 3 with lengths 2, 4, 6 matches and 10, 20,
// 30 hours.
struct SReportWorld {
    // Map nodes keep their address, so a player pointer given out by squadPlayer stays valid when
    // a test adds more players.
    std::map<std::uint32_t, OBMMPlayer> squad;
    STrainingRegion region;
    SReportWorld()
    {
        OBMMPlayer& a = squad[11];
        a.playerId = 11;
        // The index counts from 0 and the texts from 1: index 4 is level 5, which the kind-4 case
        // relies on.
        a.levelIndex = 4;
        a.baseStats.preferredPosition = 10; // midfield
        // This value, the training key and bytes[0] all name region 3. Player 12 has none of them
        // and so gets no row.
        a.carried4 = 3;
        OBTrainingRecord& t = a.training[3];
        t.bytes[0] = 3;
        // The option picks a length within its group of three: option 1 is index 1 (4 matches), or
        // with the hours offset 1 + 3 = index 4 (20 hours).
        t.bytes[1] = 1;
        squad[12].playerId = 12;
        region.regionId = 3;
        region.name = u"알프스";
        // Matches take the first three entries and hours the last three, which is why a record's
        // offset is 0 or 3.
        const std::int32_t lengths[6] = {2, 4, 6, 10, 20, 30};
        for (int i = 0; i < 6; ++i)
            region.length[i] = lengths[i];
        STrainingReportServices s;
        s.squadPlayer = [this](std::uint32_t id) -> OBMMPlayer const* {
            auto it = squad.find(id);
            return it == squad.end() ? nullptr : &it->second;
        };
        // Compares with the id at the time of the call. A test that changes region.regionId makes
        // region 3 unknown without installing new services.
        s.region = [this](std::int32_t id) -> STrainingRegion const* { return id == region.regionId ? &region : nullptr; };
        // Only the last digit of the id goes into the name: 11 gives P1 and 22 gives P2. Ids ten
        // apart would share a name.
        s.nameWithIcon = [](std::uint32_t id) { return u"P" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)); };
        s.fullNameWithIcon = [](std::uint32_t id) { return u"Full" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)); };
        // One letter for each attribute: index 0 is Sa, 5 is Sf and 22, the last of the 23, is Sw.
        s.statName = [](int i) { return u"S" + std::u16string(1, static_cast<char16_t>(u'a' + i)); };
        s.positionName = [](int code) { return code == 10 ? std::u16string(u"CM") : std::u16string(u"?"); };
        s.teamPositionName = [](std::uint32_t) { return std::u16string(u"수비수"); };
        // Key 900 is the one catalogued item. For another key the item is left untouched, so a
        // caller sees what it held before.
        s.item = [](std::uint32_t key, STrainingReportItem& item) {
            if (key != 900)
                return false;
            item = {u"ball", u"공", u"3"};
            return true;
        };
        s.nickname = [] { return std::u16string(u"감독"); };
        SetTrainingReportServices(std::move(s));
    }
    // The installed lambdas point into this object, so they are replaced before its members are
    // destroyed. Two worlds alive at once would disturb each other, as the first to go removes the
    // services of both.
    ~SReportWorld() { SetTrainingReportServices({}); }
};

// Sets just the player, the kind and the values. The length, grade and line keep their defaults,
// which the detail texts don't depend on.
STrainingReportPlayer Row(std::int32_t player, std::int32_t kind, std::vector<std::int32_t> values)
{
    STrainingReportPlayer r;
    r.playerId = player;
    r.result = kind;
    for (std::int32_t v : values)
        r.values.Add(v);
    return r;
}

TEST(trainingreport_Detail, EveryKindWithItsValueCount)
{
    SReportWorld world;
    std::vector<std::int32_t> attrs(kReportAttributes, 0);
    // Set out of index order on purpose of the check below: the text lists raised attributes by
    // index and leaves out the zeros, giving Sa +2, Sf +3, Sw +1.
    attrs[0] = 2;
    attrs[22] = 1;
    attrs[5] = 3;
    // An empty text marks a refused row: an unknown kind (8) or a wrong value count, such as 22
    // attributes instead of 23. An unnamed player type (5) is not refused; its name is just blank.
    // With 23 zeros the heading stands alone. Kind 5 holds level index and experience before and
    // after, so 1, 100, 2, 50 reads as level 2 to level 3.
    struct Case {
        std::int32_t kind;
        std::vector<std::int32_t> values;
        std::u16string text;
    } cases[] = {
        {1, {0, 11}, u"훈련결과 선수타입이 변경되었습니다.\n - 일반 선수 -> 2011' 시즌별 선수"},
        {1, {5, 3}, u"훈련결과 선수타입이 변경되었습니다.\n -  -> 전설의 선수"},
        {2, {7}, u"훈련결과 스탯포인트를 획득했습니다.\n - 획득한 스탯포인트 : 7"},
        {2, {7, 1}, u""},
        {3, attrs, u"훈련결과 선수의 능력치가 상승했습니다.\n - Sa +2, Sf +3, Sw +1"},
        {3, std::vector<std::int32_t>(kReportAttributes, 0), u"훈련결과 선수의 능력치가 상승했습니다.\n"},
        {3, std::vector<std::int32_t>(kReportAttributes - 1, 1), u""},
        // Level 5 after two levels: from 3.
        {4, {2}, u"훈련결과 선수가 2 레벨 상승했습니다.\n - 3 레벨 -> 5 레벨"},
        {5, {1, 100, 2, 50}, u"훈련결과 선수의 경험치가 상승했습니다.\n - 2 레벨(경험치:100) -> 3 레벨(경험치:50)"},
        {5, {1, 100, 2}, u""},
        {7, {11, 12},
         u"P1 선수가 훈련지에서 P2 선수에 대한 보고서를 보냈습니다.\nP1 선수는 보고서에서 P2 선수를 이적 시장에서 원래 "
         u"계약비용의 1/3 가격으로 영입할 수 있을 것이라며,\n훌륭한 수비수를 적은 비용으로 영입할 좋은 기회라고 말하고 "
         u"있습니다."},
        {8, {1}, u""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(TrainingReportDetail(Row(11, c.kind, c.values)), c.text) << "kind " << c.kind;
    // Nobody outside the squad gets a detail.
    EXPECT_EQ(TrainingReportDetail(Row(99, 2, {7})), u"");
    EXPECT_EQ(TrainingReportDetail(Row(0, 2, {7})), u"");
}

TEST(trainingreport_Detail, SponsoredItemShowsTheItemOnlyWhenCatalogued)
{
    SReportWorld world;
    bool show = false;
    STrainingReportItem item;
    EXPECT_EQ(TrainingReportDetail(Row(11, 6, {900}), &show, &item), u"훈련지역에서 다음과 같은 아이템을 협찬 받았습니다.\n");
    EXPECT_TRUE(show);
    EXPECT_EQ(item.iconName, u"ball");
    // Emptied so that the icon of the first call can't be taken for a result of the next one.
    item = {};
    TrainingReportDetail(Row(11, 6, {901}), &show, &item);
    // The item parts are still to be shown for a key the catalogue lacks; only the item itself
    // stays empty.
    EXPECT_TRUE(show);
    EXPECT_EQ(item.iconName, u"");
    EXPECT_EQ(TrainingReportDetail(Row(11, 6, {900, 1}), &show, &item), u"");
    // A wrong value count also writes the flag, so a true left by an earlier call doesn't survive.
    EXPECT_FALSE(show);
}

TEST(trainingreport_Row, GradeSummaryLengthAndLineTexts)
{
    std::u16string text;
    std::uint32_t colour = 0;
    ASSERT_TRUE(TrainingReportGrade(0, text, colour));
    EXPECT_EQ(text, u"보통");
    EXPECT_EQ(colour, 0xff666666u);
    ASSERT_TRUE(TrainingReportGrade(1, text, colour));
    EXPECT_EQ(text, u"좋음");
    EXPECT_EQ(colour, 0xffdd2217u);
    ASSERT_TRUE(TrainingReportGrade(2, text, colour));
    EXPECT_EQ(text, u"탁월");
    EXPECT_EQ(colour, 0xff790095u);
    // Grades run from 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(TrainingReportGrade(3, text, colour));
    EXPECT_EQ(TrainingReportSummary(1), u"선수타입이 변경되었습니다.");
    EXPECT_EQ(TrainingReportSummary(7), u"선수보고서를 작성했습니다.");
    EXPECT_EQ(TrainingReportSummary(0), u"");
    EXPECT_EQ(TrainingReportSummary(8), u"");
    STrainingReportPlayer r;
    // The same number is read as matches while inHours is 0 and as hours once it is 3.
    r.length = 6;
    EXPECT_EQ(TrainingReportLength(r), u"6경기");
    r.inHours = 3;
    EXPECT_EQ(TrainingReportLength(r), u"6시간");
    EXPECT_EQ(TrainingReportRowImage(0), u"training\\list_c_3.tga");
    EXPECT_EQ(TrainingReportRowImage(1), u"training\\list_c_2.tga");
    EXPECT_EQ(TrainingReportRowImage(2), u"training\\list_c_4.tga");
    EXPECT_EQ(TrainingReportRowImage(3), u"training\\list_c_1.tga");
    EXPECT_EQ(TrainingReportRowImage(-1), u"");
}

TEST(trainingreport_Rows, SkipsPlayersWithoutTrainingOrRegionAndKeepsDuplicates)
{
    SReportWorld world;
    // The fields are player, grade, result kind, length offset and values. Player 11 comes twice
    // and must give two rows in record order, each with its own length, kind and values.
    std::vector<STrainingReportRecord> records = {
        {11, 2, 3, 3, {1}}, // hours: option 1 + 3 = 20 hours
        {12, 1, 2, 0, {4}}, // no training record
        {99, 1, 2, 0, {4}}, // not in the squad
        {11, 0, 2, 0, {5}}, // matches: option 1 = 4 matches
    };
    std::vector<ZRef<STrainingReportPlayer>> rows = BuildTrainingReportRows(records);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->playerId, 11);
    EXPECT_EQ(rows[0]->length, 20);
    EXPECT_EQ(TrainingReportLength(*rows[0]), u"20시간");
    EXPECT_EQ(rows[0]->grade, 2);
    EXPECT_EQ(rows[0]->result, 3);
    EXPECT_EQ(rows[0]->position, 10);
    EXPECT_EQ(rows[0]->state, 2); // the midfield line
    EXPECT_EQ(S(rows[0]->secondText), u"알프스");
    EXPECT_EQ(S(rows[0]->name), u"P1");
    EXPECT_EQ(rows[1]->length, 4);
    EXPECT_EQ(rows[1]->values[0], 5);
    // A region the table lacks lists nobody.
    world.region.regionId = 4;
    EXPECT_TRUE(BuildTrainingReportRows(records).empty());
}

// The variable's name is a template argument, which a string literal can't be, so it has to be a
// constant array at namespace scope.
class trainingreport_Popup : public TGrabSuite<kTeamShotsVariable> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        for (char const* name : {"_training_report.xml", "_training_reportlist.xml", "_training_reportitem.xml"})
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        AddSamplePictures(files);
        // The scroll buttons and the row backgrounds by line.
        AddSamplePictures(files, "common");
        AddSamplePictures(files, "training");
        // The folder is built from the map, so every layout and picture has to be in it by now.
        folder = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the panes go while the folder they were loaded from still
        // exists.
        DeletePaneSingletons();
        folder.reset();
    }
    // Gives "?" for a missing pane, a missing child or a child that is no text control. An
    // expected empty text therefore also proves that the control is there.
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
};

TEST_F(trainingreport_Popup, ListsTheReportAndShowsTheSelectedDetail)
{
    SReportWorld world;
    // Three records but two rows: player 12 has no training and is dropped.
    ASSERT_TRUE(ShowTrainingReportPopup({{11, 1, 2, 0, {3}}, {11, 2, 4, 3, {2}}, {12, 1, 2, 0, {4}}}));
    auto* popup = FindTopmost<PTrainingReportPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup, kReportAddressee), u"To. 감독");
    EXPECT_EQ(Text(popup, kReportHeader), kReportHeaderText);
    PTrainingReportList* list = popup->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 2);
    // The second row comes from the second record: offset 3 turns option 1 into 20 hours, and
    // grade 2 and kind 4 give the last two texts.
    CPane* row = list->GetChildByIndex(1);
    EXPECT_EQ(Text(row, kReportRowPosition), u"CM");
    EXPECT_EQ(Text(row, kReportRowName), u"P1");
    EXPECT_EQ(Text(row, kReportRowRegion), u"알프스");
    EXPECT_EQ(Text(row, kReportRowLength), u"20시간");
    EXPECT_EQ(Text(row, kReportRowGrade), u"탁월");
    EXPECT_EQ(Text(row, kReportRowSummary), u"레벨이 상승했습니다.");
    // The third row pane exists without an item behind it, so its name is blank rather than "?".
    EXPECT_EQ(Text(list->GetChildByIndex(2), kReportRowName), u"");
    // Opening selects nothing, so there is no detail until a row is chosen.
    EXPECT_EQ(Text(popup, kReportResult), u"");
    list->SelectItem(1, 1, 0);
    // The detail uses the full name, while the row above shows the short P1.
    EXPECT_EQ(Text(popup, kReportPlayer), u"Full1");
    EXPECT_EQ(Text(popup, kReportResult), u"훈련결과 선수가 2 레벨 상승했습니다.\n - 3 레벨 -> 5 레벨");
    GrabRoot("trainingreport.png");
    list->SelectItem(0, 1, 0);
    EXPECT_EQ(Text(popup, kReportResult), u"훈련결과 스탯포인트를 획득했습니다.\n - 획득한 스탯포인트 : 3");
    ZRef<CPaneID> close = CPaneID::Make({kReportClose});
    // The click closes the popup, so the pointer must not be used after this line.
    EXPECT_EQ(popup->OnChildBtnClicked(close.get(), 0), 1);
    EXPECT_EQ(FindTopmost<PTrainingReportPopup>(pm->GetRoot(), true), nullptr);
}

// Eight players back, two lines each: six rows show, the step buttons and
// the thumb move the top row within 0 to 2, and every row's button takes
// its line's background in the looks 2 to 5, where the line mark hides.
TEST_F(trainingreport_Popup, RowLooksByLineAndScrolling)
{
    SReportWorld world;
    const int positions[8] = {0, 3, 10, 27, 0, 3, 10, 27}; // lines 0, 1, 2, 3 twice
    std::vector<STrainingReportRecord> records;
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Ids 21 to 28 stay clear of players 11 and 12 and end in different digits, so the names
        // P1 to P8 tell the rows apart.
        const std::uint32_t id = 21 + i;
        OBMMPlayer& p = world.squad[id];
        p.playerId = id;
        p.baseStats.preferredPosition = static_cast<std::int16_t>(positions[i]);
        // Both this value and the training key must name region 3, or the player would get no row.
        p.carried4 = 3;
        p.training[3].bytes[0] = 3;
        records.push_back({id, static_cast<std::uint8_t>(i % 3), 2, 0, {i}});
    }
    ASSERT_TRUE(ShowTrainingReportPopup(records));
    auto* popup = FindTopmost<PTrainingReportPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    PTrainingReportList* list = popup->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 8);
    ASSERT_EQ(list->Rows(), kReportRows);
    for (int r = 0; r < 4; ++r) {
        CPane* row = list->GetChildByIndex(r);
        auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(kReportRowButton));
        ASSERT_NE(button, nullptr);
        for (BTN_STATE s : kReportLineStates)
            EXPECT_EQ(button->BtnData(s)->path, TrainingReportRowImage(r)) << r << "/" << s;
        // The normal state is not among the line states and keeps the picture from the layout.
        EXPECT_EQ(button->BtnData(BTN_STATE_NORMAL)->path, u"sample\\roomrow_off.bmp");
        auto* line = dynamic_cast<CImgCtrl*>(row->GetChildByIndex(kReportRowLine));
        ASSERT_NE(line, nullptr);
        // The line image's state is the line index; the qualifier picks the integer state by its
        // base class.
        EXPECT_EQ(line->TStateTrigger<int>::GetState(), r);
        EXPECT_TRUE(line->IsVisible()) << r;
        // Checked is one of the four line states, so the mark hides. Disabled is not, so the mark
        // has to come back.
        button->SetBtnState(BTN_STATE_CHECKED);
        EXPECT_FALSE(line->IsVisible()) << r;
        button->SetBtnState(BTN_STATE_DISABLED);
        EXPECT_TRUE(line->IsVisible()) << r;
        button->SetBtnState(BTN_STATE_NORMAL);
    }
    list->SelectItem(2, 1, 0);
    GrabRoot("trainingreport_rows.png");
    // Index -1 names no row, so the scrolling starts without a selection.
    list->SelectItem(-1, 1, 0);

    CPane* up = popup->GetChildByIndex(kReportUp);
    CPane* thumb = popup->GetChildByIndex(kReportThumb);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(thumb, nullptr);
    // The thumb's track begins at the lower edge of the up button.
    const int trackTop = up->GetRect().bottom;
    EXPECT_EQ(thumb->GetRect().top, trackTop);
    // Hands the click to the popup as a child's message; 1 means it was handled.
    auto click = [&](int child) {
        ZRef<CPaneID> id = CPaneID::Make({child});
        EXPECT_EQ(popup->OnChildBtnClicked(id.get(), 0), 1);
    };
    click(kReportDown);
    EXPECT_EQ(list->GetFirstIndex(), 1);
    EXPECT_EQ(Text(list->GetChildByIndex(0), kReportRowName), u"P2"); // player 22
    const int middle = thumb->GetRect().top;
    EXPECT_GT(middle, trackTop);
    // Two more steps from row 1 would reach 3, but the top row stops at 8 - 6 = 2.
    click(kReportDown);
    click(kReportDown);
    EXPECT_EQ(list->GetFirstIndex(), 2); // 8 items, 6 rows
    const int bottom = thumb->GetRect().top;
    // At the last top row the thumb's lower edge touches the down button.
    EXPECT_EQ(bottom, popup->GetChildByIndex(kReportDown)->GetRect().top - (thumb->GetRect().bottom - thumb->GetRect().top));
    // The selection names the record under the row at this top row.
    list->SelectItem(0, 1, 0);
    EXPECT_EQ(Text(popup, kReportPlayer), u"Full3"); // player 23
    click(kReportUp);
    EXPECT_EQ(list->GetFirstIndex(), 1);
    // The thumb's place follows from the top row alone, so stepping back to row 1 gives the same
    // position as before.
    EXPECT_EQ(thumb->GetRect().top, middle);
    // The thumb let go near the top shows the list from its first row.
    thumb->SetPosition(thumb->GetRect().left, trackTop + 2, 0);
    ZRef<CPaneID> thumbId = CPaneID::Make({kReportThumb});
    popup->OnChildMoved(thumbId.get(), 0);
    EXPECT_EQ(list->GetFirstIndex(), 0);
    EXPECT_EQ(thumb->GetRect().top, trackTop);
    // Forty pixels past the end is held to the last top row, and the thumb is put back to its
    // lowest place.
    thumb->SetPosition(thumb->GetRect().left, bottom + 40, 0);
    popup->OnChildMoved(thumbId.get(), 0);
    EXPECT_EQ(list->GetFirstIndex(), 2);
    EXPECT_EQ(thumb->GetRect().top, bottom);
}

TEST_F(trainingreport_Popup, SponsoredItemAndAResultWithoutText)
{
    SReportWorld world;
    // Kind 8 is unknown, yet it still gets a row: building the rows doesn't drop a record for its
    // kind.
    ASSERT_TRUE(ShowTrainingReportPopup({{11, 1, 6, 0, {900}}, {11, 1, 8, 0, {1}}}));
    auto* popup = FindTopmost<PTrainingReportPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    PTrainingReportList* list = popup->List();
    ASSERT_EQ(list->ItemCount(), 2);
    for (int c : {kReportItemFrame, kReportItemImage, kReportItemText})
        EXPECT_FALSE(popup->GetChildByIndex(c)->IsVisible()) << c;
    list->SelectItem(0, 1, 0);
    for (int c : {kReportItemFrame, kReportItemImage, kReportItemText})
        EXPECT_TRUE(popup->GetChildByIndex(c)->IsVisible()) << c;
    // The path is built from the item's icon name, ball, and the text below joins its name and
    // iconName2 with an x.
    EXPECT_EQ(popup->GetChildByIndex(kReportItemImage)->GetLastImagePath(), u"item\\ball_s.tga");
    EXPECT_EQ(Text(popup, kReportItemText), u"공x3");
    // A kind without a text still names the player, and hides the item.
    list->SelectItem(1, 1, 0);
    EXPECT_EQ(Text(popup, kReportPlayer), u"Full1");
    EXPECT_EQ(Text(popup, kReportResult), u"");
    for (int c : {kReportItemFrame, kReportItemImage, kReportItemText})
        EXPECT_FALSE(popup->GetChildByIndex(c)->IsVisible()) << c;
}

TEST_F(trainingreport_Popup, NobodyInTheSquadOpensAnEmptyList)
{
    SReportWorld world;
    // A popup with no rows still counts as opened, so the call returns true.
    ASSERT_TRUE(ShowTrainingReportPopup({{99, 1, 2, 0, {3}}}));
    auto* popup = FindTopmost<PTrainingReportPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->List()->ItemCount(), 0);
    EXPECT_EQ(Text(popup, kReportPlayer), u"");
    EXPECT_EQ(Text(popup, kReportResult), u"");
}

} // namespace
