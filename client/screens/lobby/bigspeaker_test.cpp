// The shout item over its sample layouts: the trimmed line and the
// refusals in their order, the prompt left unchanged, 143's body, the
// server's results 0, 1 and 2 (106), and the lobby panel's bars and hide
// deadline on the fake clock.
#include "client/screens/lobby/bigspeaker.h"

#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/curse_test_support.h"
#include "client/handlers/noticemessages.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainpane.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/editctrl.h"

namespace {

constexpr char16_t kPrompt[] = u"이 곳에 보낼 메시지를 입력하세요 (최대 30글자)";
constexpr char16_t kEmpty[] = u"메시지를 입력해주세요.";
constexpr char16_t kMarkup[] = u"사용할 수 없는 문자가 포함되어 있습니다.";

class bigspeaker_Item : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = MakeCurseWordStore();
        ASSERT_NE(main->Init(), nullptr);
        RegisterBigSpeakerScreens();
    }
    void TearDown() override
    {
        SetNoticeMessageUi(nullptr);
        RegisterDialogOpener("PBigSpeaker", {});
        data.reset();
        LobbySuite::TearDown();
    }
    static void Result(std::uint8_t result, std::u16string const& name = u"", std::u16string const& text = u"")
    {
        CSendPacket p(kBigSpeakerMessage);
        p.WriteU8(result);
        if (result == 2) {
            PutString(p, name);
            PutString(p, text);
        }
        CInPacket in = Incoming(p);
        OnBigSpeaker(in);
    }
    static PBigSpeaker* Dialog() { return FindTopmost<PBigSpeaker>(CPaneMan::PublishedRoot(), true); }
    static int Click(CPane* p, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    }
    static std::vector<std::uint8_t> StringBody(std::u16string const& s)
    {
        std::vector<std::uint8_t> b {static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(s.size() >> 8)};
        for (char16_t c : s)
            b.insert(b.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
        return b;
    }
    std::unique_ptr<COBPermanentData> data;
};

TEST_F(bigspeaker_Item, TheLineIsTrimmedAndRefusedInOrder)
{
    struct Case {
        char const* name;
        std::u16string typed, line, refusal;
    } const cases[] = {
        {"blanks around", u" \t안녕하세요\r\n ", u"안녕하세요", u""},
        {"blanks inside stay", u"a  b", u"a  b", u""},
        {"blanks only", u"  \t\r\n", u"", kEmpty},
        {"a tag", u"<b>hi</b>", u"<b>hi</b>", kMarkup},
        {"a lone bracket", u"3 > 2", u"3 > 2", kMarkup},
        {"a banned word", u"너는 바보", u"너는 바보", u"[바보]은/는 사용할 수 없습니다."},
        {"banned word and markup: the word", u"<바보>", u"<바보>", u"[바보]은/는 사용할 수 없습니다."},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(TrimmedShoutLine(c.typed), c.line) << c.name;
        EXPECT_EQ(ShoutRefusal(TrimmedShoutLine(c.typed)), c.refusal) << c.name;
    }
}

