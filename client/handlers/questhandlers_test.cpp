// Messages 94, 128-130, 149, 153, 185, 186 and 334 as the test server
// writes them.
#include "client/handlers/questhandlers.h"
#include "client/data/managers/userteaminfo.h"

#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/ui/common/handlertest_util.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/handlermessages.h"
#include "platform/testing/scopedenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ob2test::FreeDataFields;
using ob2test::QuestFields;

// Holds a copy of the payload, so the bytes can be compared after the handler has returned and its
// packet is gone. The bytes start with the two-byte message id.
struct SentPacket {
    std::vector<std::uint8_t> bytes;
};

// Stands in for the screens: overrides that return nothing note their call, and those that return
// a value answer from a field the test sets beforehand. As a member of the fixture it starts empty
// for each test, but a test that runs several messages must clear the lists itself.
struct Recorder : IQuestMessageUi {
    std::vector<std::u16string> shown;
    std::vector<std::pair<EQuestPopup, std::int32_t>> popups;
    int refreshed = 0, coopChecks = 0, eventPopups = 0;
    std::vector<SCollectWordEvent> words;
    bool hasTeamRecord = true;
    // Empty until a list is accepted, which keeps "never called" apart from "called with an empty
    // list".
    std::optional<std::vector<std::uint32_t>> badges;
    std::uint32_t ownUser = 4242;
    bool weeklyChecked = false;
    std::vector<bool> marks;
    std::vector<SentPacket> sent;
    bool stampHidden = false;
    std::vector<std::string> stampCalls;
    std::vector<std::u16string> stampBoxes;

    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    // The inner braces build the byte vector from a pointer range, so GetLength must cover the
    // message id as well as the body.
    void Send(const CSendPacket& p) override { sent.push_back({{p.GetPayload(), p.GetPayload() + p.GetLength()}}); }
    void ShowQuestPopup(EQuestPopup kind, std::int32_t id) override { popups.emplace_back(kind, id); }
    void RefreshMainScreen() override { ++refreshed; }
    void CheckCoopLockout() override { ++coopChecks; }
    void OpenCollectWordEvent(const SCollectWordEvent& e) override { words.push_back(e); }
    void OpenEventPopup() override { ++eventPopups; }
    bool ReplaceOwnBadges(const std::vector<std::uint32_t>& list) override
    {
        // Plays the missing team record: the list is refused and the earlier one stays.
        if (!hasTeamRecord)
            return false;
        badges = list;
        return true;
    }
    std::uint32_t OwnUserNumber() override { return ownUser; }
    bool IsWeeklyLeaderChecked() override { return weeklyChecked; }
    void ShowWeeklyLeaderMark(bool shown) override { marks.push_back(shown); }
    bool IsDailyStampHiddenToday() override { return stampHidden; }
    void DailyStampCardReceived() override { stampCalls.push_back("card"); }
    void DailyStampResult(std::uint32_t a, std::uint32_t b, std::uint32_t c) override
    {
        // The arguments go into the text, so one comparison of stampCalls checks the calls, their
        // order and their values.
        stampCalls.push_back("result " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void DailyStampRefresh() override { stampCalls.push_back("refresh"); }
    void DailyStampClose() override { stampCalls.push_back("close"); }
    void ShowStampCardBox(const std::u16string& text) override { stampBoxes.push_back(text); }
};

// Takes the length from the string instead of searching for a terminator, and gives a type that
// gtest can compare with u"" literals.
std::u16string W(const ZXStringW& s) { return std::u16string(s.c_str(), std::size_t(s.GetLength())); }

// Gives each test a recorder as the handlers' UI, a small quest table and a league context for the
// records to land in. The UI pointer, the league pointer and the weekly-leader state live outside
// the fixture, so TearDown has to put them back.
class QuestHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers get a plain pointer to a member of this fixture, so it must be withdrawn
        // before the fixture is destroyed.
        SetQuestMessageUi(&ui);
        store = MakeEmptyStaticData();
        COBPermanentData* data = store.get();
        // Adds one quest. The numbers after the id are kind, value B, value E and daily set, in
        // that order; a zero leaves that property without effect on the popup choice.
        const auto define = [data](std::int32_t id, std::int32_t kind, std::int32_t b, std::int32_t e,
                                   std::int32_t set, const char16_t* title) {
            QUEST_INFO& q = data->m_quests.GetOrAdd(id);
            q.id = id;
            q.kind = kind;
            q.valueB = b;
            q.valueE = e;
            q.dailySetId = set;
            q.title = title;
        };
        // The rows 7100 to 7103 each set a single property, so each popup rule is tested alone.
        // 12002 and 21200 have the same kind 1 as 7100 but expect other results, which shows that
        // their ids are looked at before the kind.
        define(6000, 0, 0, 0, 0, u"첫 경기");
        define(6001, 0, 0, 0, 0, u"두번째 경기");
        define(12002, 1, 0, 0, 0, u"메시지 퀘스트");
        define(21200, 1, 0, 0, 0, u"조용한 퀘스트");
        define(7100, 1, 0, 0, 0, u"큰 퀘스트");
        define(7101, 0, 5, 0, 0, u"보상 퀘스트");
        define(7102, 0, 0, 0, 33, u"일일 세트 퀘스트");
        define(7103, 0, 0, 9, 0, u"값 E 퀘스트");
        // Pairs of daily set and quest. Set 40 lists 7101 before 7100 on purpose: a lookup that
        // sorted by quest id would pick 7100 and fail the free data test.
        data->m_dailySetQuests = {{33, 7102}, {40, 7101}, {40, 7100}};
        // Mission 5 is the one weekly mission defined here; its first text is the name message 186
        // must show.
        data->m_weeklyLeaderBoards.GetOrAdd(5).texts[0] = u"최다 득점";
        // The records land in the league context the login read.
        league = std::make_unique<CLeagueContextSource>(data, [] { return false; });
        const ob2test::Bytes context = ob2test::WriteLeagueContext({});
        CInPacket in = CInPacket::FromPayload(context.data(), context.size());
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a
        // context that was not read.
        ASSERT_TRUE(league->ReadAndCheck(in));
        // CMyInfo outlives the test, so its earlier pointer is kept before the fixture's own
        // source takes its place.
        previousLeague = CMyInfo::GetInstance()->m_league;
        CMyInfo::GetInstance()->m_league = league.get();
    }
    void TearDown() override
    {
        // Done here because TearDown runs before the members are destroyed; otherwise the
        // singleton would keep a pointer to the freed league source.
        CMyInfo::GetInstance()->m_league = previousLeague;
        SetQuestMessageUi(nullptr);
        // The state sits in a singleton; clearing it keeps one test's mark and texts from showing
        // up in the next.
        CWeeklyLeaderBoardMgr::GetInstance()->SetState({});
    }
    // Runs the handler over the message; the whole body must be read.
    void Receive(const ob2test::OutMessage& m, std::uint16_t id, int (*handler)(CInPacket&), bool readAll = true)
    {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, id, wire);
        // Zero is the handler's answer for a message it has not consumed, so other receivers may
        // still get it.
        EXPECT_EQ(handler(in), 0);
        if (readAll) {
            // Bytes left over would mean that the writer and the handler disagree on the layout,
            // even if the values checked so far look right.
            EXPECT_EQ(in.GetRemaining(), 0u);
        }
    }
    // Builds a quest record with fixed filler: arg1 17 and the completion text are the same for
    // each quest, so a test can check 17 without setting it.
    static QuestFields Quest(std::uint32_t id, std::uint8_t complete, const std::u16string& strArg)
    {
        QuestFields q;
        q.id = id;
        q.complete = complete;
        q.arg1 = 17;
        q.strArg = strArg;
        q.completeData = u"2024";
        return q;
    }
    Recorder ui;
    // The static data the handlers look quests and missions up in.
    std::unique_ptr<COBPermanentData> store;
    std::unique_ptr<CLeagueContextSource> league;
    ILeagueContextSource* previousLeague = nullptr;
};

