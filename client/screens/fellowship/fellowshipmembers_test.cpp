// The own fellowship's management window on the sample layouts, with the
// fellowship road's leader case as the world: grade list, join requests,
// management popups and the selected member's details.
#include "client/screens/fellowship/fellowshipmembers.h"

#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/userteaminfo.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/fellowship/fellowship_test_support.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

namespace {

// The own user's two ids do not follow the pattern the sample members have in the tests below,
// where the usn is the csn plus 500.
constexpr std::uint32_t kOwnUsn = 1001, kOwnCsn = 68302;

// Stands in for the game's user interface when the model handles an answer: it drops messages, so
// host.boxes holds only what the windows themselves show, and it supplies the own ids.
struct FmUi : CFellowshipClient::SReplyUi {
    void ShowMessage(const std::u16string&) override {}
    std::uint32_t OwnUsn() override { return kOwnUsn; }
    std::uint32_t OwnCsn() override { return kOwnCsn; }
};

// Puts one request straight to the sample server's responder and returns its answers, without a
// connection. The log callback is empty because no test looks at the log.
std::vector<ob2test::Answer> FmAsk(const ob2test::Responder& road, std::uint16_t id, const ob2test::Bytes& fields)
{
    ob2test::InMessage m;
    m.id = id;
    m.fields = fields;
    return road(m, [](const std::string&) {});
}

// Skips the leading `skip` bytes, which the model's readers do not expect: 4 for a 157 answer, 2
// for a 49 answer or a 156 echo. The payload must be at least that long, or the unsigned
// subtraction wraps.
CInPacket FmBody(const ob2test::OutMessage& m, std::size_t skip)
{
    // Static so that the bytes outlast this call whether or not the packet copies them. The next
    // call overwrites them, so finish reading one packet before making another.
    static ob2test::Bytes wire;
    wire = m.payload;
    return CInPacket::FromPayload(wire.data() + skip, wire.size() - skip);
}

// A null pane or an absent child counts as not visible. A false result therefore does not prove
// that the control exists.
bool FmVisible(CPane* pane, int child)
{
    CPane* p = pane ? pane->GetChildByIndex(child) : nullptr;
    return p && p->IsVisible();
}

class FellowshipMembersSuite : public FellowshipSuite {
protected:
    void SetUp() override
    {
        FellowshipSuite::SetUp();
        // The case is filled before the road is built from it. LoadWorld later derives the member
        // list from the same case, so both sides describe one fellowship.
        leader = ob2test::FellowshipLeaderCase {kOwnUsn, kOwnCsn, u"박감독", 0};
        road = ob2test::WithFellowshipRoad(nullptr, kOwnUsn, kOwnCsn, {}, leader);
    }
    // The leader case's fellowship in the model, with the user records of
    // everyone but `without`; the own grade then set to `grade`.
    void LoadWorld(int grade, std::uint32_t without = ob2test::kLeaderIdleCsn)
    {
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        // The model must know its own membership before the team arrives. In this sample,
        // values[0] carries the usn and values[1] the csn.
        Fellowship::Member own;
        own.memberId = ob2test::kLeaderFellowship;
        own.grade = 5;
        own.values[0] = kOwnUsn;
        own.values[1] = kOwnCsn;
        model->SetMember(own);
        ob2test::Writer ask;
        // The first byte of a 157 request picks the subject: 2 with a fellowship id asks for that
        // fellowship, while LoadSeason sends a lone 0 for the season.
        ask.U8(2).U32(ob2test::kLeaderFellowship);
        const auto team = FmAsk(road, 157, ask.bytes());
        ASSERT_EQ(team.size(), 1u);
        CInPacket in = FmBody(team[0].message, 4);
        // Requests the model sends in return are dropped. The user records come from the StoreInfo
        // loop below instead, which lets a test leave one out.
        model->OnTeamInfo(in, kOwnCsn, [](const CSendPacket&) {});
        ASSERT_NE(model->MyTeam(), nullptr);
        // Applicants need user records as well as members, because the join list shows only
        // applicants whose record has come.
        std::vector<ob2test::FellowshipMember> everyone = ob2test::LeaderCaseFellowship(leader).members;
        for (const auto& a : ob2test::LeaderCaseApplicants())
            everyone.push_back(a);
        for (const auto& m : everyone)
            if (m.values[1] != without)
                StoreInfo(m.values[0], m.values[1]);
        // Comes last so that it overrides the grade 5 with which the team was loaded.
        SetGrade(grade);
    }
    void StoreInfo(std::uint32_t usn, std::uint32_t csn)
    {
        // The same request fields are written again in the join request test, which hands the
        // answer to the pane as well as to the model.
        ob2test::Writer q;
        q.U32(usn).U16(11).U8(0).U32(csn).U8(3);
        const auto out = FmAsk(road, 49, q.bytes());
        ASSERT_EQ(out.size(), 1u) << csn;
        SUserInfoResult info;
        CInPacket in = FmBody(out[0].message, 2);
        ReadUserTeamInfo(info, in);
        // A failed ASSERT leaves only this helper, not the calling test, so the csn is printed to
        // show which record was missing.
        ASSERT_TRUE(CFellowshipClient::GetInstance()->StoreMemberInfo(info)) << csn;
    }
    static void SetGrade(int grade)
    {
        // The own grade is held twice, in the own member record and in the team's member list.
        // Both are changed so that a check gets the same answer from either one; the list entry
        // may be absent.
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        model->Member().grade = grade;
        if (ZRef<Fellowship::Member> me = model->GetTeamMember(kOwnCsn))
            me->grade = grade;
    }
    void LoadSeason()
    {
        // Loading a season can drop the own fellowship from the model, so a test that needs both
        // calls this before LoadWorld.
        FmUi ui;
        const auto out = FmAsk(road, 157, {0});
        CInPacket in = FmBody(out[0].message, 4);
        CFellowshipClient::GetInstance()->OnSeasonInfo(in, ui);
    }
    // A season answer without a season (serial 0): what the model holds
    // from an earlier test is let go.
    static void ClearSeason()
    {
        // Written by hand in the order the model reads it: two season blocks, each with a serial,
        // 32 bytes, eight numbers, a byte and a string, then the shared tail. It has no leading
        // bytes to skip, so FmBody is not used.
        ob2test::Writer w;
        for (int season = 0; season < 2; ++season) {
            w.U32(0);
            for (int b = 0; b < 32; ++b)
                w.U8(0);
            for (int r = 0; r < 8; ++r)
                w.U32(0);
            w.U8(0).Str(u"");
        }
        w.U32(0);
        for (int r = 0; r < 8; ++r)
            w.U8(0);
        for (int r = 0; r < 8; ++r)
            w.U32(0);
        FmUi ui;
        // A named local keeps the bytes alive until OnSeasonInfo has read them.
        const ob2test::Bytes bytes = w.bytes();
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        CFellowshipClient::GetInstance()->OnSeasonInfo(in, ui);
    }
    PFellowshipMembers* OpenMembers()
    {
        // Goes through the fellowship screen rather than creating the window alone, so the switch
        // of view is part of what is tested. Load the model first, since the tests expect filled
        // lists as soon as this returns.
        CFellowship* screen = Open();
        if (!screen)
            return nullptr;
        screen->SetViewKind(kFellowshipViewMembers, false);
        return screen->GetChild<PFellowshipMembers>(CFellowship::kMembers);
    }
    static PFellowshipClassList* Grades(PFellowshipMembers* w)
    {
        // Each step passes a null on, so a test can chain from OpenMembers and check just the
        // final pointer.
        auto* c = w ? w->GetChild<PFellowshipClass>(PFellowshipMembers::kClass) : nullptr;
        return c ? c->GetChild<PFellowshipClassList>(PFellowshipClass::kList) : nullptr;
    }
    static PFellowshipJoinList* Joins(PFellowshipMembers* w)
    {
        auto* j = w ? w->GetChild<PFellowshipJoin>(PFellowshipMembers::kJoin) : nullptr;
        return j ? j->GetChild<PFellowshipJoinList>(PFellowshipJoin::kList) : nullptr;
    }
    template <class Row, class List>
    static Row* RowOf(List* list, std::uint32_t csn)
    {
        // Looks through the 15 row panes of the shown page, the page size of both lists. A member
        // on another page is not found, and a null list ends the loop at once. Find the row again
        // after a refill.
        for (int r = 0; list && r < 15; ++r)
            if (auto* row = list->template GetChild<Row>(r); row && row->csn == csn)
                return row;
        return nullptr;
    }
    std::vector<std::uint8_t> Last156() const { return LastBody(156); }
    // Builds an expected 156 body: numbers, the command byte, more numbers, then single bytes. For
    // example, Body({fellowship}, 4, {usn, csn}, {3, 4}) gives 4 + 1 + 8 + 2 = 15 bytes.
    static std::vector<std::uint8_t> Body(std::initializer_list<std::uint32_t> u32s, std::uint8_t sub,
                                          std::initializer_list<std::uint32_t> after, std::vector<std::uint8_t> tail = {})
    {
        ob2test::Writer w;
        for (std::uint32_t v : u32s)
            w.U32(v);
        w.U8(sub);
        for (std::uint32_t v : after)
            w.U32(v);
        for (std::uint8_t b : tail)
            w.U8(b);
        return w.bytes();
    }

