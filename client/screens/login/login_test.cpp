// The portal log-in's fields, message 3 and reply 3 against the test
// server's own readers and writers, and the stats file.
#include "client/core/app/options.h"
#include "client/core/app/pcroom.h"
#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/promotions.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/shop.h"
#include "client/screens/login/loginmessages.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/serverdata.h"
#include "client/handlers/timebasedreward.h"
#include "platform/base/threads.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/login/regionalroad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Builds tokens of an exact length for the cap tests.
std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// ---------------------------------------------------------------- fields

TEST(LoginFields, SplitInTheOrderOfEachNation)
{
    // From the second token on, each one carries the number of its own field, so a shift by one
    // place shows in the failure message.
    const std::u16string all = u"1|f2|f3|f4|f5|f6|f7|f8|f9|f10|f11|f12|f13|f14|f15|f16|f17|f18";
    struct Case {
        const char* name;
        int nation;
        bool feature15;
        std::u16string argument;
        // Lists only the fields worth checking in a case; the others are not compared.
        std::vector<std::pair<int, std::u16string>> expect;
    } const cases[] = {
        {"korea takes every field", 0, true, all,
         {{1, u"1"}, {4, u"f4"}, {5, u"f5"}, {13, u"f13"}, {14, u"f14"}, {15, u"f15"}, {17, u"f17"}, {18, u"f18"}}},
        // Outside Korea fields 4, 5 and 15 to 17 take no token.
        {"unknown nation", -1, false, u"1|a|b|c|d|e|f|g|h|i|j|k|auth",
         {{2, u"a"}, {3, u"b"}, {4, u""}, {5, u"_"}, {6, u"c"}, {12, u"i"}, {13, u"j"}, {14, u""}, {15, u"_"},
          {18, u"k"}}},
        // Japan: field 13 is "A" and the token after field 12 is field 18.
        {"japan", 3, false, u"1|a|b|c|d|e|f|g|h|i|auth", {{12, u"i"}, {13, u"A"}, {18, u"auth"}}},
        {"japan with switch 15", 3, true, u"1|a|b|c|d|e|f|g|h|i|x|auth",
         {{13, u"A"}, {14, u"x"}, {18, u"auth"}}},
        {"missing tokens stay empty", 0, true, u"7|acc", {{1, u"7"}, {2, u"acc"}, {3, u""}, {18, u""}, {16, u"_"}}},
        {"empty argument", 0, true, u"", {{1, u""}, {5, u"_"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For an unknown nation the tokens a and b fill fields 2 and 3, c to i fill 6 to 12, j
        // fills 13 and k fills 18. The final "auth" is then one token too many and is not used.
        // Field 5 reads "_" without a token, while field 4 stays empty.
        const SLoginFields f = SplitLoginArgument(c.argument, c.nation, c.feature15);
        for (const auto& [index, text] : c.expect)
            EXPECT_EQ(f[index], text) << "field " << index;
    }
}

// Each case fills one field beyond its cap, then exactly to it, so both sides of the limit are
// covered.
TEST(LoginFields, TokensLongerThanTheirFieldAreCutAtTheCap)
{
    struct Case {
        int field;
        std::size_t cap;
    } const cases[] = {{2, 255}, {5, 11}, {14, 31}, {18, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::u16string argument;
        for (int i = 1; i <= 18; ++i) {
            if (i > 1)
                argument += u'|';
            // Five characters over: for field 5, whose cap is 11, 16 are given and 11 must remain.
            // The other fields get a single "v".
            argument += i == c.field ? Repeat(u'x', c.cap + 5) : u"v";
        }
        // Nation 0 with the switch on takes a token for every field, so token i is field i and the
        // case needs no shifting.
        const SLoginFields f = SplitLoginArgument(argument, 0, true);
        EXPECT_EQ(f[c.field], Repeat(u'x', c.cap));
        // The token at the cap is kept whole.
        argument.clear();
        // The same argument with the token exactly at its cap, which must lose nothing.
        for (int i = 1; i <= 18; ++i)
            argument += (i > 1 ? u"|" : u"") + (i == c.field ? Repeat(u'y', c.cap) : std::u16string(u"v"));
        EXPECT_EQ(SplitLoginArgument(argument, 0, true)[c.field], Repeat(u'y', c.cap));
    }
}

// Only an empty text, "0" and "_" count as no time given. "00" is kept as it stands, so the
// comparison is by text and not by number.
TEST(LoginFields, EmptyZeroOrUnderscoreTimeBecomesNow)
{
    struct Case {
        std::u16string given;
        std::u16string expect;
        // Set only when the current time was put in; a time that was given leaves it at 0.
        std::int64_t loginTime;
    } const cases[] = {
        {u"", u"1797545299", 1797545299}, {u"0", u"1797545299", 1797545299}, {u"_", u"1797545299", 1797545299},
        {u"1700000000", u"1700000000", 0}, {u"00", u"00", 0},
    };
    for (const Case& c : cases) {
        SLoginFields f;
        f.field[3] = c.given;
        SubstituteLoginTime(f, 1797545299);
        EXPECT_EQ(f[3], c.expect);
        EXPECT_EQ(f.loginTime, c.loginTime);
    }
    EXPECT_EQ(LoginFieldNumber(u"1797545299"), 1797545299u);
    // A text that is no number reads as 0 and is not an error.
    EXPECT_EQ(LoginFieldNumber(u"x"), 0u);
}

// ------------------------------------------------------------- message 3

// The server's reader, written apart from the client's builder, reads
// every field back in the order of each nation.
TEST(LoginMessage, TheServerReadsEveryFieldPerNation)
{
    // Covers the order with all fields, the shorter one, and Japan's with and without switch 15.
    struct Case {
        const char* name;
        int nation;
        bool feature15;
    } const cases[] = {{"korea", 0, true}, {"unknown", -1, false}, {"japan", 3, false}, {"japan 15", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Field 3 is "_", so the next step replaces it with the time. Outside Korea the later
        // tokens move to other fields, which is why most checks below compare with f and not with
        // fixed texts.
        SLoginFields f = SplitLoginArgument(u"1001|acc|_|f4|f5|닉네임|tok|f8|42|f10|f11|f12|f13|f14|f15|f16|f17|auth",
                                            c.nation, c.feature15);
        SubstituteLoginTime(f, 1797545299);
        SLoginMessageInputs in;
        in.nation = c.nation;
        in.feature15 = c.feature15;
        in.sessionLoginText = u"session";
        in.argument2 = u"arg2";
        in.catalogueCrc = 0xA1B2C3D4u;
        in.programCrc = 0x01020304u;
        in.localAddress = u"127.0.0.1";
        const CSendPacket p = BuildLoginMessage(f, in);
        ASSERT_GE(p.GetLength(), 2u);
        // The first two bytes are the message number, low byte first. The server's reader is given
        // what follows them.
        EXPECT_EQ(p.GetPayload()[0] | p.GetPayload()[1] << 8, 3);
        const ob2test::Bytes fields(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
        auto q = ob2test::ReadLoginRequest(fields, c.nation, c.feature15);
        ASSERT_TRUE(q) << "message 3 does not read in the nation's order";
        // Fields 1 to 3 take the first three tokens in every nation, so these can be compared with
        // fixed values.
        EXPECT_EQ(q->userNumber, 1001u);
        EXPECT_EQ(q->field2, u"acc");
        EXPECT_EQ(q->loginTime, 1797545299u);
        EXPECT_EQ(q->field6, f[6]);
        EXPECT_EQ(q->field8, f[8]);
        EXPECT_EQ(q->field9, f[9]);
        EXPECT_EQ(q->field18, f[18]);
        EXPECT_EQ(q->argument2, u"arg2");
        EXPECT_EQ(q->field7, f[7]);
        EXPECT_EQ(q->catalogueCrc, 0xA1B2C3D4u);
        // Japan sends "A" here whatever the argument held, since its field 13 takes no token.
        EXPECT_EQ(q->field13, c.nation == 3 ? std::u16string(u"A") : f[13]);
        EXPECT_EQ(q->programCrc, 0x01020304u);
        EXPECT_EQ(q->localAddress, u"127.0.0.1");
        // The session text and fields 4 and 17 are compared for Korea alone, where those fields
        // take tokens.
        if (c.nation == 0) {
            EXPECT_EQ(q->sessionText, u"session");
            EXPECT_EQ(q->field4, u"f4");
            EXPECT_EQ(q->field17, u"f17");
        }
        if (c.feature15) {
            EXPECT_FALSE(q->field14.empty());
        }
        // Read in another nation's order it does not fit.
        EXPECT_FALSE(ob2test::ReadLoginRequest(fields, c.nation == 0 ? -1 : 0, c.feature15));
    }
}

// --------------------------------------------------------------- reply 3

// The switches a reply is read and written with.
class CSwitchServices : public CClientServices {
public:
    std::set<int> on;
    int GetFeature(int feature) override { return on.count(feature) ? 1 : 0; }
};

// Stands in for the client behind the reply reader and records when the reader calls back. It
// answers from the same set of switches as the services, so the two cannot disagree within a test.
class CFakeReaders : public ILoginReplyReaders {
public:
    explicit CFakeReaders(CSwitchServices& s, int nation) : m_s(s), m_nation(nation) {}
    bool IsFeatureOn(int feature) override { return m_s.on.count(feature) != 0; }
    int Nation() override { return m_nation; }
    // The checksum of the region data the client claims to hold. A reply with the same value is
    // current, and any other marks the data stale.
    std::uint32_t RegionInfoCrc() override { return 0x5151; }
    // Where in the reply the window mode is set: what was read by then.
    void ApplyScreenMode() override
    {
        ++screenModeCalls;
        // Grade 2 at entry 6 comes from the sample account, so finding it means the bonus table
        // has been read.
        bonusReadBefore = CIGRBonusTable::GetInstance()->MinimumGrade(6) == 2;
        // False too when a test has not set the session, so the flag only means something where it
        // has.
        webNoticeReadBefore = session && !session->webNoticeAddress.IsEmpty();
    }
    // The regional road's switch: the bytes left unread when it came.
    void ApplyRegionalScreenMode() override
    {
        ++regionalModeCalls;
        // -1 marks a test that did not hand over its packet, which keeps it apart from a true
        // remainder of 0.
        remainingAtRegionalMode = packet ? static_cast<int>(packet->GetRemaining()) : -1;
    }
    // Borrowed from the test, which keeps the session and the packet alive during the read.
    SLoginSession const* session = nullptr;
    CInPacket const* packet = nullptr;
    int regionalModeCalls = 0, remainingAtRegionalMode = -1;
    int screenModeCalls = 0;
    bool bonusReadBefore = false, webNoticeReadBefore = false;

private:
    CSwitchServices& m_s;
    int m_nation;
};

class LoginReply : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Korean region: the options file is named after it.
        m_folder = std::make_unique<TestProgramFolder>("loginreply");
        m_folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        m_dir = m_folder->dir / "config";
        std::filesystem::create_directories(m_dir);
        // Sends the options file into the temporary folder, so the tests do not touch the user's
        // own settings.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        SetClientServices(&m_services);
        std::string error;
        auto a = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
        // Without the sample account no reply can be built, so the set-up stops with the loader's
        // message.
        ASSERT_TRUE(a) << error;
        m_account = *a;
    }
    void TearDown() override
    {
        // The services are a member of this fixture and must not stay registered after it.
        SetClientServices(nullptr);
        // The options objects outlive a reply once it has been read. They are deleted so that the
        // next test starts without them.
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        unsetenv("XDG_CONFIG_HOME");
        m_folder.reset();
    }
    // The reply's payload after its id and result byte, as received.
    static CInPacket Received(const ob2test::OutMessage& m)
    {
        // Goes the whole way to the wire form and back, so framing is tested along with the
        // fields.
        const ob2test::Bytes body = ob2test::BuildBody(m);
        const ob2test::Bytes wire = ob2test::FramePacket(body, 0, false);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        in.ReadCompressedTable();
        // Takes off the reply number and the result byte, because ReadLoginReplyBody starts after
        // them. These are EXPECT checks because ASSERT needs a function that returns void.
        EXPECT_EQ(in.ReadU16(), 3);
        EXPECT_EQ(in.ReadU8(), 0);
        return in;
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::filesystem::path m_dir;
    CSwitchServices m_services;
    ob2test::Account m_account;
};

// Reply 2 of the regional road: the window mode by that road's rule, once,
// after the last field (the unused value outside Korea) was read.
TEST_F(LoginReply, TheRegionalReplySwitchesTheWindowModeAfterItsLastField)
{
    // Two nations, read in turn with one shared set of switches, which is therefore cleared on
    // each pass.
    for (int nation : {4, 1}) {
        SCOPED_TRACE(nation);
        // The switches the server writes with. Where they are regional, the client's features must
        // be on as well, or the two would disagree on which fields exist.
        ob2test::LoginSwitches sw = ob2test::SwitchesOfNation(nation);
        m_services.on.clear();
        if (sw.regional)
            m_services.on = {3, 4};
        CFakeReaders readers(m_services, nation);
        SLoginSession s;
        const ob2test::Bytes body = ob2test::BuildBody(ob2test::BuildRegionalLoginReply(m_account, nation));
        const ob2test::Bytes wire = ob2test::FramePacket(body, 0, false);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        in.ReadCompressedTable();
        ASSERT_EQ(in.ReadU16(), 2);
        ASSERT_EQ(in.ReadU8(), 0);
        // Lets the callback measure what is still unread at the moment it is called.
        readers.packet = &in;
        ReadRegionalLoginReplyBody(in, readers, s);
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(readers.regionalModeCalls, 1);
        // Nothing was left when the window mode was set, so the call came after the last field.
        EXPECT_EQ(readers.remainingAtRegionalMode, 0);
        EXPECT_EQ(readers.screenModeCalls, 0) << "not the portal road's rule";
    }
    m_services.on.clear();
}

TEST_F(LoginReply, TheSampleAccountFillsTheSessionRecords)
{
    CFakeReaders readers(m_services, 0);
    SLoginSession s;
    CInPacket in = Received(ob2test::BuildLoginReply(m_account, ob2test::SwitchesOfNation(0)));
    ReadLoginReplyBody(in, readers, s);
    // A remainder of 0 shows that the reader and the server's writer agree on the length of every
    // section.
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(s.teams.size(), 2u);
    EXPECT_EQ(s.teams[0].teamId, 20u);
    EXPECT_EQ(std::u16string(s.teams[0].managerName), u"박감독");
    EXPECT_EQ(s.teams[1].licensedTeamId, 0u);
    EXPECT_EQ(std::u16string(s.teams[1].customTeamName), u"한강 FC");
    // The options record took its 139 bytes: everything after it read in
    // place (the file's options then win over the server's, as they differ).
    EXPECT_NE(CSttOptions::Instance(), nullptr);
    // Must exist before the next lines look further into the pool; a null here ends the test.
    ASSERT_NE(CGiftItemPool::GetInstance()->FindGift(5001), nullptr);
    EXPECT_EQ(CGiftItemPool::GetInstance()->FindGift(5002)->count, 3u);
    EXPECT_EQ(CIGRBonusTable::GetInstance()->MinimumGrade(6), 2);
    EXPECT_EQ(CIGRBonusTable::GetInstance()->MinimumGrade(1), 1);
    EXPECT_EQ(CSafetyLockClient::GetInstance()->enabled, 0);
    EXPECT_EQ(s.sessionText.value, 1u);
    EXPECT_EQ(s.serverTime.wYear, 2026);
    EXPECT_EQ(s.serverTime.wDay, 17);
    // The shop's catalogue and the promotion list, by their owners' readers.
    EXPECT_NE(CShop::GetInstance()->GetCatalogueCrc(), 0u);
    EXPECT_EQ(GetPromotionEventMap().GetCount(), 1u);
    EXPECT_EQ(s.serverTime.wHour, 12);
}

// Sections present only under a switch, with the switches forced on.
TEST_F(LoginReply, SwitchedSectionsReadInTheirPlace)
{
    // The client's side of the switches. They have to match the server's side in sw, because a
    // section written but not expected would shift all that follows.
    m_services.on = {3, 16, 22, 24, 35, 39};
    m_account.regionCrc = 0x5151;
    m_account.cityId = 31;
    // The second box is empty on purpose: it must still be known as a box although no item lies in
    // it.
    m_account.boxes = {{7000, {11, 12}}, {7001, {}}};
    ob2test::LoginSwitches sw;
    sw.regional = sw.webNotice = sw.text24 = sw.leaderBoard = sw.reward = sw.keyed = true;
    struct Case {
        const char* name;
        int nation;
        // 0x5151 equals what CFakeReaders reports and so is not stale; 0x6262 differs and is.
        std::uint32_t regionCrc;
        bool stale;
    } const cases[] = {{"held region data", 0, 0x5151, false}, {"stale region data", 0, 0x6262, true},
                       {"PC-room kind 2", 4, 0x5151, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked out from the nation with the client's own rule, so that both sides treat the
        // PC-room part alike.
        sw.pcRoomKind2 = GetPCRoomMode(c.nation) == 2;
        m_account.regionCrc = c.regionCrc;
        CFakeReaders readers(m_services, c.nation);
        SLoginSession s;
        // Needed for webNoticeReadBefore, which stays false without a session to look at.
        readers.session = &s;
        // The table is shared by all passes. Left filled, it would make bonusReadBefore true
        // before this reply had been read that far.
        CIGRBonusTable::GetInstance()->RemoveAll();
        CInPacket in = Received(ob2test::BuildLoginReply(m_account, sw));
        ReadLoginReplyBody(in, readers, s);
        EXPECT_EQ(in.GetRemaining(), 0u);
        // The window mode between the bonus table and the web notice.
        EXPECT_EQ(readers.screenModeCalls, 1);
        EXPECT_EQ(readers.regionalModeCalls, 0) << "the portal road's rule only";
        // Together these two flags place the window-mode call: the bonus table was there and the
        // web notice was not.
        EXPECT_TRUE(readers.bonusReadBefore);
        EXPECT_FALSE(readers.webNoticeReadBefore);
        EXPECT_EQ(s.cityId, 31u);
        EXPECT_EQ(s.regionStale, c.stale);
        EXPECT_EQ(s.webNoticeAddress, u"https://example.org/notice");
        EXPECT_EQ(s.leaderBoard.text, u"weekly");
        EXPECT_EQ(s.serverTime.wHour, 12);
        const BoxItemMap& boxes = CBoxItemMap::GetInstance()->m_boxes;
        // Still two on the later passes, so reading the same boxes again does not add to the
        // shared map.
        EXPECT_EQ(boxes.GetCount(), 2u);
        // Item 12 is found through the box that holds it, while 7001 is recognised as a box
        // itself.
        EXPECT_TRUE(IsInAnyBox(boxes, 12));
        EXPECT_TRUE(IsBoxItem(boxes, 7001));
    }
}

// A reply cut where any of its sections starts is refused with an
// exception, never read past its end.
TEST_F(LoginReply, AReplyCutAtAnySectionIsRefused)
{
    CFakeReaders readers(m_services, 0);
    std::vector<std::size_t> sections;
    // The builder also reports the payload offset at which each section starts; these offsets are
    // the places to cut.
    const ob2test::OutMessage whole = ob2test::BuildLoginReply(m_account, ob2test::SwitchesOfNation(0), &sections);
    // Guards the loop below, which would pass without testing anything if no sections were
    // reported.
    ASSERT_GE(sections.size(), 10u);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        SCOPED_TRACE(k);
        ob2test::OutMessage cut = whole;
        // Keeps the bytes before section k and drops that section and all after it.
        cut.payload.resize(sections[k]);
        // Marks at or past the cut would refer to bytes that are gone, so they are removed before
        // the body is built.
        std::erase_if(cut.sections, [&](const auto& s) { return s.at >= sections[k]; });
        SLoginSession s;
        CInPacket in = Received(cut);
        // The packet itself is well formed and only too short, so the exception has to come from
        // reading the fields.
        EXPECT_THROW(ReadLoginReplyBody(in, readers, s), ZException);
    }
}

// ------------------------------------------------------------ stats file

TEST(StatsLogFile, SentWhenOneTo8191BytesAndDeletedAlways)
{
    // The process number in the name keeps test runs that overlap from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() / ("ob2stats" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "ob2statslog.ini";
    struct Case {
        std::size_t size;
        // The sizes sit on both sides of each limit: 0 and 8192 are refused, 1 and 8191 are sent.
        bool sent;
    } const cases[] = {{0, false}, {1, true}, {8191, true}, {8192, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        {
            // The block closes the stream, so the whole file is on disk before it is sent.
            std::ofstream f(file, std::ios::binary);
            for (std::size_t i = 0; i < c.size; ++i)
                f.put(static_cast<char>('a' + i % 26));
        }
        std::vector<CSendPacket> sent;
        const std::u16string path = file.u16string();
        // The return value tells whether the file was sent, not whether it existed: it is false
        // for an empty file too.
        EXPECT_EQ(SendStatsLogFile(path, [&](const CSendPacket& m) { sent.push_back(m); }), c.sent);
        // Checked for every size, so a file that was too large to send is deleted as well.
        EXPECT_FALSE(std::filesystem::exists(file));
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            const std::uint8_t* p = sent[0].GetPayload();
            // Two bytes of message number and two of length come before the file's bytes.
            ASSERT_EQ(sent[0].GetLength(), 4 + c.size);
            EXPECT_EQ(p[0] | p[1] << 8, 0);               // message 0
            EXPECT_EQ(std::size_t(p[2] | p[3] << 8), c.size); // u16 length
            EXPECT_EQ(p[4], 'a');
            // The last byte of the file. With 8191 bytes the final index is 8190, a multiple of
            // 26, so the letter is again 'a'.
            EXPECT_EQ(p[3 + c.size], static_cast<std::uint8_t>('a' + (c.size - 1) % 26));
        }
    }
    // No file: nothing sent, nothing fails.
    EXPECT_FALSE(SendStatsLogFile(file.u16string(), [](const CSendPacket&) { FAIL(); }));
    std::filesystem::remove_all(dir);
}

} // namespace
