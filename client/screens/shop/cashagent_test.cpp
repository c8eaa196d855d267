// The billing agent bridge against the stand-in agent (ob2cashagent) run
// in a folder of the test's own: the requests as the agent reads them, the
// replies as the client takes them, the messages sent to the server after
// a purchase or a gift, and the failures (no agent, no acknowledgement, no
// answer, unsafe fields, stray and malformed replies, a closed agent).
#include "client/screens/shop/cashagent.h"
#include "client/screens/shop/cashmgr.h"
#include "client/screens/shop/agentprotocol.h"
#include "client/bridge/gwcsystem.h"
#include "client/screens/shop/shopbytes_test_support.h"

#include "client/core/app/nation.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/shop.h"
#include "client/handlers/purchasemessages.h"
#include "platform/base/clocks.h"
#include "platform/base/codepage.h"
#include "platform/base/sync.h"
#include "platform/base/utf.h"
#include "platform/ipc/agentchannel.h"
#include "platform/testing/scopedenv.h"
#include "platform/testing/tempname.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

#include "client/core/app/clientapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kProduct = 7101;
constexpr std::uint32_t kCode = 771100;

using shoptest::Bytes;
using shoptest::Str;
using shoptest::U32;
using shoptest::U8;

class CashAgent : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNationCodeForTesting(0);
        SetClientConnectionForTesting(&conn);
        // A fake clock: each step of a wait lets `stepMs` pass, once the
        // agent has answered all it has read. A reply is then sent, and
        // read within the step that finds it, however slow the agent.
        SetCashWaitLoop({[this] {
                             AgentSettled();
                             clock += stepMs;
                         },
                         [this] { return clock; }});
        // The acknowledgement's wait (the synchronous call's) counts the
        // tick count: frozen, only the agent's answer or its closed
        // connection ends it, however long a busy machine takes to run the
        // agent.
        platform::FreezeTickCountForTesting(true);
        COBCashAgent::Instance().Reset();
        OBItemInfo p;
        p.key = kProduct;
        p.itemCode = kCode;
        p.name = ZXStringW(u"캐쉬 상품");
        shop.AddItemInfo(p);
    }
    void TearDown() override
    {
        COBCashAgent::Instance().Reset();
        StopAgent();
        SetCashWaitLoop({});
        platform::FreezeTickCountForTesting(false);
        SetClientConnectionForTesting(nullptr);
        SetNationCodeForTesting(0);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // `runAs` runs the agent through setpriv as another user, in a folder
    // of that user's; its socket is then moved into the test's folder.
    void StartAgent(const std::string& script, const char* cash = "5000", const char* runAs = nullptr)
    {
        // The agent before it would keep its socket until the new one
        // replaces it, so a connection could reach the old one or none.
        StopAgent();
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        std::ofstream(folder / "script.txt") << script;
        const char* bin = std::getenv("OB2_BINARY_DIR");
        ASSERT_NE(bin, nullptr);
        const std::string exe = std::string(bin) + "/tools/cashagent/ob2cashagent";
        const std::string s = (folder / "script.txt").string(), r = (folder / "record.txt").string();
        const std::string log = (folder / "agent.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args {exe, "--cash", cash, "--script", s, "--record", r};
        std::vector<std::string> env;
        std::string socket = platform::AgentChannelPath(agentprotocol::kTitle);
        const fs::path theirs = folder / "theirs";
        if (runAs) {
            fs::create_directories(theirs);
            fs::permissions(theirs, fs::perms::owner_all);
            ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
            fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec);
            ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
            args.insert(args.begin(), {"/usr/bin/setpriv", std::string("--reuid=") + runAs,
                                       std::string("--regid=") + runAs, "--clear-groups"});
            args.resize(args.size() - 2);
            for (char** e = environ; *e; ++e)
                if (std::strncmp(*e, "OB2_CASH_AGENT_DIR=", 19) != 0)
                    env.push_back(*e);
            env.push_back("OB2_CASH_AGENT_DIR=" + theirs.string());
            socket = (theirs / agentprotocol::kTitle).string();
        } else {
            for (char** e = environ; *e; ++e)
                env.push_back(*e);
        }
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&agent, argv[0], &actions, nullptr, argv.data(), envp.data()), 0) << argv[0];
        posix_spawn_file_actions_destroy(&actions);
        // Its line comes once it listens: the socket's file is there from
        // its bind on, before connections are taken. Awaited until it
        // comes or the agent ends, however long a busy machine takes to
        // start it (the minute is a guard against a hang only).
        auto listening = [&] {
            std::ifstream in(log);
            for (std::string l; std::getline(in, l);)
                if (l.rfind("[cashagent] listening", 0) == 0)
                    return true;
            return false;
        };
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!listening() && Running() && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(listening() && fs::exists(socket)) << "the stand-in agent did not listen";
        if (runAs) {
            fs::rename(socket, folder / agentprotocol::kTitle);
            fs::permissions(folder, fs::perms::owner_all);
        }
    }
    // The agent runs on (it has not ended).
    bool Running()
    {
        if (agent <= 0)
            return false;
        if (waitpid(agent, nullptr, WNOHANG) == 0)
            return true;
        agent = -1;
        return false;
    }
    // Waits until the agent has settled every request it has read (its
    // "read N" and "settled N" lines agree), or has ended.
    void AgentSettled()
    {
        const fs::path log = folder / "agent.log";
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (;;) {
            long read = 0, settled = 0;
            std::ifstream in(log);
            for (std::string l; std::getline(in, l);) {
                if (l.rfind("[cashagent] read ", 0) == 0)
                    read = std::atol(l.c_str() + 17);
                else if (l.rfind("[cashagent] settled ", 0) == 0)
                    settled = std::atol(l.c_str() + 20);
            }
            if (read == settled || !Running() || std::chrono::steady_clock::now() > guard)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void StopAgent()
    {
        if (agent > 0) {
            kill(agent, SIGTERM);
            waitpid(agent, nullptr, 0);
        }
        agent = -1;
    }
    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder / "record.txt");
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    std::vector<WORD> Sent() const { return conn.Ids(); }

    fs::path folder = UniqueTempPath("ob2-cashagent");
    ScopedEnv dir {"OB2_CASH_AGENT_DIR", folder.string()};
    CSentRecorder conn;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::uint32_t clock = 1000;
    std::uint32_t stepMs = 1;
    pid_t agent = -1;
    COBCashAgent& a = COBCashAgent::Instance();
};