    ob2test::FellowshipLeaderCase leader;
    ob2test::Responder road;
};

} // namespace

TEST(fellowship_Management, TypedTextsAndCostsAndPermissions)
{
    // The cases below hold pointers to this word, so it must outlive them.
    const ZXStringW word(u"바보");
    struct Case {
        const char* name;
        const char16_t* text;
        const ZXStringW* forbidden;
        std::u16string refusal;
    } const cases[] = {
        {"plain", u"오늘도 승리!", nullptr, u""},
        {"less-than", u"a<b", nullptr, u"[＜] 는 사용할 수 없는 단어입니다."},
        {"greater-than", u"a>b", nullptr, u"[＜] 는 사용할 수 없는 단어입니다."},
        {"forbidden word", u"바보야", &word, u"[바보] 는 사용할 수 없는 단어입니다."},
        {"bracket over the word", u"<바보>", &word, u"[＜] 는 사용할 수 없는 단어입니다."},
    };
    // Either bracket gives the same message with the full-width less-than sign. In the last case
    // both a bracket and a listed word are present, and the bracket's message wins.
    for (const Case& c : cases)
        EXPECT_EQ(FellowshipTypedTextRefusal(c.text, c.forbidden), c.refusal) << c.name;
    // Nation 3 has the low price. Nations 0 and 7 both give 100,000.
    EXPECT_EQ(FellowshipGroupedNumber(FellowshipAdvertCost(3)), u"1,000");
    EXPECT_EQ(FellowshipGroupedNumber(FellowshipAdvertCost(0)), u"100,000");
    EXPECT_EQ(FellowshipGroupedNumber(FellowshipAdvertCost(7)), u"100,000");
    // Groups are counted from the right: 1, 234, 567. The next check shows that exactly three
    // digits get no leading comma.
    EXPECT_EQ(FellowshipGroupedNumber(1234567), u"1,234,567");
    EXPECT_EQ(FellowshipGroupedNumber(999), u"999");
    // Grades 4 and 5 for every command but disbanding (5 only).
    for (int button = PFellowshipMgmt::kMotd; button <= PFellowshipMgmt::kDeleteAdvert; ++button)
        for (int grade = 0; grade <= 6; ++grade)
            EXPECT_EQ(FellowshipMgmtAllowed(button, grade),
                      button == PFellowshipMgmt::kDisband ? grade == 5 : grade == 4 || grade == 5)
                << button << " " << grade;
}

