// The special-match reward choice: message 172 as the test server writes
// it opens the candidate popup on the sample layout; its confirm button
// answers with message 126, read back by the test server over loopback.
#include "client/handlers/rewardmessages.h"
#include "client/ui/common/winrewardchoice.h"

#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/nettest_util.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/handlertest_util.h"
#include "client/ui/common/selectcandidatepopup.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/testserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

using namespace std::chrono_literals;

namespace {

using SpecialMatchPopup = CSelectCandidatePopupSpecialMatch;

// The panes' clock, which stands still except in Click(). It is a global because the clock
// callback captures nothing, and it runs on from one test to the next.
int g_clock = 1000;

// Runs the whole round trip: Deliver() hands a server-built message to the handler, Popup() finds
// what it opened, Click() works the popup through window messages, and ChoicesAtServer() reads the
// answer from a real loopback connection.
class WinRewardChoice : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        for (const char* f : {"_selectcandidatespecialmatch.xml", "_selectcandidatelist.xml", "_selectcandidaterow.xml"})
        {
            // The sample layouts are laid over the common dialog files before the region is made
            // from them. An empty string means a layout could not be supplied, and setup stops
            // there.
            files[std::string("xml/") + f] = SampleLayoutWithTestImages(f);
            ASSERT_NE(files[std::string("xml/") + f], "") << f;
        }
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_clock); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetHeadlessBoxAnswering(true);
        // Message boxes are answered with OK at once and their texts kept in boxes, so a test can
        // check what the player was told.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });

        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Team 20 has a plain name; team 21 has an ampersand and a tag in its name, to show that
        // markup in a name is displayed and not applied.
        OBTeam beaten;
        beaten.name = ZXStringW(u"서울 FC");
        data->m_teams.SetAt(20, beaten);
        OBTeam marked;
        marked.name = ZXStringW(u"Hove & <b>Co</b>");
        data->m_teams.SetAt(21, marked);

        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
        ASSERT_TRUE(server.WaitForClient(10s));
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it is removed before the fixture goes. The panes
        // are deleted while the static data and the text region still exist.
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        DeletePaneSingletons();
        data.reset();
        region.reset();
        socket.Close();
        server.Stop();
    }

    // The message as the test server writes it, through the handler.
    void Deliver(const ob2test::OutMessage& m)
    {
        // The buffer is declared here so that it lives until the handler has finished reading the
        // packet.
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, kWinRewardChoiceMessage, wire);
        EXPECT_EQ(OnWinRewardChoice(in), 0);
    }
    // The first special-match popup among the root's children, or null when none is open; the walk
    // ends at the first index without a child.
    SpecialMatchPopup* Popup()
    {
        CPane* root = pm->GetRoot();
        for (int i = 0; CPane* child = root->GetNthChild(i); ++i)
            if (auto* p = dynamic_cast<SpecialMatchPopup*>(child))
                return p;
        return nullptr;
    }
    std::u16string Text(SpecialMatchPopup* p, int child) { return p->GetChild<CTxtCtrl>(child)->GetText(); }
    void Click(CPane* pane)
    {
        // The press lands three pixels inside the pane's top left corner. A move comes first, as
        // with a real mouse, and the clock then jumps by 1000 so that two clicks never carry the
        // same time.
        const PANERECT r = pane->GetRectOnRoot();
        const int x = r.left + 3, y = r.top + 3;
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        g_clock += 1000;
    }
    // The choices that reached the server, once a message sent behind them
    // has arrived (so a missing one is seen). Each call sends a sentinel of
    // its own: an earlier one must not stand for it.
    std::vector<ob2test::CandidateChoice> ChoicesAtServer()
    {
        const std::uint16_t sentinel = nextSentinel++;
        socket.SendMessage(sentinel, nullptr, 0);
        // One connection delivers in order, so once the sentinel is in, any choice sent before it
        // is in too. On a timeout the empty result comes with a recorded failure, so a test
        // expecting no choices cannot pass by it.
        if (!server.WaitForMessage(sentinel, 10s)) {
            ADD_FAILURE() << "the server did not see the sentinel";
            return {};
        }
        std::vector<ob2test::CandidateChoice> out;
        for (const ob2test::InMessage& m : server.Received())
            if (m.id == kCandidateChoiceMessage) {
                auto c = ob2test::ReadCandidateChoice(m.fields);
                EXPECT_TRUE(c) << "a malformed choice";
                // A malformed choice fails the test and is left out of the result.
                if (c)
                    out.push_back(*c);
            }
        return out;
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    std::vector<std::u16string> boxes;
    std::uint16_t nextSentinel = 500;
    ob2test::TestServer server;
    // Declared before the socket, which keeps its address: members are destroyed in reverse order,
    // so the host outlasts the socket.
    nettest::FakeHost host;
    CClientSocket socket {&host, nettest::FastSettings()};
};