const std::string kPurchase = "7294E509-7D4F-0c5d-0AD2-EECFF7719467";

} // namespace

TEST_F(CashAgent, TheBalanceIsAskedWhenTheAgentIsFoundAndShownGrouped)
{
    StartAgent("");
    auto* mgr = COBCashMgr::GetInstance();
    EXPECT_EQ(mgr->GetCash(), 5000);
    EXPECT_EQ(mgr->Cash(), 5000);
    EXPECT_EQ(Recorded(), std::vector<std::string>({"balance 93920A00-B7F5-9da4-B90E-72E885EC5017"}));
    // The balance held is not asked again.
    EXPECT_EQ(mgr->GetCash(), 5000);
    EXPECT_EQ(Recorded().size(), 1u);
    mgr->SetCash(0);
}

// The purchase request, the reply's keys, and the report 86 by nation.
TEST_F(CashAgent, APurchaseReportsItsOrderToTheServer)
{
    struct Case {
        int nation;
        const char* reply;
        std::uint32_t order;
        std::u16string extra;
    } cases[] = {
        {0, "RESULT=1|RETMSG=123.abc|CASH=5000", 123, u"abc"},
        {3, "RESULT=1|RETMSG=123|CASH=5000", 123, u""},
        {0, "RESULT=1|RETMSG=123|CASH=5000", 0, u""},
        {0, "RESULT=1|RETMSG=.abc|CASH=5000", 0, u""},
        {0, "RESULT=1|RETMSG=99999999999.abc|CASH=5000", 0, u""},
        {0, "OTHER=2|CASH=4700|RESULT=1|RETMSG=7.x=y", 7, u"x=y"},
    };
    for (const Case& c : cases) {
        SetNationCodeForTesting(c.nation);
        a.Reset();
        conn.sent.clear();
        StartAgent(std::string("purchase reply ") + c.reply + "\n");
        a.GetCash();
        const SCashPurchaseResult r = a.Buy(kProduct, 4, u"BC-7101", 77, u"501", nullptr);
        EXPECT_EQ(r.result, 1u) << c.reply;
        ASSERT_EQ(Sent(), std::vector<WORD>({86})) << c.reply;
        Bytes want;
        U8(want, 1);
        U32(want, kProduct);
        U32(want, 1);
        U32(want, 77);
        U32(want, c.order);
        Str(want, c.extra);
        EXPECT_EQ(conn.sent[0].fields, want) << c.reply;
        // The same body as Python's struct writes it apart from the client.
        std::string hex;
        for (std::uint8_t b : conn.sent[0].fields) {
            char h[4];
            std::snprintf(h, sizeof h, "%02x", b);
            hex += h;
        }
        const std::string extra8 = platform::Utf16ToUtf8(c.extra);
        const std::string cmd = "python3 -c \"import struct\ne = '" + extra8 +
                                "'.encode('utf-16-le')\nprint((struct.pack('<BIIII', 1, " + std::to_string(kProduct) +
                                ", 1, 77, " + std::to_string(c.order) + ") + struct.pack('<H', len(e) // 2) + e).hex())\"";
        std::FILE* py = popen(cmd.c_str(), "r");
        ASSERT_NE(py, nullptr);
        char line[256] = {};
        const bool answered = std::fgets(line, sizeof line, py) != nullptr;
        pclose(py);
        ASSERT_TRUE(answered) << "python3 did not answer";
        EXPECT_EQ(hex + "\n", std::string(line)) << c.reply;
        const std::vector<std::string> rec = Recorded();
        ASSERT_EQ(rec.size(), 2u);
        EXPECT_EQ(rec[1], "purchase " + kPurchase + "=BC-7101|77|501|4");
        StopAgent();
        fs::remove(folder / "record.txt");
    }
}