TEST_F(QuestHandlers, QuestCompletionPopupByQuest)
{
    // An empty popup means that the quest must show nothing; it must still be stored.
    struct SCase {
        const char* name;
        std::uint32_t id;
        std::uint8_t complete;
        std::u16string strArg;
        std::optional<EQuestPopup> popup;
    };
    // The silent rule for 6000 and 6001 needs both conditions: completed with text 2 shows the
    // popup, and so does text 1 without completion. With neither kind nor values set, these two
    // fall through to the small popup.
    const SCase cases[] = {
        {"6001 completed with text 1: stored, no popup", 6001, 1, u"1", std::nullopt},
        {"6001 completed with text 2: popup", 6001, 1, u"2", EQuestPopup::Small},
        {"6000 completed with text 1: no popup", 6000, 1, u"1", std::nullopt},
        {"6000 not completed with text 1: popup", 6000, 0, u"1", EQuestPopup::Small},
        {"12002 always the completion message", 12002, 1, u"", EQuestPopup::CompleteMessage},
        {"21200 shows nothing", 21200, 1, u"", std::nullopt},
        {"kind 1 the large popup", 7100, 1, u"", EQuestPopup::Large},
        {"value B the completion message", 7101, 1, u"", EQuestPopup::CompleteMessage},
        {"a daily set the completion message", 7102, 1, u"", EQuestPopup::CompleteMessage},
        {"value E alone the small popup", 7103, 1, u"", EQuestPopup::Small},
    };
    for (const SCase& c : cases) {
        // The recorder is shared by the rows, so an earlier row's popup would otherwise be counted
        // again.
        ui.popups.clear();
        Receive(ob2test::MakeQuestComplete(Quest(c.id, c.complete, c.strArg)), 128, OnQuestComplete);
        if (c.popup) {
            ASSERT_EQ(ui.popups.size(), 1u) << c.name;
            EXPECT_EQ(ui.popups[0].first, *c.popup) << c.name;
            EXPECT_EQ(ui.popups[0].second, std::int32_t(c.id)) << c.name;
        } else {
            EXPECT_TRUE(ui.popups.empty()) << c.name;
        }
        // Checked for the silent rows too, since storing does not depend on showing. 6001 comes
        // twice, first with text 1 and then with 2, so its second row also proves that a new
        // record replaces the old one.
        const QuestRecord* stored = CMyInfo::GetInstance()->FindQuest(std::int32_t(c.id));
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(stored->complete, c.complete) << c.name;
        EXPECT_EQ(W(stored->strArg), c.strArg) << c.name;
        EXPECT_EQ(stored->arg1, 17) << c.name;
    }
}