// Item code and amount of each candidate; the popup must show them in this order, as the answer
// names a row by its index.
const std::vector<ob2test::RewardCandidate> kThree = {{550101, 2}, {700100, 1}, {700200, 5}};

} // namespace

// Only kind 2 with a nonzero team opens the popup. The rejected cases change one of the two values
// each and keep the candidates, so nothing else can explain the missing popup.
TEST_F(WinRewardChoice, KindTwoWithATeamOpensThePopup)
{
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::uint32_t team;
        bool opens;
    } const cases[] = {
        {"the special-match offer", 2, 20, true},
        {"no team: no offer", 2, 0, false},
        {"the level-up kind is not this popup's", 0, 20, false},
        {"another kind", 3, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver(ob2test::MakeWinRewardChoice(c.kind, c.team, kThree));
        SpecialMatchPopup* p = Popup();
        ASSERT_EQ(p != nullptr, c.opens);
        if (!p)
            continue;
        EXPECT_EQ(p->Kind(), 2);
        // The header's font tag is gone from the control's text, while the name and the words
        // around it remain.
        EXPECT_EQ(Text(p, kCandidateTitle), u"서울 FC 팀을 상대로 승리하셨습니다.");
        EXPECT_EQ(Text(p, kCandidateFirstText), kChooseRewardText);
        EXPECT_EQ(Text(p, kCandidateSecondText), kRewardHintText);
        ASSERT_EQ(p->Candidates().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(p->Candidates()[i].id, kThree[i].itemCode);
            EXPECT_EQ(p->Candidates()[i].value, kThree[i].amount);
        }
        // Closed before the next case, which would otherwise find this popup and take it for its
        // own.
        p->Close();
    }
}

TEST_F(WinRewardChoice, ATeamNameIsShownAsWritten)
{
    // The name passes through EscapeMarkupText() on its way into the header; unescaped, its <b>
    // would be read as a tag and be missing from the title.
    Deliver(ob2test::MakeWinRewardChoice(2, 21, kThree));
    SpecialMatchPopup* p = Popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text(p, kCandidateTitle), u"Hove & <b>Co</b> 팀을 상대로 승리하셨습니다.");
}

TEST_F(WinRewardChoice, AShortMessageIsRefused)
{
    ob2test::OutMessage m = ob2test::MakeWinRewardChoice(2, 20, {});
    m.payload.resize(m.payload.size() - 3); // the team id cut
    // The read has to run short before a popup is built, so none may be left on the root.
    ExpectShortRead([&] { Deliver(m); });
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(WinRewardChoice, ConfirmSendsTheChosenRowOrAsksForOne)
{
    Deliver(ob2test::MakeWinRewardChoice(2, 20, kThree));
    SpecialMatchPopup* p = Popup();
    ASSERT_NE(p, nullptr);
    CPane* confirm = p->GetChildByIndex(kCandidateConfirm);
    ASSERT_NE(confirm, nullptr);

    // Nothing chosen: the request, the popup stays, nothing is sent.
    Click(confirm);
    EXPECT_EQ(boxes, std::vector<std::u16string> {kChooseCandidateFirst});
    EXPECT_EQ(Popup(), p);
    EXPECT_TRUE(ChoicesAtServer().empty());

    // The second row's button chooses it; confirm answers with its index.
    CPane* list = p->GetChildByIndex(kCandidateList);
    ASSERT_NE(list, nullptr);
    CPane* row = list->GetChildByIndex(1);
    ASSERT_NE(row, nullptr);
    // Row 1 is the second candidate, counted from zero, which is why the server must see index 1.
    Click(row->GetChildByIndex(0));
    Click(confirm);
    EXPECT_EQ(Popup(), nullptr) << "the popup closes";
    const auto choices = ChoicesAtServer();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].kind, 2);
    EXPECT_EQ(choices[0].index, 1u);
    // Still the one box from the first click: confirming with a row chosen asks nothing more.
    EXPECT_EQ(boxes.size(), 1u);
}