TEST_F(FellowshipMembersSuite, GradeListShowsTheMembersWithTheirGradesAndTotal)
{
    LoadWorld(5);
    // A record of grade 2 among the members is not listed.
    ZRef<Fellowship::Member> odd = new Fellowship::Member;
    odd->memberId = ob2test::kLeaderFellowship;
    odd->values[1] = 82299;
    odd->grade = 2;
    // The model hands out its team read-only, hence the cast. The record is keyed by csn like the
    // others and goes in before the window opens, because opening fills the list.
    const_cast<Fellowship::Team*>(CFellowshipClient::GetInstance()->MyTeam())->members.SetAt(82299, odd);
    PFellowshipMembers* w = OpenMembers();
    ASSERT_NE(w, nullptr);
    PFellowshipClassList* list = Grades(w);
    ASSERT_NE(list, nullptr);
    // The team now holds five records: leader, vice-leader, plain member, the idle member and the
    // odd one. The total text counts the four listed rows, not the five records.
    EXPECT_EQ(list->ItemCount(), 4);
    EXPECT_EQ(ChildText(w->GetChild<PFellowshipClass>(PFellowshipMembers::kClass), PFellowshipClass::kTotal),
              u"총  4 명");
    auto* vice = RowOf<PFellowshipClassListItem>(list, ob2test::kLeaderViceCsn);
    ASSERT_NE(vice, nullptr);
    EXPECT_EQ(ChildText(vice, PFellowshipClassListItem::kName), u"정부대장");
    auto* combo = vice->GetChild<CMemeberGradeComboCtrl>(PFellowshipClassListItem::kGrade);
    ASSERT_NE(combo, nullptr);
    // Entry i stands for grade i + 3, so the vice-leader's grade 4 selects entry 1 below.
    ASSERT_EQ(combo->Items().size(), 3u);
    EXPECT_EQ(combo->Items()[0].text, u"원정대원");
    EXPECT_EQ(combo->Items()[1].text, u"부원정대장");
    EXPECT_EQ(combo->Items()[2].text, u"원정대장");
    EXPECT_EQ(combo->GetCurSel(), 1);
    // The member whose user record has not come is looked up.
    auto* idle = RowOf<PFellowshipClassListItem>(list, ob2test::kLeaderIdleCsn);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(ChildText(idle, PFellowshipClassListItem::kName), u"조회중..");
    // The row keeps the default level of 0 until the record comes; only the name gets the
    // looking-up text.
    EXPECT_EQ(ChildText(idle, PFellowshipClassListItem::kLevel), u"0");
    // The leader's own row has no expel button; the others do.
    EXPECT_FALSE(FmVisible(RowOf<PFellowshipClassListItem>(list, kOwnCsn), PFellowshipClassListItem::kExpel));
    EXPECT_TRUE(FmVisible(vice, PFellowshipClassListItem::kExpel));
}