TEST_F(QuestHandlers, FreeDataReachesTheContextsDataRecords)
{
    FreeDataFields f;
    f.key = CMyInfo::kCounterRecordId;
    // Four different digits, so a wrong decimal place cannot pass by chance: item 610200 reads the
    // hundreds of 1479, which is 4, and item 610600 the ones, which is 9.
    f.arg1 = 1479;
    Receive(ob2test::MakeFreeData(f), 130, OnFreeData);
    std::int32_t value = 0;
    // Asks the league source directly instead of CMyInfo, to prove that the record landed in the
    // context itself.
    ASSERT_TRUE(league->FindDataRecord(CMyInfo::kCounterRecordId, value));
    EXPECT_EQ(value, 1479);
    EXPECT_EQ(CMyInfo::GetInstance()->GetItemCounterDigit(610200), 4);
    EXPECT_EQ(CMyInfo::GetInstance()->GetItemCounterDigit(610600), 9);
    ASSERT_NE(league->GetContext(), nullptr);
    // The context starts without free data, so one entry means the message added exactly its own
    // record.
    EXPECT_EQ(league->GetContext()->m_freeData.GetCount(), 1u);
}

TEST_F(QuestHandlers, UndefinedQuestIsNeitherStoredNorShown)
{
    // Quest 98765 is missing from the table made in SetUp. Receive still expects the whole body to
    // be read, so the quest is dropped after reading, not before.
    Receive(ob2test::MakeQuestComplete(Quest(98765, 1, u"2")), 128, OnQuestComplete);
    EXPECT_EQ(CMyInfo::GetInstance()->FindQuest(98765), nullptr);
    EXPECT_TRUE(ui.popups.empty());
}

TEST_F(QuestHandlers, QuestUpdateIsStoredShownNowhereAndOfferedOn)
{
    // With its value B, 7101 gets the completion message under message 128; the same quest
    // arriving as 135 must open nothing.
    QuestFields q = Quest(7101, 0, u"");
    // Differs from the helper's 17, so the later check cannot pass on the default value.
    q.arg1 = 3;
    q.check = 1;
    ob2test::Writer w;
    ob2test::WriteQuest(w, q);
    Receive(ob2test::OutMessage::Make(135, w.bytes()), 135, OnQuestUpdate);
    const QuestRecord* stored = CMyInfo::GetInstance()->FindQuest(7101);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->arg1, 3);
    EXPECT_EQ(stored->check, 1);
    EXPECT_TRUE(ui.popups.empty());
}

TEST_F(QuestHandlers, DailyQuestStartStoresBothRecordsAndNamesTheQuest)
{
    FreeDataFields f;
    f.key = 5501;
    f.arg1 = 3;
    f.text = u"오늘";
    // The quest record comes first in the body and the free data record after it; both must be
    // stored by the one message.
    Receive(ob2test::MakeDailyQuestStart(Quest(7101, 0, u"x"), f), 129, OnDailyQuestStart);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].find(u"(보상 퀘스트)"), std::u16string::npos);
    // A search backwards from position 0 can match at the very start alone, so this tests that the
    // text begins with the phrase.
    EXPECT_EQ(ui.shown[0].rfind(u"새로운 일일 퀘스트", 0), 0u);
    EXPECT_EQ(W(CMyInfo::GetInstance()->FindQuest(7101)->strArg), u"x");
    const FreeData* stored = CMyInfo::GetInstance()->FindFreeData(5501);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_nArg1, 3);
    EXPECT_EQ(W(stored->text), u"오늘");

    // A quest the table does not know is announced with an empty name.
    ui.shown.clear();
    Receive(ob2test::MakeDailyQuestStart(Quest(55555, 0, u""), f), 129, OnDailyQuestStart);
    ASSERT_EQ(ui.shown.size(), 1u);
    // The empty brackets are what remains of "(title)" when the lookup finds no quest; the notice
    // is still shown.
    EXPECT_NE(ui.shown[0].find(u"'blue'>()</font>"), std::u16string::npos);
}

