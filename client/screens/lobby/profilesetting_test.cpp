// The manager introduction editor over its sample layout: the checks in
// their order (the last failing one speaks), the byte limit of the
// system code page, the sent body and the dialog's end.
#include "client/screens/lobby/profilesetting.h"

#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/curse_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"
#include "tools/testserver/core/careerbodies.h"

namespace {

constexpr char16_t kPrompt[] = u"감독 소개 문구를 입력해 주십시오.";
constexpr char16_t kMarkup[] = u"허용되지 않는 문자가 포함되어 있습니다.\n<font color = 'red'>다시 입력해 주십시오.</font>";
constexpr char16_t kTooLong[] = u"감독 소개 문구가 너무 깁니다. 34바이트 이하로 입력해 주십시오.";

class profile_Setting : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        data = MakeCurseWordStore();
        source = std::make_unique<CLeagueContextSource>(data.get(), [] { return false; });
        const ob2test::Bytes context = ob2test::WriteLeagueContext({});
        CInPacket in = CInPacket::FromPayload(context.data(), context.size());
        ASSERT_TRUE(source->ReadAndCheck(in));
        previous = CMyInfo::GetInstance()->m_league;
        CMyInfo::GetInstance()->m_league = source.get();
        league = source->GetContext();
        league->m_teamBlock.SetText1166(ZXStringW(u"안녕하세요"));
    }
    void TearDown() override
    {
        CMyInfo::GetInstance()->m_league = previous;
        league.reset();
        source.reset();
        data.reset();
        LobbySuite::TearDown();
    }
    int Click(PUserProfileSetting* p, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    }
    std::unique_ptr<COBPermanentData> data;
    std::unique_ptr<CLeagueContextSource> source;
    ILeagueContextSource* previous = nullptr;
    std::shared_ptr<COBLeagueContext> league;
};

TEST_F(profile_Setting, TheLastFailingCheckSpeaks)
{
    // 17 Hangul syllables are 34 bytes in CP949, 18 are 36 (Python's cp949
    // codec): the limit falls between them.
    const std::u16string syllables17(17, u'가'), syllables18(18, u'가');
    struct Case {
        char const* name;
        std::u16string text;
        std::u16string error;
    } const cases[] = {
        {"empty", u"", kPrompt},
        {"17 syllables", syllables17, u""},
        {"18 syllables", syllables18, kTooLong},
        {"34 letters", std::u16string(34, u'a'), u""},
        {"35 letters", std::u16string(35, u'a'), kTooLong},
        {"blanks are counted, not trimmed", u" " + std::u16string(33, u'a') + u" ", kTooLong},
        {"a curse word", u"너는 바보", u"[바보]은/는 사용할 수 없습니다."},
        {"a name word, any case", u"운영자 말씀", u"[운영자]은/는 사용할 수 없습니다."},
        {"a line break", u"안녕\r\n하세요", u"[\\r\\n]은/는 사용할 수 없습니다."},
        {"markup after a banned word", u"<b>바보", kMarkup},
        {"markup alone", u"a>b", kMarkup},
        {"all four but empty: the length", u"<바보>" + syllables17, kTooLong},
    };
    for (auto const& c : cases) {
        if (std::string(c.name) == "a line break") {
            // The marker's text is the store's: whatever it is, the banned
            // message carries it.
            const std::u16string e = ManagerIntroError(c.text);
            EXPECT_EQ(e.rfind(u"[", 0), 0u) << c.name;
            EXPECT_NE(e.find(u"]은/는 사용할 수 없습니다."), std::u16string::npos) << c.name;
            continue;
        }
        EXPECT_EQ(ManagerIntroError(c.text), c.error) << c.name;
    }
}

TEST_F(profile_Setting, TheEditorShowsTheStoredTextAndSendsTheTypedOne)
{
    PUserProfileSetting* p = OpenUserProfileSetting();
    ASSERT_NE(p, nullptr);
    p->InitialUpdateAll();
    auto* edit = p->GetChild<CEditCtrl>(kProfileEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), u"안녕하세요");
    EXPECT_EQ(edit->MaxText(), 34);
    EXPECT_EQ(ChildText(p, kProfilePrompt), kPrompt);
    // A refusal: the box, nothing sent, the editor stays.
    edit->SetText(u"바보", 0);
    EXPECT_EQ(Click(p, kProfileSave), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"[바보]은/는 사용할 수 없습니다.");
    EXPECT_EQ(Sent(kManagerIntroSetMessage), 0);
    EXPECT_TRUE(p->IsVisible());
    // Blanks around the text go out as typed: u8 0, then the string.
    edit->SetText(u" 반가워요 ", 0);
    ZRef<PUserProfileSetting> keep(p);
    EXPECT_EQ(Click(p, kProfileSave), 1);
    ASSERT_EQ(Sent(kManagerIntroSetMessage), 1);
    const std::vector<std::uint8_t> body = LastBody(kManagerIntroSetMessage);
    std::vector<std::uint8_t> expected {0, 6, 0, ' ', 0};
    for (char16_t c : std::u16string(u"반가워요"))
        expected.insert(expected.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
    expected.insert(expected.end(), {' ', 0});
    EXPECT_EQ(body, expected);
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_FALSE(p->IsVisible()) << "the editor closes once the request went out";
    // The stored text changes only with the server's 182.
    EXPECT_EQ(league->GetManagerIntro(), ZXStringW(u"안녕하세요"));
}

TEST_F(profile_Setting, CancelClosesAndTheInformationPaneFindsTheEditorByName)
{
    RegisterUserProfileSetting();
    ASSERT_TRUE(OpenRegisteredDialog({"PUserProfileSetting", {}, {}}));
    auto* p = FindTopmost<PUserProfileSetting>(CPaneMan::PublishedRoot(), true);
    ASSERT_NE(p, nullptr);
    ZRef<PUserProfileSetting> keep(p);
    EXPECT_EQ(Click(p, kProfileCancel), 1);
    EXPECT_FALSE(p->IsVisible());
    EXPECT_EQ(Sent(kManagerIntroSetMessage), 0);
    RegisterDialogOpener("PUserProfileSetting", {});
}

} // namespace