TEST_F(CashAgent, AFailedPurchaseKeepsItsMessageWithBlanksAndReportsNothing)
{
    StartAgent("purchase reply RESULT=3|RETMSG=cash%20too%20low|CASH=12\n");
    a.GetCash();
    const SCashPurchaseResult r = a.Buy(kProduct, 0, u"BC-7101", 77, u"", nullptr);
    EXPECT_EQ(r.result, 3u);
    EXPECT_EQ(r.message, u"cash too low");
    EXPECT_EQ(a.Cash(), 12);
    EXPECT_TRUE(Sent().empty());
}

// Whatever the reply's numbers, a bad one changes nothing.
TEST_F(CashAgent, MalformedNumbersInARepliesChangeNothing)
{
    StartAgent("purchase reply RESULT=abc|CASH=99999999999|RETMSG\n"
               "purchase reply RESULT=1x|CASH=-5\n"
               "purchase reply \n");
        a.GetCash();
    SCashPurchaseResult r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(a.Cash(), 5000);
    EXPECT_TRUE(r.message.empty());
    // "%d" reads the leading digits.
    r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(a.Cash(), -5);
    r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.result, 0u);
}

TEST_F(CashAgent, AGiftSendsItsReportWhateverItsResultAndClosesThePane)
{
    StartAgent("gift reply RESULT=2|RETMSG=no|CASH=4000\n");
    a.GetCash();
    const SCashPurchaseResult r = a.Gift(kProduct, 2, u"BC-7101", 1009, u"보내는이", u"받는이", u"둘째", nullptr);
    EXPECT_EQ(r.result, 2u);
    EXPECT_EQ(r.message, u"no");
    ASSERT_EQ(Sent(), std::vector<WORD>({136}));
    Bytes want;
    U32(want, 1009);
    U8(want, 0);
    EXPECT_EQ(conn.sent[0].fields, want);
    const std::vector<std::string> rec = Recorded();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[1], "gift E630A70A-75DC-9df0-D911-1E4039082705=BC-7101|1009|보내는이|받는이|둘째|2");
}