TEST_F(QuestHandlers, FreeDataIsStoredThenActedOnByKey)
{
    // completionFor is the quest whose completion message the key must open, empty when there is
    // none; the two counts are the expected calls for that row alone.
    struct SCase {
        const char* name;
        std::int32_t key, arg1;
        std::optional<std::int32_t> completionFor;
        int refreshed, coopChecks;
    };
    // Set 40 must give 7101, its first pair. The same 40 under keys 1010 and 10003 opens no popup,
    // so the key decides and not the value. Several quests carry daily set 0, and the row with 0
    // shows that this selects none of them.
    const SCase cases[] = {
        {"a daily set: its first quest in file order", 10002, 40, 7101, 0, 0},
        {"a daily set of one quest", 10002, 33, 7102, 0, 0},
        {"an unknown daily set", 10002, 77, std::nullopt, 0, 0},
        {"daily set 0", 10002, 0, std::nullopt, 0, 0},
        {"main screen refresh", 1010, 40, std::nullopt, 1, 0},
        {"co-op lock-out", 10022, 0, std::nullopt, 0, 1},
        {"any other key", 10003, 40, std::nullopt, 0, 0},
    };
    for (const SCase& c : cases) {
        ui.popups.clear();
        ui.refreshed = ui.coopChecks = 0;
        FreeDataFields f;
        f.key = c.key;
        f.arg1 = c.arg1;
        // A negative value checks that the argument keeps its sign on the way through the message
        // and the store.
        f.arg3 = -9;
        f.flag = 1;
        Receive(ob2test::MakeFreeData(f), 130, OnFreeData);
        // Looked up for each key, because the special keys are stored as well as acted on.
        const FreeData* stored = CMyInfo::GetInstance()->FindFreeData(c.key);
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(stored->m_nArg1, c.arg1) << c.name;
        EXPECT_EQ(stored->arg3, -9) << c.name;
        if (c.completionFor) {
            ASSERT_EQ(ui.popups.size(), 1u) << c.name;
            EXPECT_EQ(ui.popups[0].first, EQuestPopup::CompleteMessage) << c.name;
            EXPECT_EQ(ui.popups[0].second, *c.completionFor) << c.name;
        } else {
            EXPECT_TRUE(ui.popups.empty()) << c.name;
        }
        EXPECT_EQ(ui.refreshed, c.refreshed) << c.name;
        EXPECT_EQ(ui.coopChecks, c.coopChecks) << c.name;
    }
}

// The program's own handling: the list lands in the user's own team record,
// which the record made from the user's own data (the user-info screens'
// source for the user himself) shows; without the league data there is no
// record and nothing changes.
TEST_F(QuestHandlers, TheBadgeListReachesTheUsersOwnRecord)
{
    // Takes the recorder out, so the default UI runs and the real badge list is changed.
    SetQuestMessageUi(nullptr);
    CMyInfo* me = CMyInfo::GetInstance();
    // The list belongs to the singleton and may still hold badges from an earlier test.
    me->m_ownBadges.RemoveAll();
    Receive(ob2test::MakeBadgeList({1103, 7}), 94, OnBadgeList);
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    std::vector<std::uint32_t> shown;
    for (eBADGE_ID b : own.badges)
        shown.push_back(b);
    EXPECT_EQ(shown, (std::vector<std::uint32_t> {1103, 7}));

    // Takes away the league data while the fixture still owns it; it is put back below, as an
    // empty list must reach a present record to show that it clears it.
    CMyInfo::GetInstance()->m_league = nullptr;
    Receive(ob2test::MakeBadgeList({5}), 94, OnBadgeList);
    EXPECT_EQ(me->m_ownBadges.GetCount(), 2) << "no own team record: the list stays";
    CMyInfo::GetInstance()->m_league = league.get();
    Receive(ob2test::MakeBadgeList({}), 94, OnBadgeList);
    EXPECT_EQ(me->m_ownBadges.GetCount(), 0) << "count 0 empties it";
}

TEST_F(QuestHandlers, BadgeListReplacesTheOwnBadges)
{
    Receive(ob2test::MakeBadgeList({1103, 7, 99}), 94, OnBadgeList);
    ASSERT_TRUE(ui.badges.has_value());
    EXPECT_EQ(*ui.badges, (std::vector<std::uint32_t> {1103, 7, 99}));
    Receive(ob2test::MakeBadgeList({}), 94, OnBadgeList);
    EXPECT_TRUE(ui.badges->empty()) << "count 0 empties the list";

    // A count the message cannot hold is refused before anything changes.
    ob2test::Writer w;
    // Announces 1000 ids, which need 4000 bytes, and supplies a single one of 4 bytes.
    w.U32(1000).U32(5);
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(94, w.bytes()), 94, wire);
    // Emptied first, so any later value could come from nothing but the short message.
    ui.badges.reset();
    ExpectShortRead([&] { OnBadgeList(in); });
    EXPECT_FALSE(ui.badges.has_value());
}

