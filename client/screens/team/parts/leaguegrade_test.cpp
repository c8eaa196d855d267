// The league grade popups on their sample layouts: the texts and the
// marker by grade and the answers of message 110. With OB2_TEAM_SHOTS naming a folder (under an X server)
// the popups are drawn and grabbed there.
#include "client/screens/team/parts/leaguegrade.h"

#include "client/screens/login/login_test_support.h"

#include "client/net/packet.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Opens the raise and lower popups at chosen grades and checks what the body shows and what it
// sends. A test fixes the grade through the replaceable grade source, opens a popup under a fresh
// root, reads texts, marker places and label colours, then clicks by calling the click handler
// directly. A recording connection stands in for the network, so the bytes of message 110 can be
// compared. The grade source and the connection are global, so TearDown takes both back. Marker
// places are measured against a probe popup.
constexpr char kTeamShotsVariable[] = "OB2_TEAM_SHOTS";
// The closing line as drawn (the text keeps no markup).
constexpr char16_t kPlainTail[] =
    u"\n\n리그 등급이 높으면 리그 상대 팀의 능력이 상향되는 대신, 선물상자에서 더 좋은 선수를 받을 수 있게 됩니다.";
constexpr char const* kGradeLayouts[] = {"_leaguegrade.xml", "_leaguegradeuppopup.xml", "_leaguegradedownpopup.xml"};

class leaguegrade_Popups : public TGrabSuite<kTeamShotsVariable> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        // The region looks layouts up by folder path, while the samples are read by bare name:
        // _leaguegrade.xml is stored as xml/_leaguegrade.xml.
        for (char const* name : kGradeLayouts)
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        AddSamplePictures(files);
        folder = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        // A failure here skips the test body, but TearDown still runs, so it has to cope with a
        // half-finished SetUp.
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&connection);
    }
    void TearDown() override
    {
        // An empty source sends CurrentLeagueGrade back to the league context; otherwise the last
        // test's lambda would answer later tests too.
        SetLeagueGradeSource({});
        // The connection is a member and dies with the fixture, so the global pointer to it is
        // cleared first.
        SetClientConnectionForTesting(nullptr);
        // The panes go while the region that supplied their layouts still exists.
        DeletePaneSingletons();
        folder.reset();
    }
    // The popup opened as the callers open it, and found under the root.
    template <class P>
    P* Open(int grade)
    {
        // Set before the popup opens, because the body reads the grade in its initial update. The
        // lambda holds a copy of the grade, so it stays valid after Open returns.
        SetLeagueGradeSource([grade] { return grade; });
        const bool shown = P::kBody == kGradeUpBody ? ShowLeagueGradeUpPopup() : ShowLeagueGradeDownPopup();
        EXPECT_TRUE(shown);
        // The show functions return only a bool, so the pane has to be searched for from the root.
        P* p = FindTopmost<P>(pm->GetRoot(), true);
        EXPECT_NE(p, nullptr);
        // An ASSERT can't be used in a function that returns a value, so a missing popup comes
        // back as null and the callers must check for it.
        if (p)
            EXPECT_NE(p->Body(), nullptr);
        return p;
    }
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        // The question mark stands for a missing child or one that is no text control, so a
        // comparison fails with a readable value.
        return t ? t->GetText() : u"?";
    }
    static std::uint32_t Colour(CPane* pane, int child)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child));
        return t ? t->m_fontColor : 0;
    }
    static int X(CPane* pane, int child)
    {
        int x = 0, y = 0;
        pane->GetChildByIndex(child)->GetPosition(x, y);
        return x;
    }
    // The raise marker's place in the layout, from which both are placed.
    int LayoutMarkerX()
    {
        // At grade 0 the raise marker is moved by 76 * 0 pixels, so after the initial update it
        // still stands at its layout place.
        ZRef<CLeagueGradeUpPopup> probe = new CLeagueGradeUpPopup();
        SetLeagueGradeSource([] { return 0; });
        EXPECT_EQ(LoadLayout(probe, probe->LayoutPath(), pm->GetRoot(), 6, -1, 0), 1);
        probe->InitialUpdateAll();
        const int x = X(probe->Body(), kGradeRaiseMarker);
        // Closed before returning, so that a later search for the topmost raise popup can't find
        // the probe.
        probe->Close();
        return x;
    }
    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
    CRecordingConnection connection;
};

} // namespace

TEST_F(leaguegrade_Popups, RaiseAtGradeOneMarksGradeTwoAndSendsRaise)
{
    // Measured before Open, since the probe leaves the grade source at 0 and Open then sets the
    // grade under test.
    const int x0 = LayoutMarkerX();
    CLeagueGradeUpPopup* p = Open<CLeagueGradeUpPopup>(1);
    ASSERT_TRUE(p && p->Body());
    CLeagueGrade* body = p->Body();
    EXPECT_EQ(Text(body, kGradeExplain), std::u16string(kGradeRaiseExplain) + kPlainTail);
    EXPECT_EQ(Text(body, kGradeQuestion), kGradeRaiseQuestion);
    EXPECT_TRUE(body->GetChildByIndex(kGradeRaiseMarker)->IsVisible());
    EXPECT_FALSE(body->GetChildByIndex(kGradeLowerMarker)->IsVisible());
    EXPECT_EQ(X(body, kGradeRaiseMarker), x0 + 76);
    // Child 5 is the label of grade 2: grade 1 + first label 3 + 1.
    EXPECT_EQ(body->TargetLabel(), 5);
    EXPECT_EQ(Colour(body, 5), 0xffdd2217u);
    EXPECT_NE(Colour(body, 4), 0xffdd2217u);
    GrabRoot("leaguegrade_up.png");
    ZRef<CPaneID> confirm = CPaneID::Make({kGradeConfirm});
    EXPECT_EQ(body->OnChildBtnClicked(confirm.get(), 0), 1);
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, 110);
    // The answer byte (1, raise) comes first, then the direction byte (1 for the raise popup).
    EXPECT_EQ(connection.sent[0].fields, (std::vector<std::uint8_t> {1, 1}));
    EXPECT_EQ(FindTopmost<CLeagueGradeUpPopup>(pm->GetRoot(), true), nullptr) << "closed";
}