TEST_F(FellowshipMembersSuite, GradeChangesAskAndSendOnlyWhatTheLeaderMay)
{
    // `entry` is the index in the grade box, so 0, 1 and 2 ask for grades 3, 4 and 5. Picking
    // entry 0 for a grade 3 member changes nothing and must stay silent: no box and no request.
    struct Case {
        const char* name;
        int ownGrade;
        std::uint32_t csn;
        int entry;
        bool answer;
        std::u16string box; // the first box's text start; empty: no box
        bool sent;
    } const cases[] = {
        {"member made vice-leader", 5, ob2test::kLeaderMemberCsn, 1, true, u"<font color = blue>한대원</font>님을", true},
        {"same grade", 5, ob2test::kLeaderMemberCsn, 0, true, u"", false},
        {"the leader himself", 5, kOwnCsn, 1, true, u"원정대장이 자신에게 직급부여 할 수 없습니다.", false},
        {"a vice-leader", 4, ob2test::kLeaderMemberCsn, 1, true, u"해당 권한이 없습니다.", false},
        {"new leader declined", 5, ob2test::kLeaderViceCsn, 2, false, u"<font color='blue'>정부대장</font>님을", false},
    };
    for (const Case& c : cases) {
        // Reloaded for every case because the own grade differs between them and the model is
        // shared.
        LoadWorld(c.ownGrade);
        PFellowshipMembers* w = OpenMembers();
        auto* row = RowOf<PFellowshipClassListItem>(Grades(w), c.csn);
        ASSERT_NE(row, nullptr) << c.name;
        host.boxes.clear();
        host.answers = {c.answer};
        // Sent counts over the whole test, so each case compares against the count just before its
        // pick.
        const int before = Sent(156);
        const int shown = row->GetChild<CMemeberGradeComboCtrl>(PFellowshipClassListItem::kGrade)->GetCurSel();
        row->PickGrade(c.entry);
        if (c.box.empty())
            EXPECT_TRUE(host.boxes.empty()) << c.name;
        else
            ASSERT_FALSE(host.boxes.empty()) << c.name;
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        if (!c.box.empty())
            EXPECT_EQ(host.boxes[0].rfind(c.box, 0), 0u) << c.name;
        EXPECT_EQ(Sent(156) - before, c.sent ? 1 : 0) << c.name;
        // The request carries the old grade before the new one: {3, 4} makes a plain member
        // vice-leader.
        if (c.sent)
            EXPECT_EQ(Last156(), Body({ob2test::kLeaderFellowship}, 4, {c.csn + 500, c.csn}, {3, 4})) << c.name;
        // The shown grade waits for the server's answer.
        EXPECT_EQ(row->GetChild<CMemeberGradeComboCtrl>(PFellowshipClassListItem::kGrade)->GetCurSel(), shown)
            << c.name;
    }
    // Appointing a new leader names the user, who becomes vice-leader.
    EXPECT_NE(host.boxes[0].find(u"으로 임명하시겠습니까?"), std::u16string::npos);
}

