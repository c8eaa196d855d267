// The recommended players dialog on its sample layouts.
#include "client/screens/squad/recommendplayer.h"

#include "client/screens/squad/squad_test_support.h"

#include "client/core/app/testsupport_test.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class recommendplayer_Dialog : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = SampleLayoutFolder("recommend", {"_recommendplayer.xml", "_recommendplayerlist.xml",
                                                  "_recommendplayeritem.xml"});
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        setup.features = &features;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Position 25: five players in rank order; position 3: two.
        for (int rank = 1; rank <= 5; ++rank)
            AddBest(25, rank, 100 + rank, 9.5f - static_cast<float>(rank));
        AddBest(3, 1, 201, 7.126f);
        AddBest(3, 2, 202, 6.0f);
        for (int id : {101, 102, 103, 104, 105, 201, 202}) {
            OBPlayer p;
            p.displayName = ZXStringW(id == 101 ? u"J. Park" : u"Player");
            data->m_players.SetAt(id, p);
        }
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Close();
        dialog = nullptr;
        DeletePaneSingletons();
        data.reset();
        folder.reset();
    }
    void AddBest(int position, int rank, int player, float value)
    {
        SBestPlayerAtPosition b;
        b.rank = static_cast<std::uint8_t>(rank);
        b.playerId = player;
        b.value = value;
        ZArray<SBestPlayerAtPosition>* rows = data->m_bestPlayers.Lookup(position);
        if (!rows) {
            data->m_bestPlayers.SetAt(position, ZArray<SBestPlayerAtPosition>());
            rows = data->m_bestPlayers.Lookup(position);
        }
        rows->Add(b);
    }
    void Open(int position)
    {
        if (dialog)
            dialog->Close();
        dialog = new CRecommendPlayer(position, data.get());
        ASSERT_EQ(LoadLayout(dialog, kRecommendPlayerLayout, pm->GetRoot(), 6, -1, 0), 1);
        dialog->InitialUpdateAll();
        ASSERT_NE(dialog->List(), nullptr);
    }
    CComboCtrl* Combo() { return dialog->GetChild<CComboCtrl>(kRecommendCombo); }
    std::u16string RowText(int row, int child)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(dialog->List()->GetChildByIndex(row)->GetChildByIndex(child));
        return t ? t->GetText() : u"?";
    }
    std::vector<int> Listed()
    {
        std::vector<int> ids;
        for (ZRef<SRecommendRow> const& r : dialog->List()->Items())
            ids.push_back(r->best.playerId);
        return ids;
    }
    // The click of row's choose button as the dialog hears it.
    void Choose(int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({kRecommendList, row, kRecommendChoose});
        dialog->OnChildBtnClicked(id.get(), 0);
    }
    ZMap<eFeatures, int, eFeatures> features;
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    ZRef<CRecommendPlayer> dialog;
};

} // namespace

TEST_F(recommendplayer_Dialog, TheComboListsThe32PositionsAndShowsThePlayersOfTheChosenOne)
{
    Open(25);
    ASSERT_EQ(Combo()->Items().size(), 32u);
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(Combo()->Items()[static_cast<std::size_t>(code)].data, code);
    EXPECT_EQ(Combo()->Items()[25].data, 25);
    EXPECT_EQ(Combo()->GetCurSel(), 25);
    EXPECT_EQ(dialog->Position(), 25);
    EXPECT_EQ(Listed(), (std::vector<int> {101, 102, 103, 104, 105}));
    EXPECT_EQ(RowText(0, kRecommendRank), u"1");
    EXPECT_NE(RowText(0, kRecommendName).find(u"J. Park"), std::u16string::npos);
    EXPECT_EQ(RowText(0, kRecommendValue), u"8.50");
    EXPECT_EQ(RowText(4, kRecommendRank), u"5");
    // Another position through the combo: its two rows, the rest empty.
    Combo()->SelectByData(3, 1);
    EXPECT_EQ(dialog->Position(), 3);
    EXPECT_EQ(Listed(), (std::vector<int> {201, 202}));
    EXPECT_EQ(RowText(0, kRecommendValue), u"7.13");
    EXPECT_EQ(RowText(2, kRecommendRank), u"");
    EXPECT_FALSE(dialog->List()->GetChildByIndex(2)->GetChildByIndex(kRecommendChoose)->IsVisible());
    // A position without rows shows an empty list.
    Combo()->SelectByData(1, 1);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(recommendplayer_Dialog, AReservesCodeSelectsNothingAndAnOutOfRangePositionShowsTheGoalkeepers)
{
    Open(33);
    EXPECT_EQ(Combo()->GetCurSel(), -1);
    EXPECT_TRUE(Listed().empty());
    AddBest(0, 1, 201, 5.0f);
    dialog->ShowPosition(40);
    EXPECT_EQ(dialog->Position(), 0);
    EXPECT_EQ(Listed(), (std::vector<int> {201}));
}

TEST_F(recommendplayer_Dialog, ChoosingEndsWithThePlayerExceptOnTheTestServer)
{
    Open(25);
    SModalLoop loop;
    int result = -2;
    loop.end = [&](int r) { result = r; };
    loop.run = [&] {
        // On the test server the choice is refused and the dialog stays.
        features.SetAt(static_cast<eFeatures>(27), 1);
        Choose(1);
        EXPECT_EQ(result, -2);
        features.SetAt(static_cast<eFeatures>(27), 0);
        Choose(1);
        return result;
    };
    SetModalLoop(loop);
    EXPECT_EQ(dialog->DoModal(), 102);
    // Cancel ends it with 0.
    Open(25);
    result = -2;
    loop.run = [&] {
        ZRef<CPaneID> cancel = CPaneID::Make({kRecommendCancel});
        dialog->OnChildBtnClicked(cancel.get(), 0);
        return result;
    };
    SetModalLoop(loop);
    EXPECT_EQ(dialog->DoModal(), 0);
    SetModalLoop({});
}