TEST_F(QuestHandlers, CollectWordEventReadsOneCountPerLetter)
{
    // The word has three characters, so exactly three counts are read before the text. The zero in
    // the middle must be kept as a count and not end the list.
    Receive(ob2test::MakeCollectWordEvent(12, u"골든볼", {3, 0, 8}, u"모아 보세요"), 149, OnCollectWordEvent);
    ASSERT_EQ(ui.words.size(), 1u);
    EXPECT_EQ(ui.words[0].value, 12u);
    EXPECT_EQ(W(ui.words[0].word), u"골든볼");
    EXPECT_EQ(ui.words[0].counts, (std::vector<std::uint32_t> {3, 0, 8}));
    EXPECT_EQ(W(ui.words[0].text), u"모아 보세요");

    // One count short: the text cannot follow.
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::MakeCollectWordEvent(1, u"골든볼", {3, 0}, u""), 149, wire);
    ExpectShortRead([&] { OnCollectWordEvent(in); });
    // Still the one event from the first message: the read fails before OpenCollectWordEvent is
    // reached.
    EXPECT_EQ(ui.words.size(), 1u);

    Receive(ob2test::MakeEventPopup(), 153, OnEventPopup);
    EXPECT_EQ(ui.eventPopups, 1);
}

TEST_F(QuestHandlers, WeeklyLeaderStateAndItsAcknowledgement)
{
    struct SCase {
        const char* name;
        std::uint8_t mark;
        std::uint32_t user;
        bool checked;
        bool sends280;
    };
    // The acknowledgement depends on the user number and the checked flag, not on the mark: the
    // last row has mark 0 and is still acknowledged, because user 4242 is the own user and not yet
    // checked.
    const SCase cases[] = {
        {"own user, not checked: acknowledged", 2, 4242, false, true},
        {"own user, already checked", 2, 4242, true, false},
        {"another user", 1, 17, false, false},
        {"no mark, own user", 0, 4242, false, true},
    };
    for (const SCase& c : cases) {
        ui.sent.clear();
        ui.marks.clear();
        ui.weeklyChecked = c.checked;
        Receive(ob2test::MakeWeeklyLeaderBoard(c.mark, 31, c.user, 6, u"이번 주"), 185, OnWeeklyLeaderBoard);
        const auto& s = CWeeklyLeaderBoardMgr::GetInstance()->GetState();
        // Where the fields land in the seven state values: the mark at 2, the first u32 at 4, the
        // user number at 5 and the last byte at 6. The others stay 0, and the text goes to the
        // second text slot.
        const std::int32_t want[7] = {0, 0, c.mark, 0, 31, std::int32_t(c.user), 6};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(s.values[i], want[i]) << c.name << ", value " << i;
        EXPECT_EQ(W(s.texts[0]), u"") << c.name;
        EXPECT_EQ(W(s.texts[1]), u"이번 주") << c.name;
        if (c.sends280) {
            ASSERT_EQ(ui.sent.size(), 1u) << c.name;
            // Message id 280 is 0x118, sent low byte first as 24 and 1, followed by a single byte
            // 1.
            EXPECT_EQ(ui.sent[0].bytes, (std::vector<std::uint8_t> {280 & 0xFF, 280 >> 8, 1})) << c.name;
        } else {
            EXPECT_TRUE(ui.sent.empty()) << c.name;
        }
        // Exactly one call per message, also for mark 0: the mark has to be switched off as well
        // as on.
        EXPECT_EQ(ui.marks, std::vector<bool> {c.mark != 0}) << c.name;
    }
}

TEST_F(QuestHandlers, WeeklyLeaderSelectedNamesTheMission)
{
    Receive(ob2test::MakeWeeklyLeaderSelected(5), 186, OnWeeklyLeaderSelected);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].find(u"<font color='green'> 최다 득점</font> 미션"), std::u16string::npos);
    // Neither 0 nor 6 is defined in SetUp. Both messages are read to the end, and the count stays
    // at the one box from mission 5.
    Receive(ob2test::MakeWeeklyLeaderSelected(0), 186, OnWeeklyLeaderSelected);
    Receive(ob2test::MakeWeeklyLeaderSelected(6), 186, OnWeeklyLeaderSelected);
    EXPECT_EQ(ui.shown.size(), 1u) << "mission 0 and an unknown mission show nothing";
}