TEST_F(bigspeaker_Item, TheDialogSendsTheTrimmedLineAndStaysOpenOnAFullQueue)
{
    bool ran = false;
    loop.Then([&] {
        PBigSpeaker* d = Dialog();
        ASSERT_NE(d, nullptr);
        auto* edit = d->GetChild<CEditCtrl>(kBigSpeakerEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetText(), kPrompt);
        EXPECT_TRUE(edit->HasSelection()) << "the prompt starts selected";
        // The prompt left as it was is no line.
        EXPECT_EQ(Click(d, kBigSpeakerSend), 1);
        EXPECT_EQ(Sent(kBigSpeakerSendMessage), 0);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], kEmpty);
        // A refusal resets the line to the prompt.
        edit->SetText(u"a<b", 0);
        Click(d, kBigSpeakerSend);
        EXPECT_EQ(host.boxes.back(), kMarkup);
        EXPECT_EQ(edit->GetText(), kPrompt);
        edit->SetText(u"  골 넣자  ", 0);
        Click(d, kBigSpeakerSend);
        ASSERT_EQ(Sent(kBigSpeakerSendMessage), 1);
        EXPECT_EQ(LastBody(kBigSpeakerSendMessage), StringBody(u"골 넣자"));
        // Result 0: the result dialog over the open shout dialog, which stays.
        loop.Then([&] {
            auto* r = FindTopmost<PBigSpeakerResult>(CPaneMan::PublishedRoot(), true);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(ChildText(r, kBigSpeakerResultText),
                      u"현재 예약된 메시지가 많아 일시적으로 아이템을 사용하실 수 없습니다. 잠시 후 다시 시도해 주세요.");
            Click(r, kBigSpeakerResultClose);
        });
        Result(0);
        EXPECT_EQ(Dialog(), d) << "the shout dialog stays open on a full queue";
        EXPECT_EQ(edit->GetText(), u"  골 넣자  ");
        // Result 1: the result dialog, then the shout dialog closes.
        loop.Then([&] {
            auto* r = FindTopmost<PBigSpeakerResult>(CPaneMan::PublishedRoot(), true);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(ChildText(r, kBigSpeakerResultText),
                      u"메시지가 성공적으로 등록되었습니다. 최대 10분 이내에 입력하신 메시지가 방송됩니다.");
            EXPECT_NE(Dialog(), nullptr) << "closed only after the result";
            Click(r, kBigSpeakerResultClose);
        });
        Result(1);
        ran = true;
    });
    ASSERT_TRUE(OpenRegisteredDialog({"PBigSpeaker", {}, {}}));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Dialog(), nullptr) << "queued: the shout dialog closed";
}

TEST_F(bigspeaker_Item, BroadcastsTakeBarsOneToFourInTurnAndThePanelHidesAfterItsDeadline)
{
    auto* panel = main->GetChild<PBigSpeakerMsg>(kMainShout);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->GetChildByIndex(kBigSpeakerMsgBackground)->IsVisible());
    host.ms = 50000;
    Result(2, u"<김감독>", u"0123456789");
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(panel->GetChildByIndex(kBigSpeakerMsgBackground)->IsVisible());
    auto* bar1 = panel->GetChild<CAnnouncementBar>(1);
    ASSERT_NE(bar1, nullptr);
    ASSERT_EQ(bar1->Notices().size(), 1u);
    // The sender's name escaped: shown literally.
    EXPECT_EQ(bar1->Notices().front().text.find(u"<김감독>"), std::u16string::npos);
    const std::u16string line = FormatBigSpeakerLine(u"<김감독>", u"0123456789");
    EXPECT_EQ(panel->HideDeadline(), 50000u + (line.size() + 20) * 200);
    for (int i = 0; i < 4; ++i)
        Result(2, u"김감독", u"x");
    std::vector<std::size_t> counts;
    for (int bar = 1; bar <= 5; ++bar)
        counts.push_back(panel->GetChild<CAnnouncementBar>(bar)->Notices().size());
    EXPECT_EQ(counts, (std::vector<std::size_t> {2, 1, 1, 1, 0})) << "bars 1, 2, 3, 4, then 1; 5 unused";
    // Result values other than 0, 1 and 2 do nothing.
    Result(3);
    EXPECT_EQ(host.boxes.size(), 0u);
    // The check before the deadline keeps the panel; the first after it
    // fades it out.
    const std::uint32_t deadline = panel->HideDeadline();
    host.ms = deadline;
    panel->OnTimer(kBigSpeakerHideTimer, 0);
    EXPECT_TRUE(panel->IsShown());
    host.ms = deadline + 1;
    panel->OnTimer(kBigSpeakerHideTimer, 0);
    EXPECT_FALSE(panel->IsShown());
}

} // namespace
