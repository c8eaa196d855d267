// The built OB2Client, started as its own process group from a program
// folder of its own (the program, the sample region folder, version.ini
// naming the in-process test server), headless. Each run must end by
// itself with exit code 0 and leave no process behind.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/ui/common/inputscript.h"
#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ob2test::OutMessage;
using ob2test::ServerOptions;
using ob2test::TestServer;
using namespace ob2test;

namespace {

const std::string kDllText =
    "[MessageBox] OrbaOnline 2: Sorry, we failed to load dll, Please check your system and contact the publisher. -> OK";
const std::string kLostText = "서버와의 접속이 끊어져 클라이언트를 종료합니다.";
const std::string kCannotConnectText = "서버에 접속할 수 없습니다.";

struct RunResult {
    bool ended = false;    // ended by itself within the time limit
    int exitCode = -1;     // its exit code, -1 when killed by a signal
    bool strays = false;   // a process of its group outlived it
    std::string output;    // standard output and error
};

class ClientEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ob2e2e." + std::to_string(getpid()) + "." +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        // A copy, not a link: the program finds its folder from its own file.
        fs::copy_file(OB2_CLIENT_PROGRAM, dir / "OB2Client");
        fs::copy(OB2_SAMPLE_REGION, dir / "DAK", fs::copy_options::recursive);
    }
    void TearDown() override
    {
        shm_unlink(("/ob2-objects-" + std::to_string(geteuid()) + "-e2e-" + std::to_string(getpid())).c_str());
        server.Stop();
        fs::remove_all(dir);
    }

    void StartServer(ServerOptions options = {})
    {
        server.SetOptions(options);
        ASSERT_TRUE(server.Start());
        std::ofstream(dir / "version.ini") << "[SERVER]\nIP1=127.0.0.1:" << server.Port() << "\n";
    }
    void UseEngine(const char* library) { fs::copy_file(library, dir / "Orba_z.so"); }

    // Runs the client with the portal argument; `during` runs while it does.
    RunResult Run(const std::function<void(pid_t)>& during = {}, std::chrono::seconds limit = 30s)
    {
        RunResult r;
        std::vector<std::string> env;
        std::string asan = "ASAN_OPTIONS=";
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind(asan, 0) == 0) {
                asan = v + ":";
                continue;
            }
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_", 0) == 0 ||
                v.rfind("OB2_", 0) == 0 || v.rfind("XDG_", 0) == 0)
                continue;
            env.push_back(v);
        }
        const std::string state = (dir / "state").string();
        for (std::string v : {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "OB2_TRACE=1"})
            env.push_back(v);
        // The tests of the connection's own behaviour run the sample screen,
        // which connects at start-up; the login road's tests log in.
        if (!loginRoad) env.push_back("OB2_SAMPLE_SCREEN=1");
        for (auto const& v : extraEnv) env.push_back(v);
        // Under AddressSanitizer: a normal exit reports what the GL driver
        // of the splash window keeps, by then unloaded and unattributable.
        // The client's own code is leak-checked by its unit tests.
        env.push_back(asan + "detect_leaks=0");
        env.push_back("OB2_SYSTEM_DIR=" + state);
        env.push_back("OB2_REGISTRY_DIR=" + state);
        env.push_back("XDG_CONFIG_HOME=" + state);
        env.push_back("XDG_STATE_HOME=" + state);
        env.push_back("XDG_DATA_HOME=" + state);
        // The client's "Quit" and "Escape" are shared by the user's
        // processes: clients of parallel tests must not meet.
        env.push_back("OB2_OBJECT_NAMESPACE=e2e-" + std::to_string(getpid()));
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = (dir / "OB2Client").string();
        std::string portal = "e2e|tester";
        std::vector<char*> argv = {program.data(), portal.data()};
        for (auto& a : extraArgs) argv.push_back(a.data());
        argv.push_back(nullptr);

        const std::string outPath = (dir / "output.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        EXPECT_EQ(rc, 0);
        if (rc != 0) return r;

        if (during) during(pid);
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + limit;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        if (done == pid) {
            r.ended = true;
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        // Anything the client started ends with it (its exited children are
        // reaped once it is gone).
        const auto settle = std::chrono::steady_clock::now() + 2s;
        while (kill(-pid, 0) == 0 && std::chrono::steady_clock::now() < settle)
            std::this_thread::sleep_for(20ms);
        r.strays = kill(-pid, 0) == 0;
        if (r.strays) kill(-pid, SIGKILL);

        std::ifstream in(outPath);
        std::stringstream ss;
        ss << in.rdbuf();
        r.output = ss.str();
        return r;
    }

    // The login road: the server answers as the sample account with the
    // fault, and an input script presses a key on the account screen; the
    // run ends on the team-selection screen or by the road's fault.
    void StartLoginRoad(const LoginRoadOptions& road)
    {
        std::string error;
        auto account = LoadAccount(OB2_SOURCE_DIR "/data/sample/server/account.xml", error);
        ASSERT_TRUE(account) << error;
        ServerOptions options;
        options.respond = [account = *account, road](const InMessage& m,
                                                     const std::function<void(const std::string&)>& log) {
            return AnswerLoginRoad(account, road, m, log);
        };
        loginRoad = true;
        std::ofstream(dir / "login.txt") << "wait log [CAccountPane] intro started\nkey 13\n"
                                            "wait log [CTeamSelectPane] shown\nquit\n";
        extraEnv.push_back("OB2_INPUT_SCRIPT=" + (dir / "login.txt").string());
        StartServer(options);
    }

    fs::path dir;
    TestServer server;
    std::vector<std::string> extraEnv;
    std::vector<std::string> extraArgs;  // after the portal argument
    bool loginRoad = false;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the client has not ended yet (an ended one is left for Run to reap).
bool StillRunning(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Ended by itself, with code 0, leaving no process behind.
void ExpectEndedCleanly(const RunResult& r)
{
    ASSERT_TRUE(r.ended) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(r.strays);
}

TEST_F(ClientEndToEnd, WithoutTheEngineLibraryStopsAtTheEngineStep)
{
    StartServer();
    RunResult r = Run();
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_EQ(server.ClientsAccepted(), 1);
    EXPECT_EQ(server.HellosDelivered(), 1);
    EXPECT_TRUE(server.WaitForClientGone(2s));
    EXPECT_EQ(server.LastError(), "");
    EXPECT_TRUE(Contains(r.output, "CClientSocket::ConnectSvr() : Addr[127.0.0.1] Port[" +
                                       std::to_string(server.Port()) + "]"))
        << r.output;
    EXPECT_TRUE(Contains(r.output, "Server connected")) << r.output;
    EXPECT_TRUE(Contains(r.output, kDllText)) << r.output;
    EXPECT_FALSE(Contains(r.output, "GWC system initialized")) << r.output;
}

// The engine deliverable starts: the client gets past its engine step to
// its first frame; the server's close then ends it.
TEST_F(ClientEndToEnd, WithTheEngineReachesTheFirstFrame)
{
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    RunResult r = Run([&](pid_t) {
        ASSERT_TRUE(server.WaitForClient(20s));
        const std::uint32_t v = server.SendKeepAlive();
        (void)v;
        ASSERT_TRUE(server.WaitForMessage(1, 20s));
        server.CloseAfterQueued();
    });
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_TRUE(Contains(r.output, "GWC system initialized")) << r.output;
    EXPECT_TRUE(Contains(r.output, "[RenderFrame] first frame")) << r.output;
    // The graphics layer drew its first frame on the device the engine made.
    EXPECT_TRUE(Contains(r.output, "[InitGraph] on the engine's device, tiles up to 256x256")) << r.output;
    EXPECT_FALSE(Contains(r.output, "failed to load dll")) << r.output;
}

TEST_F(ClientEndToEnd, RefusedHelloEndsBeforeTheEngine)
{
    ServerOptions o;
    o.helloVersion = 18;
    StartServer(o);
    RunResult r = Run();
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    // With one address and no login-server list there is one attempt.
    EXPECT_EQ(server.ClientsAccepted(), 1);
    EXPECT_TRUE(Contains(r.output, kCannotConnectText)) << r.output;
    EXPECT_FALSE(Contains(r.output, "Server connected")) << r.output;
    EXPECT_FALSE(Contains(r.output, "failed to load dll")) << r.output;
}

// With an engine that offers its factory the start-up reaches the main
// loop: the keep-alive is answered through the scrambled connection, and
// the server's close ends the client with the lost-connection text.
TEST_F(ClientEndToEnd, LostConnectionOutsideAMatchEndsTheClient)
{
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    RunResult r = Run([&](pid_t) {
        ASSERT_TRUE(server.WaitForClient(20s));
        const std::uint32_t v = server.SendKeepAlive();
        auto answer = server.WaitForMessage(1, 20s);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->fields.size(), 4u);
        EXPECT_EQ(answer->fields[0] | (answer->fields[1] << 8) | (answer->fields[2] << 16) |
                      (std::uint32_t(answer->fields[3]) << 24),
                  v);
        server.CloseAfterQueued();
    });
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_EQ(server.KeepAlivesAnswered(), 1);
    EXPECT_TRUE(Contains(r.output, "GWC system initialized")) << r.output;
    // Without a main screen the warning box shows the text alone.
    EXPECT_TRUE(Contains(r.output, "[MessageBox] : " + kLostText + " -> OK")) << r.output;
    EXPECT_FALSE(Contains(r.output, kLostText + " :")) << r.output;
}

// The English-language edition made from the sample (its region folder
// built again as the central edition, its string table beside the
// program): the lost-connection box speaks English.
TEST_F(ClientEndToEnd, EnglishEditionShowsTheLostConnectionBoxInEnglish)
{
    fs::remove_all(dir / "DAK");
    const fs::path src = dir / "src";
    fs::copy(OB2_SAMPLE_SOURCES, src, fs::copy_options::recursive);
    std::ofstream(src / "cfg" / "nationality.xml", std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nationality>\n  <nation name=\"central\"/>\n</nationality>\n";
    const std::string build = std::string(OB2_PACKBUILD) + " " + src.string() + " " + OB2_SAMPLE_SOUNDS_DIR + " " +
                              (dir / "DAE").string() + " >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);
    fs::remove_all(src);
    fs::copy_file(OB2_SAMPLE_STRING_TABLE, dir / "stringtable_en.dat");
    // The regional editions run only when started by their launcher.
    extraArgs = {"patchingprocesscompleted"};
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    RunResult r = Run([&](pid_t) {
        ASSERT_TRUE(server.WaitForClient(20s));
        server.SendKeepAlive();
        ASSERT_TRUE(server.WaitForMessage(1, 20s));
        server.CloseAfterQueued();
    });
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_TRUE(Contains(r.output, "[MessageBox] : The connection to the server was lost. The client will now close. -> OK"))
        << r.output;
    EXPECT_FALSE(Contains(r.output, kLostText)) << r.output;
}

// A message shorter than its reader: the same text with the message's id.
TEST_F(ClientEndToEnd, ShortMessageEndsTheClientNamingIt)
{
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    RunResult r = Run([&](pid_t) {
        ASSERT_TRUE(server.WaitForClient(20s));
        // The keep-alive check (message 0) with 2 of its 4 bytes.
        server.Send(OutMessage::Make(0, {0x01, 0x02}));
    });
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_TRUE(Contains(r.output, "[MessageBox] : " + kLostText + " : 0 -> OK")) << r.output;
    EXPECT_TRUE(server.WaitForClientGone(2s));
}

// The match set-up message reaches the game context: for a user not in the
// room only its usn is read, the rest of the message is left, and the
// client carries on.
TEST_F(ClientEndToEnd, MatchSetupMessageReachesTheGameContext)
{
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    RunResult r = Run([&](pid_t) {
        ASSERT_TRUE(server.WaitForClient(20s));
        server.Send(OutMessage::Make(71, {9, 0, 0, 0, 1, 2, 3}));
        server.SendKeepAlive();
        ASSERT_TRUE(server.WaitForMessage(1, 20s));
        server.CloseAfterQueued();
    });
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_TRUE(Contains(r.output, "[CGameContext::OnMatchSetupInfo] start")) << r.output;
    EXPECT_TRUE(Contains(r.output, "[CGameContext::OnMatchSetupInfo] end")) << r.output;
    EXPECT_FALSE(Contains(r.output, kLostText + " : 71")) << r.output;
}

// The squad players for the deck rules (message 352, written by the
// server's own writer) are read and answered with 297, empty.
TEST_F(ClientEndToEnd, DeckPlayersAreReadAndAnswered)
{
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    std::optional<ob2test::InMessage> answer;
    RunResult r = Run([&](pid_t) {
        ASSERT_TRUE(server.WaitForClient(20s));
        ob2test::DeckPlayer a, b;
        a.id = 1001;
        a.displayName = u"김민준";
        a.positions[0] = 5;
        b.id = 1002;
        server.Send(OutMessage::Make(352, ob2test::DeckPlayersBody({a, b})));
        answer = server.WaitForMessage(297, 20s);
        server.CloseAfterQueued();
    });
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    ASSERT_TRUE(answer) << r.output;
    EXPECT_TRUE(answer->fields.empty());
    EXPECT_FALSE(Contains(r.output, kLostText + " : 352")) << r.output;
}

// An offline match through the real engine, played in its loop on
// simulated time (the run is headless): the after-match report (message 82)
// arrives, Python's zlib inflates its record to exactly one match record
// that the engine completed, and the loop's frame records in it agree with
// the ticks and frames the engine logged (the frame times are single-precision
// sums, hence the small tolerance). The match lasts at least its two halves
// and no longer than the loop ran: play goes on past a half's length until
// the ball is dead.
TEST_F(ClientEndToEnd, OfflineMatchReportInflatesToTheCompletedRecord)
{
    StartServer();
    UseEngine(OB2_ENGINE_LIBRARY);
    extraEnv = {"OB2_PLAY_OFFLINE_MATCH=1", "OB2_QUIT_AFTER_FIRST_FRAME=1"};
    std::optional<ob2test::InMessage> report;
    // A whole match through the engine: on a loaded machine it takes many
    // times its unloaded length (two and a half minutes beside a busy suite),
    // so the report is awaited while the client lives, not for a set time;
    // the run's limit only guards against a hang.
    RunResult r = Run(
        [&](pid_t pid) {
            while (!(report = server.WaitForMessage(82, 1s)) && StillRunning(pid)) {
            }
            // Sent just before the client ended: recorded by now.
            if (!report) report = server.WaitForMessage(82, 2s);
        },
        1200s);
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    ASSERT_TRUE(report) << r.output;
    const auto& f = report->fields;
    ASSERT_GE(f.size(), 13u + 8u);
    auto u32 = [&](std::size_t o) {
        return std::uint32_t(f[o]) | (std::uint32_t(f[o + 1]) << 8) | (std::uint32_t(f[o + 2]) << 16) |
               (std::uint32_t(f[o + 3]) << 24);
    };
    EXPECT_EQ(f[0], 1);  // the last record
    EXPECT_EQ(u32(1), 0u); // its eState as the state: the match ran to its end
    EXPECT_EQ(u32(5), 0u);
    const std::uint32_t packed = u32(9);
    ASSERT_EQ(f.size(), 13u + packed + 8u);
    const fs::path blob = dir / "report.z";
    std::ofstream(blob, std::ios::binary).write(reinterpret_cast<const char*>(f.data() + 13), packed);
    const std::string script =
        "import struct,sys,zlib\n"
        "d=zlib.decompress(open(sys.argv[1],'rb').read())\n"
        "i=lambda o: struct.unpack_from('<i',d,o)[0]\n"
        "assert len(d)==175752, len(d)\n"
        "assert i(0)==0 and i(4)==0, 'status'\n"
        "assert i(149072)==0, 'eState'\n"
        "h=i(16+73224+16); a=i(74520+73224+16)\n"
        "assert i(16+73224+56)==a and i(74520+73224+56)==h, 'conceded'\n"
        "assert i(16+74500)==(1 if h>a else 2 if h==a else 0), 'result'\n"
        "assert d[149076:149076+9]==b'ob2tester', 'user'\n"
        "x=175560\n"
        "f=lambda k: struct.unpack_from('<fi',d,x+12+24*k)\n"
        "ticks,frames=int(sys.argv[2]),int(sys.argv[3])\n"
        "assert i(160900)==300 and 600<=i(160904)<=ticks//60+1, ('times', i(160900), i(160904), ticks)\n"
        "assert f(0)[1]==frames and f(1)[1]+f(2)[1]==frames, ('frames',f(0),f(1),f(2),frames)\n"
        "assert abs(f(0)[0]-ticks/60.0)<0.002*ticks/60.0, ('seconds',f(0),ticks)\n"
        "assert i(x+104)==2 and i(x+108)==1, 'timing'\n"
        "print('record ok', h, a)\n";
    // The loop's own counts, as the engine logs them after the match.
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(r.output, counts,
                                  std::regex("BE: match played: [0-9]+ passes, ([0-9]+) engine ticks, ([0-9]+) frames")))
        << r.output;
    const std::string cmd = "python3 -c \"" + script + "\" " + blob.string() + " " + counts[1].str() + " " +
                            counts[2].str() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    std::string out;
    while (fgets(line, sizeof line, p)) out += line;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_TRUE(Contains(out, "record ok")) << out;
    EXPECT_TRUE(Contains(r.output, "[PlayOfflineMatch] result-0 status-0")) << r.output;
}

} // namespace

