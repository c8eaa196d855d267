// The own club's information tab on its sample layouts: the notice board
// (who may edit, the refusals in their order, an unchanged text that sends
// nothing, the 84-byte scroll rule checked against Python's cp949 codec, a
// notice with markup shown literally) and the honours board (the league
// texts' colours per skin, one skin panel at a time, messages about other
// clubs).
#include "client/screens/club/clubinfo.h"

#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby_test_support.h"
#include "client/screens/lobby/curse_test_support.h"
#include "client/ui/controls/annbar.h"

#include <climits>

namespace {

class club_Info : public club_Lobby {
protected:
    void SetUp() override
    {
        club_Lobby::SetUp();
        curses = MakeCurseWordStore();
    }
    void TearDown() override
    {
        curses.reset();
        club_Lobby::TearDown();
    }
    PClubMyClubClubInfo* OpenInfo(std::uint32_t grade)
    {
        JoinClub(grade);
        model.GetMyClub()->notice = u"이번 주 토요일 정기전";
        model.GetMyClub()->mark[3] = 2;  // the skin
        Open();
        auto* myClub = lobby->GetChild<PClubMyClub>(kLobbyMyClub);
        return myClub ? myClub->GetChild<PClubMyClubClubInfo>(kMyClubInfoTab) : nullptr;
    }
    static PClubNotice* Notice(PClubMyClubClubInfo* info) { return info->GetChild<PClubNotice>(kInfoNotice); }
    static CEditCtrl* Editor(PClubNotice* n) { return n->GetChild<CEditCtrl>(kNoticeEditor); }
    static bool Shown(CPane* parent, int child) { return parent->GetChildByIndex(child)->IsVisible(); }
    std::unique_ptr<COBPermanentData> curses;
};

std::u16string Repeat(const std::u16string& s, int n)
{
    std::u16string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST_F(club_Info, OnlyTheMasterAndViceMasterEditTheNotice)
{
    for (std::uint32_t grade : {3u, 4u}) {
        PClubMyClubClubInfo* info = OpenInfo(grade);
        ASSERT_NE(info, nullptr);
        PClubNotice* notice = Notice(info);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->Text(), u"이번 주 토요일 정기전");
        EXPECT_FALSE(Shown(notice, kNoticeEdit)) << grade;
        notice->BeginEditing();
        EXPECT_FALSE(notice->Editing()) << grade;
        screen->Close();
        screen = nullptr;
    }
    PClubMyClubClubInfo* info = OpenInfo(2);
    PClubNotice* notice = Notice(info);
    EXPECT_TRUE(Shown(notice, kNoticeEdit));
    notice->BeginEditing();
    ASSERT_TRUE(notice->Editing());
    EXPECT_FALSE(Shown(notice, kNoticeBar));
    EXPECT_TRUE(Shown(notice, kNoticeEditor) && Shown(notice, kNoticeSave));
    EXPECT_EQ(Editor(notice)->GetText(), u"이번 주 토요일 정기전");
    EXPECT_EQ(Editor(notice)->Caret(), 12) << "the caret at the end";
}

TEST_F(club_Info, SavingRefusesWithTheFirstFailureAndSendsOnlyAChange)
{
    PClubNotice* notice = Notice(OpenInfo(1));
    ASSERT_NE(notice, nullptr);
    struct Case {
        std::u16string typed;
        std::u16string refusal;
    } const cases[] = {
        {u" \t\r\n ", u"클럽 소개를 작성해 주세요."},
        {u"우리 바보 <b>", u"[바보] 는 사용할 수 없는 단어입니다."},
        {u"a<b", u"[＜] 는 사용할 수 없는 단어입니다."},
    };
    for (const Case& c : cases) {
        told.clear();
        notice->BeginEditing();
        Editor(notice)->SetText(c.typed, 0);
        notice->Save();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.refusal);
        EXPECT_TRUE(notice->Editing()) << "a refusal keeps the editor";
    }
    EXPECT_EQ(Count(kClubNoticeRequest), 0);
    // The editor never holds more than 92 characters: the length check is
    // for a text put there some other way.
    EXPECT_EQ(ClubInfo::TypedTextRefusal(Repeat(u"가", 93), nullptr, kClubNoticeMaxChars, u"", u"공지사항 글자 수는 %d 글자를 넘길 수 없습니다."),
              u"공지사항 글자 수는 92 글자를 넘길 수 없습니다.");
    EXPECT_EQ(ClubInfo::TypedTextRefusal(Repeat(u"가", 92), nullptr, kClubNoticeMaxChars, u"", u"%d"), u"");

    // The same text, blanks round it: nothing sent, the editor closed.
    Editor(notice)->SetText(u"  이번 주 토요일 정기전\n", 0);
    notice->Save();
    EXPECT_FALSE(notice->Editing());
    EXPECT_EQ(Count(kClubNoticeRequest), 0);

    // Exactly 92 characters pass, sent as the string the server reads.
    notice->BeginEditing();
    const std::u16string full = Repeat(u"공", 92);
    Editor(notice)->SetText(full, 0);
    notice->Save();
    EXPECT_FALSE(notice->Editing());
    ASSERT_EQ(Count(kClubNoticeRequest), 1);
    const std::vector<std::uint8_t> body = Last(kClubNoticeRequest);
    ASSERT_EQ(body.size(), 2u + 2 * 92);
    EXPECT_EQ(body[0] | body[1] << 8, 92);
    EXPECT_EQ(body[2] | body[3] << 8, 0xACF5) << "UTF-16LE";
    EXPECT_EQ(notice->Text(), u"이번 주 토요일 정기전") << "the bar waits for the server's notice";
}