TEST_F(FellowshipMembersSuite, TheAnswerRefillsTheGradeList)
{
    LoadWorld(5);
    PFellowshipMembers* w = OpenMembers();
    FmUi ui;
    // The echo of the grade change as the model and the list get it.
    ob2test::Writer fields;
    // The answer repeats the request's fields, again with the old grade 3 before the new grade 4.
    fields.U32(ob2test::kLeaderMemberCsn + 500).U32(ob2test::kLeaderMemberCsn).U8(3).U8(4);
    const ob2test::OutMessage echo =
        ob2test::MakeFellowshipEcho(kOwnUsn, kOwnCsn, ob2test::kLeaderFellowship, 4, fields.bytes());
    // The result byte and the text must be read in this order before ProcessReply, which continues
    // from where they end.
    CInPacket in = FmBody(echo, 2);
    const std::uint8_t ok = in.ReadU8();
    const std::u16string text = ToU16String(in.ReadString());
    // The model takes the change before the pane gets the packet. The pane refills its rows from
    // the model, so the reverse order would show the old grade again.
    CFellowshipClient::GetInstance()->ProcessReply(in, ok, text, false, false, ui);
    Deliver(w->GetChild<PFellowshipClass>(PFellowshipMembers::kClass), echo);
    auto* row = RowOf<PFellowshipClassListItem>(Grades(w), ob2test::kLeaderMemberCsn);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetChild<CMemeberGradeComboCtrl>(PFellowshipClassListItem::kGrade)->GetCurSel(), 1);
    // The vice-leader's icon state is the vice-leader's picture.
    EXPECT_TRUE(FmVisible(row, PFellowshipClassListItem::kIcon));
}

TEST_F(FellowshipMembersSuite, ExpelNeedsAGradeAboveAndASeason)
{
    // The model is a singleton and may still hold a season from another test. It is cleared before
    // LoadWorld, as a season change can let the fellowship go.
    ClearSeason();
    LoadWorld(4);
    PFellowshipMembers* w = OpenMembers();
    PFellowshipClassList* list = Grades(w);
    // A vice-leader's button only on rows of lower grade.
    EXPECT_TRUE(FmVisible(RowOf<PFellowshipClassListItem>(list, ob2test::kLeaderMemberCsn),
                          PFellowshipClassListItem::kExpel));
    // The vice-leader's own grade is not enough: 4 against 4 hides the button, while 4 against 3
    // shows it.
    EXPECT_FALSE(FmVisible(RowOf<PFellowshipClassListItem>(list, ob2test::kLeaderViceCsn),
                           PFellowshipClassListItem::kExpel));
    auto* member = RowOf<PFellowshipClassListItem>(list, ob2test::kLeaderMemberCsn);
    host.boxes.clear();
    // No answer is queued, so the test relies on the question counting as accepted. The season is
    // checked only after that, which is why two boxes appear.
    member->Expel();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_NE(host.boxes[0].find(u"<font color ='blue'>한대원</font>님을 원정대에서 추방 하시겠습니까?"),
              std::u16string::npos);
    EXPECT_EQ(host.boxes[1], u"지금은 추방할 수 없습니다.");
    EXPECT_EQ(Sent(156), 0);
    // A new season lets the own fellowship go: it comes again.
    LoadSeason();
    LoadWorld(4);
    host.boxes.clear();
    member->Expel();
    EXPECT_EQ(host.boxes.size(), 1u);
    // The season's serial closes the request, which is why expelling needs a loaded season.
    EXPECT_EQ(Last156(), Body({ob2test::kLeaderFellowship}, 5,
                              {ob2test::kLeaderMemberCsn + 500, ob2test::kLeaderMemberCsn, ob2test::kFellowshipSeason}));
    // The leader cannot be expelled; a plain member may not expel.
    CFellowshipClient::GetInstance()->GetTeamMember(ob2test::kLeaderViceCsn)->grade = 5;
    host.boxes.clear();
    // Only the model's grade was raised and the list was not refilled, so the refusal has to come
    // from the grade held now rather than the one the row was filled with.
    RowOf<PFellowshipClassListItem>(list, ob2test::kLeaderViceCsn)->Expel();
    EXPECT_EQ(host.boxes.back(), u"원정대장은 추방될 수 없습니다.");
    SetGrade(3);
    host.boxes.clear();
    member->Expel();
    // A single box shows that permission is checked before the question is asked.
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {u"해당 권한이 없습니다."});
}