// No answer, no acknowledgement, no agent: each operation's own texts.
TEST_F(CashAgent, TheFailureTexts)
{
    stepMs = 1000;
    StartAgent("purchase silent\npurchase noack\ngift silent\ngift noack\ncoupons silent\ncoupons noack\n"
               "coupons silent\ncoupons noack\n");
        a.GetCash();
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, u"", nullptr).message, u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, u"", nullptr).message, u"구입 프로세스 호출에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.Gift(kProduct, 0, u"BC", 1, u"a", u"b", u"c", nullptr).message,
              u"시간 초과로 선물하기에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.Gift(kProduct, 0, u"BC", 1, u"a", u"b", u"c", nullptr).message,
              u"선물 프로세스 호출에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.QueryCoupons(u"BC").message, u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.QueryCoupons(u"BC").message, u"구입 프로세스 호출에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.ListCoupons().message, u"시간 초과로 조회에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.ListCoupons().message, u"조회 프로세스 호출에 실패하였습니다.\n다시 시도하세요.");
    // Neither a timed-out nor a refused call reports to the server.
    EXPECT_TRUE(Sent().empty());
    StopAgent();
    a.Reset();
    const SCashPurchaseResult none = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(none.message, u"잠시 후에 다시 시도해주세요.");
    EXPECT_EQ(none.result, 0u);
    EXPECT_EQ(a.GetCash(), 0);
    EXPECT_EQ(a.SendKeypadEntry(u"1234").status, 0);
}

// A field that would shift the agent's fields, a text the code page cannot
// hold and a request past its buffer are refused before anything is sent.
TEST_F(CashAgent, UnsafeOrOverlongRequestsAreRefusedUnsent)
{
    StartAgent("");
    a.GetCash();
    const std::u16string refused = u"구입 프로세스 호출에 실패하였습니다.\n다시 시도하세요.";
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, u"501|9", nullptr).message, refused);
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC=1", 1, u"", nullptr).message, refused);
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, std::u16string(u"5\n01"), nullptr).message, refused);
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, std::u16string(1, u'\0'), nullptr).message, refused);
    EXPECT_EQ(a.Buy(kProduct, 0, u"BCä", 1, u"", nullptr).message, refused) << "no byte for it in 949";
    EXPECT_EQ(a.Buy(kProduct, 0, std::u16string(300, u'B'), 1, u"", nullptr).message, refused);
    EXPECT_EQ(a.Gift(kProduct, 0, u"BC", 1, u"a|b", u"b", u"c", nullptr).message,
              u"선물 프로세스 호출에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(a.Gift(kProduct, 0, u"BC", 1, std::u16string(600, u'a'), u"b", u"c", nullptr).message,
              u"선물 프로세스 호출에 실패하였습니다.\n다시 시도하세요.");
    // The longest requests that fit (259 bytes and 519, each with its NUL)
    // go out; one byte more does not.
    const std::u16string fits(259 - kPurchase.size() - std::string("=|1||0").size(), u'B');
    EXPECT_EQ(a.Buy(kProduct, 0, fits + u"B", 1, u"", nullptr).message, refused);
    EXPECT_NE(a.Buy(kProduct, 0, fits, 1, u"", nullptr).message, refused);
    const std::u16string giftFits(519 - 36 - std::string("=BC|1||b|c|0").size(), u'a');
    const std::u16string giftRefused = u"선물 프로세스 호출에 실패하였습니다.\n다시 시도하세요.";
    EXPECT_EQ(a.Gift(kProduct, 0, u"BC", 1, giftFits + u"a", u"b", u"c", nullptr).message, giftRefused);
    EXPECT_NE(a.Gift(kProduct, 0, u"BC", 1, giftFits, u"b", u"c", nullptr).message, giftRefused);
    const std::vector<std::string> rec = Recorded();
    ASSERT_EQ(rec.size(), 3u) << "the balance, then only the requests that fit";
    EXPECT_EQ(rec[1].size(), std::string("purchase ").size() + 259);
    EXPECT_EQ(rec[2].size(), std::string("gift ").size() + 519);
}