TEST_F(QuestHandlers, DailyStampBySubCode)
{
    ob2test::StampCard card;
    card.first = 77;
    card.blockA = {1, 2, 3, 4, 5, 6, 7, 8};
    card.blockB = {9, 9, 9, 9, 0, 0, 0, 1};
    // SYSTEMTIME has the day of the week as its third field, so the 14 here is the day of the
    // month.
    card.start = {2026, 12, 5, 14, 0, 0, 0, 0};
    card.second = {2026, 12, 5, 28, 23, 59, 59, 999};
    card.stamps = {1, 1, 0, 1};
    card.last = -3;
    Receive(ob2test::MakeDailyStampCard(card), 334, OnDailyStamp);
    const OBDailyStamp& s = CMyInfo::GetInstance()->GetDailyStampRecord();
    EXPECT_EQ(s.first, 77);
    EXPECT_EQ(s.blockA[7], 8);
    EXPECT_EQ(s.blockB[7], 1);
    EXPECT_EQ(s.start.wYear, 2026);
    EXPECT_EQ(s.start.wDay, 14);
    EXPECT_EQ(s.second.wDay, 28);
    EXPECT_EQ(s.second.wMilliseconds, 999);
    EXPECT_EQ(s.stamps[0], 1);
    EXPECT_EQ(s.stamps[2], 0);
    EXPECT_EQ(s.stamps[3], 1);
    EXPECT_EQ(s.last, -3);
    EXPECT_EQ(ui.stampCalls, std::vector<std::string> {"card"});
    // Besides telling the pane, a received card opens the box with its text, once.
    ASSERT_EQ(ui.stampBoxes.size(), 1u);
    EXPECT_EQ(ui.stampBoxes[0].rfind(u"스탬프 카드를 받았습니다.", 0), 0u);

    ui.stampCalls.clear();
    // Sub-codes 1, 2 and 3 lead to result, refresh and close. The unknown 9 is read and then
    // ignored, so it leaves no entry in the list below.
    Receive(ob2test::MakeDailyStampResult(4, 5, 6), 334, OnDailyStamp);
    Receive(ob2test::MakeDailyStampCode(2), 334, OnDailyStamp);
    Receive(ob2test::MakeDailyStampCode(3), 334, OnDailyStamp);
    Receive(ob2test::MakeDailyStampCode(9), 334, OnDailyStamp);
    EXPECT_EQ(ui.stampCalls, (std::vector<std::string> {"result 4 5 6", "refresh", "close"}));

    // Hidden for today: nothing is read or done.
    ui.stampCalls.clear();
    ui.stampHidden = true;
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::MakeDailyStampResult(1, 2, 3), 334, wire);
    OnDailyStamp(in);
    // One sub-code byte and three u32 values make 13, so not even the sub-code was taken: the
    // hidden check comes before any reading.
    EXPECT_EQ(in.GetRemaining(), 13u);
    EXPECT_TRUE(ui.stampCalls.empty());
}

TEST_F(QuestHandlers, ShortStampCardChangesNothing)
{
    ob2test::StampCard card;
    card.first = 5;
    // Stores a complete card first, so there is a known record that the short one could damage.
    Receive(ob2test::MakeDailyStampCard(card), 334, OnDailyStamp);
    ui.stampCalls.clear();
    ob2test::Writer w;
    // The 99 fills the four header bytes, which are ignored; the kind behind it is 0. A partly
    // stored record would therefore turn the 5 checked below into 0.
    w.U8(0).U32(99);
    // With the four bytes above this gives 75 of the record's 76, one byte too few.
    w.Raw(ob2test::Bytes(kDailyStampWireBytes - 5, 0));
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(334, w.bytes()), 334, wire);
    ExpectShortRead([&] { OnDailyStamp(in); });
    EXPECT_EQ(CMyInfo::GetInstance()->GetDailyStampRecord().first, 5);
    EXPECT_TRUE(ui.stampCalls.empty());
}

} // namespace

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/notice/webpopups.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

// Adds nothing to GraphSuite; it gives these tests a suite name of their own.
class EventPopupMessage : public GraphSuite {};

// Without a screen's own UI, message 153 opens the event page popup on the
// sample layout; the page closes it by reporting "exit".
TEST_F(EventPopupMessage, OpensTheEventPageThatClosesOnExit)
{
    auto files = TestDialogFiles();
    files["xml/_eventPopup.xml"] = SampleLayoutWithTestImages("_eventPopup.xml");
    ASSERT_NE(files["xml/_eventPopup.xml"], "");
    TextTestRegion region("central", files);
    CPaneMan* pm = CPaneMan::GetInstance();
    ASSERT_TRUE(pm->CreateRoot(new CPane()));
    // Watches the views without owning them; the popup's side gets the unique_ptr.
    std::vector<CRecordingWebView*> views;
    // The factory captures the local list by reference, so it must be removed before this test
    // returns.
    SetWebViewFactory([&] {
        auto v = std::make_unique<CRecordingWebView>();
        // The pointer is noted before the return hands the view's ownership away.
        views.push_back(v.get());
        return v;
    });
    WebPageSettings().eventPage = u"https://portal.test/event";
    SetQuestMessageUi(nullptr);
    ob2test::Bytes wire;
    CInPacket packet = OpenServerMessage(ob2test::MakeEventPopup(), 153, wire);
    EXPECT_EQ(OnEventPopup(packet), 0);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->navigations, std::vector<std::u16string> {u"https://portal.test/event"});
    ASSERT_EQ(pm->GetRoot()->Children().size(), 1u);
    // Reporting the exit page takes the popup off the root, so the recorded view is not used after
    // this line.
    views[0]->Report(u"https://portal.test/exit");
    EXPECT_EQ(pm->GetRoot()->Children().size(), 0u);
    SetWebViewFactory(nullptr);
    // The settings are shared by the whole program; the page set above must not stay for later
    // tests.
    WebPageSettings().eventPage.clear();
    DeletePaneSingletons();
}