TEST_F(FellowshipMembersSuite, JoinRequestsAcceptAndRefuseByGradeAndRoom)
{
    LoadWorld(5, ob2test::kLeaderSecondApplicantCsn);
    PFellowshipMembers* w = OpenMembers();
    PFellowshipJoinList* list = Joins(w);
    ASSERT_NE(list, nullptr);
    w->GetChild<CSelCtrl>(PFellowshipMembers::kTabs)->SelectItem(1, 1, 0);
    // The applicant whose record has not come has no row until it comes.
    EXPECT_EQ(list->ItemCount(), 1);
    // The record goes into the model first and the packet to the pane second, because the pane
    // builds its rows from the records the model holds.
    StoreInfo(ob2test::kLeaderSecondApplicantCsn + 500, ob2test::kLeaderSecondApplicantCsn);
    ob2test::Writer q;
    q.U32(ob2test::kLeaderSecondApplicantCsn + 500).U16(11).U8(0).U32(ob2test::kLeaderSecondApplicantCsn).U8(3);
    Deliver(w->GetChild<PFellowshipJoin>(PFellowshipMembers::kJoin), FmAsk(road, 49, q.bytes())[0].message);
    EXPECT_EQ(list->ItemCount(), 2);
    auto* first = RowOf<PFellowshipJoinListItem>(list, ob2test::kLeaderApplicantCsn);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ChildText(first, PFellowshipJoinListItem::kSentence),
              u"신지원   님이 가입을 신청하셨습니다.");
    EXPECT_EQ(ChildText(first, PFellowshipJoinListItem::kDate), u"2026년 1월 1일");
    // Both buttons need grade 4 or 5. Accept also needs room: 29 members still show it, while 30,
    // the maximum, hides it and leaves refuse.
    struct Case {
        int grade;
        int members;
        bool accept, refuse;
    } const cases[] = {{5, 4, true, true}, {4, 29, true, true}, {5, 30, false, true}, {3, 4, false, false}};
    Fellowship::Team* team = const_cast<Fellowship::Team*>(CFellowshipClient::GetInstance()->MyTeam());
    for (const Case& c : cases) {
        SetGrade(c.grade);
        // Keys start again at 90000 in each case. Going from 29 to 30, the first 25 writes replace
        // existing records without raising the count, and 90025 adds the one missing.
        for (std::uint32_t extra = 0; team->members.GetCount() < c.members; ++extra) {
            ZRef<Fellowship::Member> m = new Fellowship::Member;
            m->memberId = ob2test::kLeaderFellowship;
            m->grade = 3;
            team->members.SetAt(static_cast<long>(90000 + extra), m);
        }
        // Takes the added records off from the top: at 30 the key is 90000 + 30 - 5 = 90025, and
        // at 5 it is 90000. The four members of the leader case stay.
        while (team->members.GetCount() > c.members)
            team->members.RemoveKey(static_cast<long>(90000 + team->members.GetCount() - 5));
        // The team was changed behind the window's back, so the row must be updated before its
        // buttons reflect the new state.
        first->UpdateAll();
        EXPECT_EQ(FmVisible(first, PFellowshipJoinListItem::kAccept), c.accept) << c.grade << "/" << c.members;
        EXPECT_EQ(FmVisible(first, PFellowshipJoinListItem::kRefuse), c.refuse) << c.grade << "/" << c.members;
    }
    // Accept and refuse name the applicant.
    SetGrade(5);
    // The last case left grade 3 and four members, so restoring the grade is enough for accepting.
    // Command byte 2 accepts and 3 refuses.
    first->OnChildBtnClicked(CPaneID::Make({PFellowshipJoinListItem::kAccept}).get(), 0);
    EXPECT_EQ(Last156(), Body({ob2test::kLeaderFellowship}, 2,
                              {ob2test::kLeaderApplicantCsn + 500, ob2test::kLeaderApplicantCsn}));
    first->OnChildBtnClicked(CPaneID::Make({PFellowshipJoinListItem::kRefuse}).get(), 0);
    EXPECT_EQ(Last156(), Body({ob2test::kLeaderFellowship}, 3,
                              {ob2test::kLeaderApplicantCsn + 500, ob2test::kLeaderApplicantCsn}));
}