TEST_F(club_Info, TheEditorCutsAtNinetyTwoCharacters)
{
    PClubNotice* notice = Notice(OpenInfo(1));
    notice->BeginEditing();
    CEditCtrl* editor = Editor(notice);
    editor->SetText(Repeat(u"a", 100), 0);
    EXPECT_EQ(editor->GetText(), Repeat(u"a", 92));
}

TEST_F(club_Info, ANoticeOverEightyFourAnsiBytesScrolls)
{
    const std::u16string still = Repeat(u"공", 42), scrolls = Repeat(u"공", 43);
    // Python's own cp949 codec, apart from the iconv the client uses.
    const std::vector<std::string> lengths =
        PythonLines("print(len((\"공\"*42).encode(\"cp949\")))\nprint(len((\"공\"*43).encode(\"cp949\")))");
    if (lengths.size() == 2) {
        EXPECT_EQ(lengths[0], "84");
        EXPECT_EQ(lengths[1], "86");
    }
    EXPECT_EQ(ZXStringW(still.c_str()).MultiByteLength(), 84);
    EXPECT_EQ(ZXStringW(scrolls.c_str()).MultiByteLength(), 86);

    PClubNotice* notice = Notice(OpenInfo(3));
    auto* bar = notice->GetChild<CAnnouncementBar>(kNoticeBar);
    ASSERT_NE(bar, nullptr);
    notice->SetNoticeText(scrolls);
    ASSERT_EQ(bar->Notices().size(), 1u);
    EXPECT_EQ(bar->Notices().front().passes, INT_MAX);
    notice->SetNoticeText(still);
    EXPECT_TRUE(bar->Notices().empty());
    EXPECT_EQ(bar->GetText(), still);

    // Another club's markup is shown as typed.
    notice->SetNoticeText(u"<font color='red'>공지</font>");
    EXPECT_EQ(bar->GetText(), u"<font color='red'>공지</font>") << "the tags are text";
    EXPECT_EQ(notice->Text(), u"<font color='red'>공지</font>");
}

TEST_F(club_Info, TheHonoursBoardShowsOneSkinAndColoursTheMissingLeague)
{
    PClubMyClubClubInfo* info = OpenInfo(3);
    auto* board = info->GetChild<PClubSkin>(kInfoSkin);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->ClubId(), kMyClub);
    for (int k = 0; k < kClubSkins; ++k) {
        EXPECT_EQ(Shown(board, k), k == 2) << k;
        CPane* panel = board->GetChildByIndex(k);
        EXPECT_EQ(Text(panel->GetChildByIndex(1)), u"백전노장");
        EXPECT_EQ(Text(panel->GetChildByIndex(3)), u"클럽리그우승자");
        const std::u16string colour = k == 4 ? u"tangerine" : u"red";
        EXPECT_EQ(ClubInfo::DecoratedLeagueText(u"리그 미개최", k), u"<font color='" + colour + u"'>리그 미개최</font>");
        EXPECT_EQ(Text(panel->GetChildByIndex(kSkinChampion)), u"리그 미개최") << k;
        EXPECT_EQ(Text(panel->GetChildByIndex(kSkinTopScorer)), u"리그 미개최") << k;
    }
    EXPECT_EQ(ClubInfo::DecoratedLeagueText(u"김부장", 4), u"김부장");
    for (int skin : {-1, 7}) {
        board->SetSkin(skin, kMyClub);
        for (int k = 0; k < kClubSkins; ++k)
            EXPECT_FALSE(Shown(board, k)) << skin;
    }

    // A league record of another club than the shown one changes nothing;
    // of the shown club it fills both league texts.
    board->SetSkin(0, 69150);
    CPane* panel = board->GetChildByIndex(0);
    panel->GetChildByIndex(kSkinChampion)->Show(1, 1);
    ClubSetText(panel->GetChildByIndex(kSkinChampion), u"그대로");
    CSendPacket other(kClubLeagueRecordMessage);
    WriteTime(other, Time(2026, 12, 31, 12));
    SClubLeague none;
    for (std::uint32_t v : {69151u, 3u, 0u, 0u})
        other.WriteU32(v);
    for (int i = 0; i < 6; ++i)
        other.WriteU32(0);
    for (int i = 0; i < 3; ++i)
        WriteTime(other, Time(2026, 12, 1));
    other.WriteU32(0);
    other.WriteU32(0);
    CInPacket in(other);
    in.ReadU16();
    board->OnPacket(kClubLeagueRecordMessage, in);
    EXPECT_EQ(Text(panel->GetChildByIndex(kSkinChampion)), u"그대로");
}

TEST_F(club_Info, NoUpdateWithoutAFullMembership)
{
    PClubMyClubClubInfo* info = OpenInfo(3);
    EXPECT_TRUE(info->Refresh());
    model.SetMyGrade(0, false);
    EXPECT_FALSE(info->Refresh());
    model.SetMyGrade(5, false);
    EXPECT_FALSE(info->Refresh());
}