// 334 sub-code 0 as Python's struct writes it ('<B4sIIIII8H8H14B2xi': a
// header of DE AD BE EF, kind 1, rewards 610101 and 620101 with counts 2
// and 3, 2026-12-01 09:30 to 2026-12-14 23:59:59, days 0 and 2 stamped,
// the last i32 -7), apart from the test server's writer.
TEST_F(QuestHandlers, StampCardBodyAsPythonWritesIt)
{
    const char hex[] = "00deadbeef01000000354f0900457609000200000003000000ea070c000200010009001e0000000000ea070c0003000e00"
                       "17003b003b00000001000100000000000000000000000000f9ffffff";
    ob2test::Bytes body;
    // Takes two hex digits per byte and stops at the end of the string.
    for (const char* p = hex; p[0] && p[1]; p += 2)
        body.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    // 77 bytes: the sub-code and then the 76-byte record.
    ASSERT_EQ(body.size(), 1 + kDailyStampWireBytes);
    Receive(ob2test::OutMessage::Make(334, body), 334, OnDailyStamp);
    const OBDailyStamp& s = CMyInfo::GetInstance()->GetDailyStampRecord();
    EXPECT_EQ(s.Kind(), 1);
    EXPECT_EQ(s.RewardProduct(0), 610101u);
    EXPECT_EQ(s.RewardProduct(1), 620101u);
    EXPECT_EQ(s.RewardCount(0), 2u);
    EXPECT_EQ(s.RewardCount(1), 3u);
    EXPECT_EQ(s.start.wDay, 1);
    EXPECT_EQ(s.start.wHour, 9);
    EXPECT_EQ(s.second.wDay, 14);
    // Days 0 and 2 are stamped; the count must find both across the gap at day 1.
    EXPECT_EQ(s.StampCount(), 2);
    EXPECT_EQ(s.stamps[2], 1);
    EXPECT_EQ(s.last, -7);

    // The test server writes the same bytes.
    ob2test::StampCard card;
    card.first = 1;
    // The two products as little-endian u32: 35 4f 09 00 is 0x094f35, or 610101, and 45 76 09 00
    // is 0x097645, or 620101. blockB holds the counts 2 and 3 the same way.
    card.blockA = {0x35, 0x4f, 0x09, 0, 0x45, 0x76, 0x09, 0};
    card.blockB = {2, 0, 0, 0, 3, 0, 0, 0};
    card.start = {2026, 12, 2, 1, 9, 30, 0, 0};
    card.second = {2026, 12, 3, 14, 23, 59, 59, 0};
    card.stamps = {1, 0, 1};
    card.last = -7;
    ob2test::Bytes server = ob2test::MakeDailyStampCard(card).payload;
    // Drops the two-byte message id, so that both byte lists begin with the sub-code.
    server.erase(server.begin(), server.begin() + 2);
    // The server leaves the record's four header bytes at zero, while the text above fills them to
    // show that the reader ignores them. They are evened out before the comparison.
    body[1] = body[2] = body[3] = body[4] = 0;
    EXPECT_EQ(server, body);
}

// A kind out of 0..2 picks the nearest kind's pictures and texts.
TEST(DailyStampCard, KindIsClamped)
{
    OBDailyStamp s;
    // Values below the range become 0 and those above it 2: -4 gives 0, while 3 and 99 give 2. The
    // first entry names std::pair so that the element type of the list can be deduced.
    for (auto [raw, kind] : {std::pair {-4, 0}, {0, 0}, {2, 2}, {3, 2}, {99, 2}}) {
        s.first = raw;
        EXPECT_EQ(s.Kind(), kind) << raw;
    }
}