TEST_F(FellowshipMembersSuite, ManagementPopupsRefuseAndSend)
{
    LoadWorld(4);
    PFellowshipMembers* w = OpenMembers();
    auto* mgmt = w->GetChild<PFellowshipMgmt>(PFellowshipMembers::kMgmt);
    ASSERT_NE(mgmt, nullptr);
    // A vice-leader may not disband.
    host.boxes.clear();
    mgmt->OnChildBtnClicked(CPaneID::Make({PFellowshipMgmt::kDisband}).get(), 0);
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {u"해당 권한이 없습니다."});
    // The advertisement's deletion asks, then sends 156/16.
    host.answers = {true};
    mgmt->OnChildBtnClicked(CPaneID::Make({PFellowshipMgmt::kDeleteAdvert}).get(), 0);
    EXPECT_EQ(Last156(), Body({ob2test::kLeaderFellowship}, 16, {}));

    // The message of the day: starts with the held one; brackets refused.
    ZRef<PFellowshipMotdPopup> motd = new PFellowshipMotdPopup();
    // The popups are created directly instead of through their buttons, so that each can be filled
    // and confirmed without the button's own steps.
    ASSERT_TRUE(motd->Create());
    auto* edit = motd->GetChild<CEditCtrl>(PFellowshipMotdPopup::kEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), u"함께 가자, 늑대들!");
    for (const char16_t* bad : {u"<b>x</b>", u"a>b"}) {
        host.boxes.clear();
        edit->SetText(bad, 0);
        motd->Confirm();
        EXPECT_EQ(host.boxes, std::vector<std::u16string> {u"[＜] 는 사용할 수 없는 단어입니다."});
        // The one request counted here is the advertisement's deletion above; a refused text adds
        // none.
        EXPECT_EQ(Sent(156), 1);
    }
    edit->SetText(u"내일도 승리!", 0);
    motd->Confirm();
    ob2test::Writer m;
    // Body takes only numbers and bytes, so a request that ends in a string is written out here.
    m.U32(ob2test::kLeaderFellowship).U8(8).Str(u"내일도 승리!");
    EXPECT_EQ(Last156(), m.bytes());

    // The advertisement: 200 characters pass the length check, 201 do
    // not; the cost in the question follows the nation.
    struct Case {
        std::size_t length;
        int nation;
        bool sent;
    } const cases[] = {{201, 0, false}, {200, 0, true}, {200, 3, true}};
    for (const Case& c : cases) {
        host.nation = c.nation;
        ZRef<PFellowshipAdvertisePopup> ad = new PFellowshipAdvertisePopup();
        ASSERT_TRUE(ad->Create());
        auto* text = ad->GetChild<CEditCtrl>(PFellowshipAdvertisePopup::kEdit);
        // Raises the edit's own limit so that all 201 characters reach the length check in Confirm
        // instead of being cut off while set.
        text->SetMaxText(1000);
        text->SetText(std::u16string(c.length, u'a'), 0);
        host.boxes.clear();
        host.answers = {true};
        const int before = Sent(156);
        ad->Confirm();
        ASSERT_FALSE(host.boxes.empty());
        EXPECT_EQ(Sent(156) - before, c.sent ? 1 : 0) << c.length;
        if (!c.sent)
            EXPECT_EQ(host.boxes[0], u"모집 공고는 <font color='red'>200</font>글자까지만\n 쓸 수 있습니다.");
        else
            EXPECT_NE(host.boxes[0].find(c.nation == 3 ? u"1,000 LP" : u"100,000 LP"), std::u16string::npos);
    }

    // Disbanding: only the word itself.
    SetGrade(5);
    // The comparison is exact: a space on either side or capital letters cancel the disbanding
    // with a message. The right word sends command 1 with no further box.
    for (const char16_t* word : {u"vzrl ", u" vzrl", u"VZRL", u"vzrl"}) {
        ZRef<PFellowshipRemovePopup> remove = new PFellowshipRemovePopup();
        ASSERT_TRUE(remove->Create());
        remove->GetChild<CEditCtrl>(PFellowshipRemovePopup::kEdit)->SetText(word, 0);
        host.boxes.clear();
        const int before = Sent(156);
        remove->Confirm();
        const bool right = std::u16string(word) == u"vzrl";
        EXPECT_EQ(Sent(156) - before, right ? 1 : 0);
        EXPECT_EQ(host.boxes.empty(), right);
        if (right)
            EXPECT_EQ(Last156(), Body({ob2test::kLeaderFellowship}, 1, {}));
        else
            EXPECT_EQ(host.boxes[0], u"해체가 취소되었습니다.");
    }
}