TEST_F(CashAgent, CouponReplies)
{
    StartAgent("coupons reply 1000|3|501|10%25|PCT|10|20990101000000|502|천 캐쉬 쿠폰|MT|300|\n"
               "coupons reply 999|1|501|a|b|c|d\n"
               "coupons reply 1000|5|503|a|b|c|d|504|e\n"
               "coupons reply 1000|1|notanumber|a|b|c|d\n"
               "coupons reply 1000|2|501|%20x|b|c|d\n");
    SCouponList l = a.QueryCoupons(u"BC-7101");
    EXPECT_EQ(l.result, 1000u);
    EXPECT_EQ(l.count, 3u);
    ASSERT_EQ(l.coupons.size(), 2u);
    EXPECT_EQ(l.coupons[501], std::vector<std::u16string>({u"501", u"10%25", u"PCT", u"10", u"20990101000000"}));
    EXPECT_EQ(l.coupons[502], std::vector<std::u16string>({u"502", u"천 캐쉬 쿠폰", u"MT", u"300", u""}));
    l = a.QueryCoupons(u"BC-7101");
    EXPECT_EQ(l.result, 999u);
    EXPECT_TRUE(l.coupons.empty());
    EXPECT_EQ(l.message, u"999|1|501|a|b|c|d");
    // Fewer fields than the count: the whole coupons there are read.
    l = a.QueryCoupons(u"BC-7101");
    EXPECT_EQ(l.count, 5u);
    ASSERT_EQ(l.coupons.size(), 1u);
    EXPECT_EQ(l.coupons.count(503), 1u);
    l = a.QueryCoupons(u"BC-7101");
    EXPECT_TRUE(l.coupons.empty());
    l = a.ListCoupons();
    EXPECT_EQ(l.coupons[501][1], u"%20x") << "the texts stay as they came";
    EXPECT_EQ(l.message, u"1000|2|501| x|b|c|d");
    const std::vector<std::string> rec = Recorded();
    ASSERT_EQ(rec.size(), 6u);
    EXPECT_EQ(rec[1], "coupons 4A5B2E5A-C430-5d94-4427-B1AA933F3A6B=BC-7101");
    EXPECT_EQ(rec[5], "coupons 4A5B2E5A-C430-5d94-4427-B1AA933F3A6B=COUPONLIST");
}

// Replies that came with nothing waiting, one too long to be a reply, and
// one after the wait ran out: none changes what is held.
TEST_F(CashAgent, StrayLongAndLateRepliesAreIgnored)
{
    stepMs = 1000;
    StartAgent("connect stray CASH=1\n"
               "balance reply CASH=7000\n"
               "purchase stray RESULT=1|RETMSG=5.a|CASH=1\n"
               "purchase reply RESULT=1|RETMSG=" + std::string(2000, 'x') + "\n"
               "purchase late RESULT=1|RETMSG=8.late|CASH=2\n"
               "balance reply CASH=6000\n");
    EXPECT_EQ(a.GetCash(), 7000) << "the reply on connecting came with nothing pending";
    // A reply without its event: the wait runs out, and a purchase whose
    // wait ran out is no success whatever was read.
    SCashPurchaseResult r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.message, u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.");
    // Too long to be a reply: nothing is taken from it.
    r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.result, 0u);
    EXPECT_TRUE(r.message.empty());
    r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.message, u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.");
    // The late answer comes ahead of the next request's: logged, not
    // taken; the balance is that request's own reply.
    EXPECT_EQ(a.RequestCash(), 6000);
    EXPECT_TRUE(Sent().empty());
}

// An agent slower to answer than a whole wait's steps take on this
// machine: its answers still come within the fake time, silence still runs
// the wait out.
TEST_F(CashAgent, ASlowAgentsAnswersAreTakenAndItsSilenceRunsOut)
{
    stepMs = 1000;
    StartAgent("agent pause 300\nbalance reply CASH=7000\npurchase silent\n"
               "purchase reply RESULT=1|RETMSG=9.slow|CASH=6500\n");
    EXPECT_EQ(a.GetCash(), 7000);
    const std::uint32_t before = clock;
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, u"", nullptr).message, u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(clock - before, kAgentWaitMs) << "the silent wait ran its whole time out";
    const SCashPurchaseResult r = a.Buy(kProduct, 0, u"BC", 1, u"", nullptr);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.message, u"9.slow");
    EXPECT_EQ(a.Cash(), 6500);
}