TEST_F(leaguegrade_Popups, LowerAtGradeTwoMarksGradeOneAndSendsLower)
{
    const int x0 = LayoutMarkerX();
    CLeagueGradeDownPopup* p = Open<CLeagueGradeDownPopup>(2);
    ASSERT_TRUE(p && p->Body());
    CLeagueGrade* body = p->Body();
    EXPECT_EQ(Text(body, kGradeExplain), std::u16string(kGradeLowerExplain) + kPlainTail);
    EXPECT_EQ(Text(body, kGradeQuestion), kGradeLowerQuestion);
    EXPECT_FALSE(body->GetChildByIndex(kGradeRaiseMarker)->IsVisible());
    EXPECT_TRUE(body->GetChildByIndex(kGradeLowerMarker)->IsVisible());
    // The lower marker goes one step below the current grade: 76 * 2 - 76 = 76 from the raise
    // marker's layout place.
    EXPECT_EQ(X(body, kGradeLowerMarker), x0 + 76);
    EXPECT_EQ(body->TargetLabel(), 4);
    EXPECT_EQ(Colour(body, 4), 0xffdd2217u);
    GrabRoot("leaguegrade_down.png");
    ZRef<CPaneID> confirm = CPaneID::Make({kGradeConfirm});
    EXPECT_EQ(body->OnChildBtnClicked(confirm.get(), 0), 1);
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, 110);
    // Answer 3 is lower, and the direction byte is 0 in the lower popup.
    EXPECT_EQ(connection.sent[0].fields, (std::vector<std::uint8_t> {3, 0}));
    EXPECT_EQ(FindTopmost<CLeagueGradeDownPopup>(pm->GetRoot(), true), nullptr) << "closed";
}

TEST_F(leaguegrade_Popups, EdgeGradesColourNoLabel)
{
    // Raising from the top grade and lowering from the bottom one have no
    // target label; the markers still move by the grade.
    const int x0 = LayoutMarkerX();
    CLeagueGradeUpPopup* up = Open<CLeagueGradeUpPopup>(3);
    ASSERT_TRUE(up && up->Body());
    // Grade 3 gives 3 + 3 + 1 = 7, which is the raise marker's index and no longer a label.
    EXPECT_EQ(up->Body()->TargetLabel(), -1);
    EXPECT_EQ(X(up->Body(), kGradeRaiseMarker), x0 + 3 * 76);
    for (int c = kGradeFirstLabel; c < kGradeFirstLabel + 4; ++c)
        EXPECT_NE(Colour(up->Body(), c), 0xffdd2217u) << c;
    up->Close();
    CLeagueGradeDownPopup* down = Open<CLeagueGradeDownPopup>(0);
    ASSERT_TRUE(down && down->Body());
    // Grade 0 gives 0 + 3 - 1 = 2, just before the first label at 3.
    EXPECT_EQ(down->Body()->TargetLabel(), -1);
    EXPECT_EQ(X(down->Body(), kGradeLowerMarker), x0 - 76);
    down->Close();
}

TEST_F(leaguegrade_Popups, CancelKeepsTheGradeAndTheCloseButtonSendsNothing)
{
    ZRef<CPaneID> cancel = CPaneID::Make({kGradeCancel});
    for (bool raise : {true, false}) {
        // Both rounds share one connection, so the first round's answer must go before the count
        // of 1 is checked again.
        connection.sent.clear();
        CPane* popup = nullptr;
        CLeagueGrade* body = nullptr;
        if (raise) {
            auto* p = Open<CLeagueGradeUpPopup>(1);
            popup = p, body = p ? p->Body() : nullptr;
        } else {
            auto* p = Open<CLeagueGradeDownPopup>(1);
            popup = p, body = p ? p->Body() : nullptr;
        }
        ASSERT_TRUE(popup && body);
        EXPECT_EQ(body->OnChildBtnClicked(cancel.get(), 0), 1);
        ASSERT_EQ(connection.sent.size(), 1u) << raise;
        EXPECT_EQ(connection.sent[0].id, 110);
        // Keeping the grade sends one byte with no direction byte after it, the same from either
        // popup.
        EXPECT_EQ(connection.sent[0].fields, (std::vector<std::uint8_t> {2})) << raise;
        EXPECT_EQ(body->GetLastSentMessage(), 110);
        EXPECT_EQ(popup->GetParent(), nullptr) << "closed";
    }
    // Another click is not the body's.
    connection.sent.clear();
    CLeagueGradeDownPopup* p = Open<CLeagueGradeDownPopup>(1);
    ASSERT_TRUE(p && p->Body());
    ZRef<CPaneID> label = CPaneID::Make({kGradeFirstLabel});
    // A grade label is neither confirm nor cancel, so the click falls through to the base class
    // and nothing is sent.
    EXPECT_EQ(p->Body()->OnChildBtnClicked(label.get(), 0), 0);
    ZRef<CPaneID> close = CPaneID::Make({kCloseButtonIndex});
    // The close button belongs to the popup, not the body, so this click goes to the popup's
    // handler and sends no answer.
    p->OnChildBtnClicked(close.get(), 0);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(FindTopmost<CLeagueGradeDownPopup>(pm->GetRoot(), true), nullptr) << "closed";
}