// The three pairs of the hide-for-today values in a registry folder of the
// test's own.
TEST(DailyStampHide, PairsRotateAndOnlyTodayCounts)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ob2stamphide" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Removes what an interrupted run may have left, since the first check needs an empty
    // registry.
    fs::remove_all(dir);
    // Set before the registry object is made. That object lives in the inner block, so it is gone
    // before the folder is deleted at the end.
    ScopedEnv env("OB2_REGISTRY_DIR", dir.string());
    {
        CStateRegistry reg;
        const SYSTEMTIME day1 = MakeSystemTime(2026, 12, 5, 10, 0, 0, 0);
        const SYSTEMTIME day1Late = MakeSystemTime(2026, 12, 5, 23, 59, 0, 0);
        // Two minutes after day1Late but on the next date: hiding goes by the calendar day, not by
        // hours passed.
        const SYSTEMTIME day2 = MakeSystemTime(2026, 12, 6, 0, 1, 0, 0);
        EXPECT_FALSE(IsDailyStampHidden(&reg, 11, day1)) << "nothing written yet";
        HideDailyStamp(&reg, 11, day1);
        EXPECT_TRUE(IsDailyStampHidden(&reg, 11, day1Late));
        EXPECT_FALSE(IsDailyStampHidden(&reg, 11, day2)) << "a new day shows the card again";
        EXPECT_FALSE(IsDailyStampHidden(&reg, 12, day1)) << "another team";
        EXPECT_EQ(ReadRegistryText(&reg, u"DailyStampNotice_1_00", u""), u"20261205100000");
        // The fallback 9 is not a valid pair, so a missing value cannot look like the expected 1.
        EXPECT_EQ(ReadRegistryDword(&reg, u"DailyStampNotice_2_00", 9), 1u);
        HideDailyStamp(&reg, 12, day1);
        HideDailyStamp(&reg, 13, day1);
        // Teams 11, 12 and 13 filled pairs 0, 1 and 2, so the next index has wrapped round to 0.
        EXPECT_EQ(ReadRegistryDword(&reg, u"DailyStampNotice_2_00", 9), 0u);
        // The fourth team overwrites the first pair.
        HideDailyStamp(&reg, 14, day1);
        EXPECT_EQ(ReadRegistryDword(&reg, u"DailyStampNotice_0_00", 0), 14u);
        EXPECT_FALSE(IsDailyStampHidden(&reg, 11, day1));
        EXPECT_TRUE(IsDailyStampHidden(&reg, 14, day1));
        // Team 13 sits in pair 2, which the overwriting of pair 0 leaves alone.
        EXPECT_TRUE(IsDailyStampHidden(&reg, 13, day1));

        // Only the first pair holding the team is looked at: an older day in
        // pair 1 hides a newer one in pair 2.
        WriteRegistryDword(&reg, u"DailyStampNotice_0_01", 20);
        WriteRegistryText(&reg, u"DailyStampNotice_1_01", u"20261101100000");
        WriteRegistryDword(&reg, u"DailyStampNotice_0_02", 20);
        WriteRegistryText(&reg, u"DailyStampNotice_1_02", u"20261205100000");
        EXPECT_FALSE(IsDailyStampHidden(&reg, 20, day1));

        // Values of the wrong type read as missing: a team as text is -1, a
        // date as a number the default date, a next pair as text 0.
        WriteRegistryText(&reg, u"DailyStampNotice_0_00", u"14");
        EXPECT_FALSE(IsDailyStampHidden(&reg, 14, day1));
        // Pair 0 still has the date written for team 14, so a team number that matches the -1 is
        // hidden today.
        EXPECT_TRUE(IsDailyStampHidden(&reg, 0xffffffffu, day1)) << "a team that is no number reads as -1";
        // A number where the date text belongs reads as the 1975 default, which is never today, so
        // team 30 is found but not hidden.
        WriteRegistryDword(&reg, u"DailyStampNotice_1_02", 5);
        WriteRegistryDword(&reg, u"DailyStampNotice_0_02", 30);
        EXPECT_FALSE(IsDailyStampHidden(&reg, 30, day1));
        // As text the 2 is not used and the index reads as 0, so team 40 goes into pair 0 and
        // replaces the text put there above.
        WriteRegistryText(&reg, u"DailyStampNotice_2_00", u"2");
        HideDailyStamp(&reg, 40, day1);
        EXPECT_EQ(ReadRegistryDword(&reg, u"DailyStampNotice_0_00", 0), 40u);
    }
    fs::remove_all(dir);
}

#include "client/ui/common/partedpane.h"

namespace {

// A root screen that counts its updates. The override does not call the base, so a refresh has no
// effect beyond the count.
class CCountedScreen : public CPartedPane {
public:
    CCountedScreen() : CPartedPane(u"") {}
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

} // namespace

class FreeDataRefresh : public GraphSuite {};

// Without a screen's own UI, free data 1010 refreshes the main screen; other
// keys leave it.
TEST_F(FreeDataRefresh, Key1010RefreshesTheMainScreen)
{
    TextTestRegion region("korea", TestDialogFiles());
    CPaneMan* pm = CPaneMan::GetInstance();
    // The test keeps a reference of its own, so the counter can be read whatever the pane manager
    // does with the root.
    ZRef<CCountedScreen> screen = new CCountedScreen();
    ASSERT_TRUE(pm->CreateRoot(screen.get()));
    SetQuestMessageUi(nullptr);
    auto deliver = [](std::int32_t key) {
        FreeDataFields f;
        f.key = key;
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(ob2test::MakeFreeData(f), 130, wire);
        OnFreeData(in);
    };
    // The neighbouring key goes first, while the count is still 0; after it, a count of exactly 1
    // can come from key 1010 alone.
    deliver(1011);
    EXPECT_EQ(screen->updates, 0);
    deliver(kRefreshFreeData);
    EXPECT_EQ(screen->updates, 1);
    DeletePaneSingletons();
}