// An agent of another user whose socket sits in the user's folder: never
// found, its balance never taken.
TEST_F(CashAgent, AnAgentOfAnotherUserIsRefused)
{
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run the stand-in agent as another user";
    // The stand-in agent and its libraries are run from the build folder as
    // that user: a build under a folder closed to others (root's home on a
    // fresh machine) cannot be run so.
    const char* bin = std::getenv("OB2_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string reach = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/test -x '" +
                              std::string(bin) + "/tools/cashagent/ob2cashagent'";
    if (std::system(reach.c_str()) != 0)
        GTEST_SKIP() << "user 65534 cannot reach the build folder " << bin;
    StartAgent("", "7777", "65534");
    EXPECT_EQ(a.GetCash(), 0);
    EXPECT_FALSE(a.IsConnected());
    EXPECT_EQ(a.Buy(kProduct, 0, u"BC", 1, u"", nullptr).message, u"잠시 후에 다시 시도해주세요.");
}

TEST_F(CashAgent, TheKeypadEntryIsSentInBase36AndNeverRecorded)
{
    StartAgent("keypad reply OK|rest\nkeypad echo\n");
    a.SetTickSource([] { return DWORD(4242); });
    SKeypadVerdict v = a.SendKeypadEntry(u"1234567");
    EXPECT_EQ(v.status, 1);
    EXPECT_EQ(v.reply, u"OK");
    // Echoed: what was sent, digit by digit past 64 bits.
    v = a.SendKeypadEntry(u"12345678901234567890123");
    EXPECT_EQ(v.status, 1);
    std::u16string want;
    ASSERT_TRUE(DecimalDigitsToBase36(u"4212345678901234567890123", want));
    EXPECT_EQ(v.reply, want);
    EXPECT_EQ(a.SendKeypadEntry(u"12a4").status, 0);
    a.SetTickSource(nullptr);
    const std::vector<std::string> rec = Recorded();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[1], "keypad 6 characters");
    for (const std::string& l : rec)
        EXPECT_EQ(l.find("6ysio7"), std::string::npos);
}

TEST(CashAgentText, DigitByDigitBase36AgreesWith64Bits)
{
    for (const std::u16string d : {u"0", u"35", u"36", u"421234567", u"1099511627776", u"18446744073709551615"}) {
        std::u16string out;
        ASSERT_TRUE(DecimalDigitsToBase36(d, out));
        std::uint64_t v = 0;
        for (char16_t c : d)
            v = v * 10 + static_cast<std::uint64_t>(c - u'0');
        std::u16string ref;
        do {
            ref.insert(ref.begin(), u"0123456789abcdefghijklmnopqrstuvwxyz"[v % 36]);
            v /= 36;
        } while (v);
        if (ref == u"0")
            ref.clear();
        EXPECT_EQ(out, ref);
    }
    std::u16string out;
    EXPECT_FALSE(DecimalDigitsToBase36(u"", out));
    EXPECT_FALSE(DecimalDigitsToBase36(u"-1", out));
}

TEST(CashAgentText, KeyedNumbersAndOrderNumbers)
{
    std::int32_t v = 7;
    EXPECT_TRUE(COBCashAgent::ReadKeyedNumber("CASH=2147483647", "CASH", v));
    EXPECT_EQ(v, 2147483647);
    EXPECT_TRUE(COBCashAgent::ReadKeyedNumber("CASH=-2147483648", "CASH", v));
    EXPECT_EQ(v, -2147483647 - 1);
    for (const char* bad : {"CASH=2147483648", "CASH=", "CASH=x1", "CASHX=1", "cash=1", "CASH=99999999999999999999"})
        EXPECT_FALSE(COBCashAgent::ReadKeyedNumber(bad, "CASH", v)) << bad;
    std::uint32_t order = 1;
    std::u16string extra;
    COBCashAgent::SplitOrder(u"4294967295.e", 0, order, extra);
    EXPECT_EQ(order, 4294967295u);
    EXPECT_EQ(extra, u"e");
    COBCashAgent::SplitOrder(u"4294967296.e", 0, order, extra);
    EXPECT_EQ(order, 0u);
    EXPECT_TRUE(extra.empty());
    COBCashAgent::SplitOrder(u"12.3", 3, order, extra);
    EXPECT_EQ(order, 0u) << "nation 3: the whole message is the number";
}