// The login road against the built client: a reply in one write per byte is
// read whole; a reply cut where a section starts ends the client with the
// short-read text.
TEST_F(ClientEndToEnd, LoginReplyInManyWritesIsRead)
{
    LoginRoadOptions road;
    road.fault = LoginFault::ByteByByte;
    ASSERT_NO_FATAL_FAILURE(StartLoginRoad(road));
    UseEngine(OB2_ENGINE_LIBRARY);
    // The server paces the reply's ~13 000 bytes 2 ms apart, so the road
    // alone takes about 27 s: the limit only guards against a hang.
    RunResult r = Run({}, 180s);
    ASSERT_NO_FATAL_FAILURE(ExpectEndedCleanly(r));
    EXPECT_TRUE(Contains(r.output, "[OnLoginReply] result 0")) << r.output;
    EXPECT_TRUE(Contains(r.output, "[CTeamSelectPane] shown with 2 managers")) << r.output;
}

TEST_F(ClientEndToEnd, LoginReplyCutAtASectionEndsWithTheShortReadText)
{
    std::vector<std::size_t> sections;
    std::string error;
    auto account = LoadAccount(OB2_SOURCE_DIR "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    BuildLoginReply(*account, SwitchesOfNation(0), &sections);
    ASSERT_GE(sections.size(), 3u);
    // The first, a middle and the last section (the unit tests cut at each).
    for (std::size_t cut : {std::size_t(0), sections.size() / 2, sections.size() - 1}) {
        SCOPED_TRACE(cut);
        if (cut != 0) {
            TearDown();
            SetUp();
            server.Stop();
            extraEnv.clear();
        }
        LoginRoadOptions road;
        road.fault = LoginFault::CutAt;
        road.cutAt = cut;
        ASSERT_NO_FATAL_FAILURE(StartLoginRoad(road));
        UseEngine(OB2_ENGINE_LIBRARY);
        RunResult r = Run();
        // The lost connection ends the client normally, before its input
        // script got to the team selection: the code says so.
        ASSERT_TRUE(r.ended) << r.output;
        EXPECT_FALSE(r.strays);
        EXPECT_EQ(r.exitCode, kInputScriptUnfinishedExitCode) << r.output;
        EXPECT_TRUE(Contains(r.output, "OB2Client: the input script stopped at step 3 of 4 (line 3: wait log "
                                       "[CTeamSelectPane] shown); the client ended before the script's end"))
            << r.output;
        EXPECT_TRUE(Contains(r.output, "[MessageBox] : " + kLostText + " : 3 -> OK")) << r.output;
        EXPECT_FALSE(Contains(r.output, "[CTeamSelectPane] shown with")) << r.output;
    }
}