TEST_F(FellowshipMembersSuite, TheDetailsFollowTheSelectionAndTheTabs)
{
    LoadWorld(5);
    PFellowshipMembers* w = OpenMembers();
    // Set directly instead of by clicking a row, so only the lookup and the drawing of the details
    // are tested.
    w->selectedCsn = ob2test::kLeaderViceCsn;
    w->ShowSelectedMember();
    EXPECT_EQ(ChildText(w, PFellowshipMembers::kNickname), u"정부대장");
    EXPECT_EQ(ChildText(w, PFellowshipMembers::kDate), u"2026년 1월 1일");
    EXPECT_EQ(ChildText(w, PFellowshipMembers::kLineup), u"1890");
    // Child 8 has no name in the window's enum. It is visible while there are details to show and
    // hidden when there are none.
    EXPECT_TRUE(FmVisible(w, 8));
    // A member without a user record shows nothing.
    w->selectedCsn = ob2test::kLeaderIdleCsn;
    w->ShowSelectedMember();
    EXPECT_EQ(ChildText(w, PFellowshipMembers::kNickname), u"");
    EXPECT_FALSE(FmVisible(w, 8));
    // The management tab clears the details and shows its pane.
    auto* tabs = w->GetChild<CSelCtrl>(PFellowshipMembers::kTabs);
    ASSERT_NE(tabs, nullptr);
    w->selectedCsn = ob2test::kLeaderViceCsn;
    // Tab 2 is the management pane and tab 1 the join list. A selection from before the switch
    // must not survive it, so the csn goes back to 0, which stands for nobody.
    tabs->SelectItem(2, 1, 0);
    EXPECT_EQ(w->selectedCsn, 0u);
    EXPECT_TRUE(FmVisible(w, PFellowshipMembers::kMgmt));
    EXPECT_FALSE(FmVisible(w, PFellowshipMembers::kClass));
    EXPECT_FALSE(FmVisible(w, 8));
    tabs->SelectItem(1, 1, 0);
    EXPECT_TRUE(FmVisible(w, PFellowshipMembers::kJoin));
}

TEST_F(FellowshipMembersSuite, LeavingTheMembersWindowClosesAnOpenGradeList)
{
    LoadWorld(5);
    PFellowshipMembers* w = OpenMembers();
    ASSERT_NE(w, nullptr);
    auto* vice = RowOf<PFellowshipClassListItem>(Grades(w), ob2test::kLeaderViceCsn);
    ASSERT_NE(vice, nullptr);
    auto* combo = vice->GetChild<CMemeberGradeComboCtrl>(PFellowshipClassListItem::kGrade);
    ASSERT_NE(combo, nullptr);
    combo->ToggleDropList();
    // Confirms that the list really opened; otherwise the final check would pass without proving
    // anything.
    ASSERT_NE(FindMainList(combo, false), nullptr);
    // The switch is made on the window's parent screen, the same object OpenMembers used to show
    // it.
    auto* screen = dynamic_cast<CFellowship*>(w->GetParent());
    ASSERT_NE(screen, nullptr);
    screen->SetViewKind(kFellowshipViewOwn, false);
    // The row and its box still exist after the switch, so the lookup can use the same pointer to
    // show that the open list is gone.
    EXPECT_EQ(FindMainList(combo, false), nullptr);
}