// The request texts' bytes in 949 and 932 against Python's codecs.
TEST(CashAgentText, CodePagesAgreeWithPython)
{
    const std::u16string texts[] = {u"보내는이", u"アイテム", u"Latin-1 abc", u"한글과 カナ", u"€", u"¢", u"ä", u"똠방각하"};
    auto hex = [](const std::string& bytes) {
        std::string out;
        for (unsigned char c : bytes) {
            char b[4];
            std::snprintf(b, sizeof b, "%02x", c);
            out += b;
        }
        return out;
    };
    std::string program = "import sys\nfor cp in ('cp949', 'cp932'):\n for h in sys.argv[1:]:\n  try: "
                          "print(bytes.fromhex(h).decode().encode(cp).hex())\n  except UnicodeEncodeError: "
                          "print('none')\n";
    std::string cmd = "python3 -c \"" + program + "\"";
    for (const std::u16string& t : texts)
        cmd += " " + hex(platform::Utf16ToUtf8(t));
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> want;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        want.push_back(l);
    }
    pclose(p);
    ASSERT_EQ(want.size(), 2 * std::size(texts)) << "python3 did not answer";
    std::size_t k = 0;
    for (unsigned cp : {949u, 932u})
        for (const std::u16string& t : texts) {
            std::string ours;
            const std::string got = ToAgentCodePage(t, cp, ours) ? hex(ours) : "none";
            EXPECT_EQ(got, want[k++]) << "code page " << cp << " text " << platform::Utf16ToUtf8(t);
        }
}

// The charge window: ended by the agent's return signal (then the balance
// is asked again), and by the agent's connection closing.
TEST_F(CashAgent, TheChargeWindowEndsOnTheAgentsSignalOrItsClosedConnection)
{
    StartAgent("window return 30\nbalance reply CASH=5000\nbalance reply CASH=9000\nwindow close\n");
    EXPECT_EQ(a.GetCash(), 5000);
    a.ShowAgentWindow();
    EXPECT_EQ(a.Cash(), 9000);
    a.ShowAgentWindow();
    EXPECT_FALSE(a.IsConnected()) << "a closed agent is no longer found";
    const std::vector<std::string> rec = Recorded();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[1], "window return");
    EXPECT_EQ(rec[3], "window close");
}

// The client's quit ends the charge window too, while the agent keeps its
// window up: the client leaves the external-window mode and asks the
// balance again.
TEST_F(CashAgent, TheChargeWindowEndsWhenTheClientQuits)
{
    StartAgent("window never\nbalance reply CASH=5000\nbalance reply CASH=7000\n");
    CClientApp app;
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(quit, nullptr);
    app.SetQuitEventForTesting(quit);
    IBridgeHost host;
    CGWCSystem bridge(host);
    int polls = 0;
    bool drawingAtQuit = false;
    DWORD tick = 100000;
    a.SetTickSource([&] {
        if (++polls == 5) {
            drawingAtQuit = bridge.ClientDrawing();
            SetEvent(quit);
        }
        // A wait that missed the quit is ended here, as the agent would.
        if (polls == 200)
            if (HANDLE back = OpenEventW(EVENT_MODIFY_STATE, FALSE, reinterpret_cast<LPCWSTR>(agentprotocol::kWindowReturnEvent))) {
                SetEvent(back);
                CloseHandle(back);
            }
        return tick += 10;
    });
    EXPECT_EQ(a.GetCash(), 5000);
    a.ShowAgentWindow();
    a.SetTickSource(nullptr);
    app.SetQuitEventForTesting(nullptr);
    CloseHandle(quit);
    EXPECT_GE(polls, 5) << "the window waited until the quit";
    EXPECT_LT(polls, 200) << "the quit ended it, not the agent";
    EXPECT_TRUE(drawingAtQuit);
    EXPECT_FALSE(bridge.ClientDrawing());
    EXPECT_EQ(a.Cash(), 7000) << "the balance asked again";
    EXPECT_TRUE(a.IsConnected());
}

