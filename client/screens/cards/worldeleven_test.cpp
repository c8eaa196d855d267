// The world-eleven question card's popup on its sample layout: the server's
// list in its own order nine a page, the open check (29, 31 and a repeated
// player refused with codes 3, 2 and 4), an add refused by the server, and
// the item use 89 {7, 480800, 1} (against Python's struct) when exactly 30
// distinct players are listed.
#include "client/screens/cards/worldeleven.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/questioncard.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/capture.h"
#include "tools/testserver/cards/questioncards.h"

#include <gtest/gtest.h>

namespace {

// Drives the popup through its own packet and click handlers, with a recorder in place of the
// connection and a responder answering message boxes. The fixture sets up layout, panes and player
// data, then creates the popup; the test delivers lists built as server answers, presses confirm,
// and compares box texts and recorded messages. Refused lists go first, so the recording must
// still hold no item use when the list of 30 is finally confirmed. This helper supplies runs of
// consecutive player ids.
std::vector<std::uint32_t> Range(std::uint32_t first, int n)
{
    std::vector<std::uint32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(first + static_cast<std::uint32_t>(i));
    return v;
}

class cards_WorldEleven : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // Ids 51500 to 51531 cover the longest list used (31 players, up to 51530) and the later
        // add of 51530.
        for (std::uint32_t id : Range(51500, 32)) {
            OBPlayer p;
            p.lastName = ZXStringW(u"김");
            p.playerClass = id == 51531 ? 3 : 0;
            data->m_players.SetAt(static_cast<std::int32_t>(id), p);
        }
        // The recorder goes in before the popup is created, because creation already sends the
        // list request that the test expects as sent[0].
        SetClientConnectionForTesting(&sent);
        SetHeadlessBoxAnswering(true);
        // Answers each box with OK and keeps its text, so a refusal can be compared by its wording
        // and no box waits for a user.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        popup = new POrbaWorld11Card();
        ASSERT_EQ(popup->Create(), 1);
        ASSERT_NE(popup->Chosen(), nullptr);
    }
    void TearDown() override
    {
        // The responder captures this and the connection points at a member, so both globals are
        // cleared before the fixture goes away. The popup reference is dropped before the player
        // data and the pane singletons.
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(false);
        SetClientConnectionForTesting(nullptr);
        popup = nullptr;
        data.reset();
        DeletePaneSingletons();
        region.reset();
    }
    int Deliver(ob2test::OutMessage const& m)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(p);
        // The payload starts with the u16 message id. Reading it here leaves the reader at the
        // body, which is where OnPacket expects it.
        const int type = in.ReadU16();
        return popup->Chosen()->OnPacket(type, in);
    }
    void Confirm() { ConfirmResult(); }
    int ConfirmResult()
    {
        ZRef<CPaneID> id = CPaneID::Make({kChosenConfirm});
        return popup->Chosen()->OnChildBtnClicked(id.get(), 0);
    }
    int Uses() const
    {
        // Counts over the whole recording, not since the last call, so a use sent by any earlier
        // step would still show up.
        int n = 0;
        for (auto const& s : sent.sent) n += s.id == kUseItemMessage;
        return n;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::unique_ptr<COBPermanentData> data;
    CSentRecorder sent;
    std::vector<std::u16string> boxes;
    ZRef<POrbaWorld11Card> popup;
};

TEST_F(cards_WorldEleven, TheOpenCheckAndTheItemUse)
{
    ASSERT_FALSE(sent.sent.empty());
    EXPECT_EQ(popup->GetChild<CTxtCtrl>(kBlackCardHint)->GetText(),
              u"오른쪽 검색 창에서\n원하는 선수를 선택한\n다음   버튼을 누르세요") << "the help in three lines";
    EXPECT_EQ(sent.sent[0].id, 199);
    EXPECT_EQ(sent.sent[0].fields, (std::vector<std::uint8_t> {2, 2})) << "kind 2 asks for its list";
    struct Case {
        char const* name;
        std::vector<std::uint32_t> ids;
        int code;
    } const cases[] = {
        {"29 players", Range(51500, 29), 3},
        {"31 players", Range(51500, 31), 2},
        {"a player twice", [] {
             // 29 distinct ids plus the first one again make 30 entries, so the count is right and
             // only the repetition can cause the refusal.
             std::vector<std::uint32_t> v = Range(51500, 29);
             v.push_back(51500);
             return v;
         }(), 4},
    };
    for (Case const& c : cases) {
        // Emptied for each case, so the comparison with a one-element vector proves that exactly
        // one box came up.
        boxes.clear();
        // Each answer has to replace the list before it; if lists piled up, the 30/30 further down
        // could not hold.
        ASSERT_EQ(Deliver(ob2test::ChosenListAnswer(2, 3, c.ids)), 1) << c.name;
        EXPECT_EQ(ConfirmResult(), 1) << c.name << ": a refused open is handled";
        EXPECT_EQ(boxes, std::vector<std::u16string> {GetQuestionCardResultText(c.code, 30)}) << c.name;
        EXPECT_EQ(Uses(), 0) << c.name;
    }
    // The server's own order, nine a page: the tenth player starts page 2
    // and holds place 10.
    ASSERT_EQ(Deliver(ob2test::ChosenListAnswer(2, 3, Range(51500, 30))), 1);
    EXPECT_EQ(popup->Chosen()->GetChild<CTxtCtrl>(kChosenCount)->GetText(), u"30/30");
    PBlackcardLeftList* list = popup->Chosen()->List();
    ASSERT_EQ(list->Rows(), 9);
    // Index 9 is the first entry past the nine of page 1: 51500 + 9 = 51509, with places counted
    // from 1.
    EXPECT_EQ(list->Items()[9]->playerId, 51509);
    EXPECT_EQ(list->Items()[9]->rowNumber, 10);
    // An add the server refuses (result 2) adds nothing.
    boxes.clear();
    // Player 51530 lies just past the listed 51500 to 51529, so the unchanged size of 30 shows
    // that the refused add was not inserted.
    ASSERT_EQ(Deliver(ob2test::ChosenEditAnswer(2, 0, 51530, 2)), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {GetQuestionCardResultText(2, 30)});
    EXPECT_EQ(popup->Chosen()->Listed().size(), 30u);
    int status = -1;
    // The '<' means little-endian without padding: 1 + 4 + 4 = 9 bytes, printed as 18 hex digits
    // and a newline.
    const std::string out = CommandOutput("python3 -c \"import struct; print(struct.pack('<BII', 7, 480800, 1).hex())\"", &status);
    EXPECT_EQ(ConfirmResult(), 0) << "an open that went out is not handled";
    ASSERT_EQ(Uses(), 1);
    EXPECT_EQ(sent.sent.back().fields, OrbaWorld11UseBody());
    // Where python3 cannot be run, only this outside comparison is skipped; the sent bytes were
    // already checked against OrbaWorld11UseBody.
    if (status == 0) {
        std::string hex;
        for (std::uint8_t b : OrbaWorld11UseBody()) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        EXPECT_EQ(hex + "\n", out);
    }
}

} // namespace
