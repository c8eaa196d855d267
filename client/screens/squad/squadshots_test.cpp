// The squad dialogs on the sample layouts and pictures: with
// OB2_SQUAD_SHOTS naming a folder (under an X server) they are drawn and
// grabbed there; without it they are laid out and read all the same.
#include "client/screens/squad/recommendplayer.h"
#include "client/screens/squad/renewaldialog.h"

#include "client/data/static/permanentdata.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr char kSquadShotsVariable[] = "OB2_SQUAD_SHOTS";

class squadshots_Dialogs : public TGrabSuite<kSquadShotsVariable> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        for (char const* name : {"_recommendplayer.xml", "_recommendplayerlist.xml", "_recommendplayeritem.xml",
                                 "_renewaldialogS.xml", "_renewaldialogL.xml", "_renewalfeeview.xml",
                                 "_renewalfeelist.xml", "_renewalfeeitem.xml", "_renewalfellowship.xml"})
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        // The sample pictures the layouts name by their BMP names (those
        // kept under ".tga" names are the pack builder's to convert, and
        // stay out of these grabs).
        AddSamplePictures(files);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        SetRenewalDialogServices({});
        DeletePaneSingletons();
        region.reset();
    }
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
};

} // namespace

TEST_F(squadshots_Dialogs, RecommendedPlayers)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    char16_t const* names[] = {u"J. Park", u"L. Moreno", u"K. Adeyemi", u"S. Ito", u"T. Brandt"};
    ZArray<SBestPlayerAtPosition> rows;
    for (int r = 0; r < 5; ++r) {
        OBPlayer p;
        p.displayName = ZXStringW(names[r]);
        data.m_players.SetAt(101 + r, p);
        SBestPlayerAtPosition b;
        b.rank = static_cast<std::uint8_t>(r + 1);
        b.playerId = 101 + r;
        b.value = 9.25f - 0.5f * static_cast<float>(r);
        rows.Add(b);
    }
    data.m_bestPlayers.SetAt(25, rows);
    ZRef<CRecommendPlayer> dialog = new CRecommendPlayer(25, &data);
    ASSERT_EQ(LoadLayout(dialog, kRecommendPlayerLayout, pm->GetRoot(), 6, -1, 0), 1);
    dialog->InitialUpdateAll();
    CenterPopup(dialog.get());
    ASSERT_NE(dialog->List(), nullptr);
    EXPECT_EQ(Text(dialog->List()->GetChildByIndex(4), kRecommendValue), u"7.25");
    GrabRoot("recommendplayer.png");
    dialog->Close();
}

TEST_F(squadshots_Dialogs, RenewalResults)
{
    SRenewalDialogServices s;
    s.playerName = [](std::uint32_t p) {
        return p == 1 ? std::u16string(u"J. Park") : p == 2 ? std::u16string(u"L. Moreno") : std::u16string(u"S. Ito");
    };
    s.statExcess = [](std::uint32_t p) { return p == 2; };
    s.regionName = [](std::uint32_t) { return std::u16string(u"아시아"); };
    SetRenewalDialogServices(s);
    std::vector<SRenewalFeeData> fees(4);
    for (std::size_t i = 0; i < fees.size(); ++i) {
        fees[i].playerId = static_cast<std::uint32_t>(i + 1);
        fees[i].fee = 4500 * static_cast<std::int32_t>(i + 1);
    }
    for (bool large : {false, true}) {
        std::vector<SFellowshipFeeData> shares;
        if (large)
            shares = {{2, u"바다 원정대", 450, 7}, {0, u"번개", 135, 7}};
        ZRef<CRenewalDialog> dialog = new CRenewalDialog(fees, shares);
        ASSERT_EQ(LoadLayout(dialog, dialog->LayoutPath(), pm->GetRoot(), 6, -1, 0), 1);
        dialog->InitialUpdateAll();
        CenterPopup(dialog.get());
        EXPECT_EQ(Text(dialog->View(), kRenewalFeeTotal), u"45,000 LP");
        GrabRoot(large ? "renewal_large.png" : "renewal_small.png");
        dialog->Close();
    }
}