// While the charge window is up the client window lies at the bottom, not
// topmost, and a full-screen client has set the taskbar's state to 0; then
// the state is put back and the window comes on top again, topmost when
// full screen.
TEST_F(CashAgent, TheChargeWindowPutsTheClientUnderItAndTheTaskbarBack)
{
    MonitorsTestSetLayout({{{0, 0, 1024, 768}, u"one"}}, {{1024, 768}});
    struct Case {
        bool fullScreen;
        LPARAM taskbarDuring;
        bool topmostAfter;
    } const cases[] = {{true, 0, true}, {false, ABS_AUTOHIDE, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fullScreen ? "full screen" : "windowed");
        StartAgent("window return 30\nbalance reply CASH=5000\nbalance reply CASH=6000\n");
        CClientApp app;
        HWND w = CreateWindowExW(0, u"client", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        app.SetMainWindow(w);
        ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        if (c.fullScreen)
            ASSERT_TRUE(SetWindowFullscreen(w, TRUE));
        APPBARDATA bar {sizeof(APPBARDATA)};
        bar.lParam = ABS_AUTOHIDE;
        SHAppBarMessage(ABM_SETSTATE, &bar);
        bool topmostDuring = true;
        LPARAM taskbarDuring = -1;
        DWORD tick = 100000;
        a.SetTickSource([&] {
            topmostDuring = (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            taskbarDuring = LPARAM(SHAppBarMessage(ABM_GETSTATE, nullptr));
            return tick += 10;
        });
        EXPECT_EQ(a.GetCash(), 5000);
        a.ShowAgentWindow();
        a.SetTickSource(nullptr);
        EXPECT_FALSE(topmostDuring) << "at the bottom while the agent's window shows";
        EXPECT_EQ(taskbarDuring, c.taskbarDuring);
        EXPECT_EQ(SHAppBarMessage(ABM_GETSTATE, nullptr), UINT_PTR(ABS_AUTOHIDE)) << "the taskbar put back";
        EXPECT_EQ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmostAfter);
        EXPECT_EQ(a.Cash(), 6000);
        app.SetMainWindow(nullptr);
        DestroyWindow(w);
        a.Reset();
    }
    APPBARDATA bar {sizeof(APPBARDATA)};
    bar.lParam = ABS_ALWAYSONTOP;
    SHAppBarMessage(ABM_SETSTATE, &bar);
    MonitorsTestSetLayout({}, {});
}

// The charge window's wait sends the keep-alive 1 each 60001 ms of ticks.
// The window comes back on the fake clock, one poll after the keep-alive is
// due: a return after some real time would race the polls on a loaded
// machine.
TEST_F(CashAgent, TheChargeWindowKeepsTheConnectionAlive)
{
    StartAgent("window never\n");
    IBridgeHost host;
    CGWCSystem bridge(host);
    std::vector<int> modes;
    DWORD tick = 100000;
    a.SetTickSource([&tick, &bridge, &modes] {
        modes.push_back(bridge.ClientDrawing() ? bridge.ClientDrawingMode() : 0);
        tick += 20000;
        if (tick >= 240000)
            if (HANDLE back = OpenEventW(EVENT_MODIFY_STATE, FALSE, reinterpret_cast<LPCWSTR>(agentprotocol::kWindowReturnEvent))) {
                SetEvent(back);
                CloseHandle(back);
            }
        return tick;
    });
    a.GetCash();
    conn.sent.clear();
    modes.clear();
    a.ShowAgentWindow();
    a.SetTickSource(nullptr);
    // The client stays in the external-window mode while the window is up
    // and leaves it before the balance is asked again.
    EXPECT_GE(std::count(modes.begin(), modes.end(), kChargeWindowDrawingMode), 5) << "every poll of the wait";
    EXPECT_FALSE(bridge.ClientDrawing());
    ASSERT_FALSE(conn.sent.empty());
    EXPECT_EQ(conn.sent[0].id, 1);
    // Started at tick 120000; polled at 140000, 160000, 180000 (60000
    // after: not yet) and 200000, when the tick read is 220000.
    Bytes want;
    U32(want, 220000 - 500);
    EXPECT_EQ(conn.sent[0].fields, want);
}
