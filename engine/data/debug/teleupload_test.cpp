// The telemetry upload: row keys, tables, totals and the account's rules,
// then one run against a real MariaDB server started on loopback in a
// throw-away folder (all database checks in one test, so that the server
// starts once): rows read back with the mariadb client, the blob decoded by
// a Python reader, a refused insert that keeps the user's row, a quoted
// name stored verbatim, a refused schema name and a stopped server.
#include "engine/data/debug/teleupload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/testing/scopedenv.h"
#include "platform/testing/tempname.h"

namespace {

using namespace Telemetry;
namespace fs = std::filesystem;

// Checks the pure helpers and the account rules first, then sends real uploads to a private
// server. Shell runs each outside command and returns its output with stderr merged in; Server
// uses it to install, start, query and stop the database, and its destructor cleans up. Played
// builds recorders with known scores and pings. The server test is one long sequence over shared
// tables: its expected totals and row counts depend on the uploads before them, so its blocks
// cannot be reordered or dropped singly.
std::string Shell(std::string const& cmd, int* status = nullptr)
{
    std::string out;
    if (std::FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        const int rc = pclose(p);
        if (status)
            *status = rc;
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(TeleUpload, RowKeysTablesAndTotals)
{
    EXPECT_EQ(RowKey(true, "kim", 5, 6), "gw_kim");
    EXPECT_EQ(RowKey(true, "", 5, 6), "gw_singleplay");
    EXPECT_EQ(RowKey(false, "kim", 5, 6), "kim56");
    // A local serial of 0 still counts here, because the client serial differs from it.
    EXPECT_EQ(RowKey(false, "kim", 0, 7), "kim07");
    EXPECT_EQ(RowKey(false, "kim", 0, 0), "kim");
    // 70 characters are cut to 63.
    EXPECT_EQ(RowKey(false, std::string(70, 'n'), 0, 0).size(), 63u);
    EXPECT_STREQ(MatchTable(true, true), "internaltest");
    EXPECT_STREQ(MatchTable(false, true), "ingathering");
    EXPECT_STREQ(MatchTable(false, false), "sampling");
    // Default totals have found unset, so this is the first upload of a user who won.
    const UserTotals first = NextTotals({}, 0);
    EXPECT_EQ(first.playCount, 1u);
    EXPECT_EQ(first.wins, 1u);
    EXPECT_EQ(first.losses, 0u);
    UserTotals before;
    before.found = true;
    before.playCount = 4;
    before.wins = 2;
    before.losses = 1;
    // Result 2 is neither a win nor a loss, so only the plays go from 4 to 5.
    const UserTotals draw = NextTotals(before, 2);
    EXPECT_EQ(draw.playCount, 5u);
    EXPECT_EQ(draw.wins, 2u);
    EXPECT_EQ(draw.losses, 1u);
    EXPECT_EQ(NextTotals(before, 1).losses, 2u);
    // The empty name fails on length, the others on one character outside letters, digits and
    // underscore.
    for (const char* bad : {"", "a.b", "a`b", "x y", "tele;drop"})
        EXPECT_FALSE(PlainIdentifier(bad)) << bad;
    EXPECT_TRUE(PlainIdentifier("Tele_2"));
}

TEST(TeleUpload, TheAccountFileMustBeTheOwnersAlone)
{
    const fs::path file = UniqueTempPath("ob2-teleaccount", ".txt");
    {
        std::ofstream f(file);
        // The blanks round the first equals sign exercise the trimming.
        f << "server = tcp://127.0.0.1:3306\nuser=tele\npassword=secret\nschema=ob2tele\n";
    }
    // An empty server keeps the environment's account incomplete whatever the other variables
    // hold, so the file is consulted.
    ScopedEnv server("OB2_TELEMETRY_SERVER", "");
    ScopedEnv path("OB2_TELEMETRY_ACCOUNT", file.string().c_str());
    UploadAccount a;
    std::string error;
    // Group read alone must be enough for a refusal, though the content is complete.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(LoadUploadAccount(a, error));
    EXPECT_NE(error.find("other users"), std::string::npos) << error;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(LoadUploadAccount(a, error)) << error;
    EXPECT_EQ(a.server, "tcp://127.0.0.1:3306");
    EXPECT_EQ(a.password, "secret");
    EXPECT_EQ(a.schema, "ob2tele");
    fs::remove(file);
    // With an empty path there is no file to fall back on, so the load fails although the last one
    // succeeded.
    ScopedEnv none("OB2_TELEMETRY_ACCOUNT", "");
    EXPECT_FALSE(LoadUploadAccount(a, error));
}

// A MariaDB server of its own: installed into a throw-away folder, on a
// free loopback port with its socket in that folder.
class Server {
public:
    Server()
    {
        // With no output the folder stays empty and `up` stays false, so the test skips and the
        // destructor has nothing to remove.
        if (Shell("command -v mariadbd && command -v mariadb-install-db").empty())
            return;
        folder = UniqueTempPath("ob2-mariadb");
        fs::create_directories(folder / "data");
        // The server refuses to run as root unless told so by name, which matters in containers.
        const std::string user = geteuid() == 0 ? " --user=root" : "";
        int rc = -1;
        const std::string install = Shell("mariadb-install-db --no-defaults --datadir=" + (folder / "data").string() +
                                            " --auth-root-authentication-method=socket --skip-test-db" + user,
                                        &rc);
        if (rc != 0) {
            why = "mariadb-install-db: " + install;
            return;
        }
        // Binding to port 0 lets the kernel pick a free port; the script's exit gives it up again
        // for mariadbd.
        port = Shell("python3 -c 'import socket;s=socket.socket();s.bind((\"127.0.0.1\",0));print(s.getsockname()[1])'");
        const std::string start = "mariadbd --no-defaults --datadir=" + (folder / "data").string() +
                                  " --socket=" + Socket() + " --port=" + port +
                                  " --bind-address=127.0.0.1 --pid-file=" + (folder / "pid").string() +
                                  " --log-error=" + (folder / "err.log").string() + user + " >/dev/null 2>&1 &";
        // The command runs in the background, so a status of 0 says only that the shell launched
        // it; the ping loop below finds out whether the server answers.
        if (std::system(start.c_str()) != 0) {
            why = "mariadbd did not start";
            return;
        }
        // A bounded wait for the server to answer.
        for (int i = 0; i < 300 && !up; ++i) {
            int ping = -1;
            Shell("mariadb-admin --no-defaults --socket=" + Socket() + " ping", &ping);
            up = ping == 0;
            if (!up)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!up)
            why = "the server did not answer within 30 s";
    }
    ~Server()
    {
        // The server is stopped before its data folder is removed from under it.
        if (up)
            Stop();
        if (!folder.empty()) {
            // The error_code overload keeps remove_all from throwing out of a destructor.
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
    void Stop()
    {
        Shell("mariadb-admin --no-defaults --socket=" + Socket() + " shutdown");
        // Keeps the destructor from shutting the server down a second time after a test has
        // stopped it.
        up = false;
    }
    std::string Socket() const { return (folder / "sock").string(); }
    // Runs SQL as the server's root; the output's rows.
    std::string Sql(std::string const& sql, int* status = nullptr) const
    {
        // The SQL goes through a file instead of the command line, so its quotes, backslashes and
        // backticks do not meet the shell. Each call overwrites the file.
        const fs::path file = folder / "q.sql";
        {
            std::ofstream f(file);
            f << sql;
        }
        return Shell("mariadb --no-defaults --batch --skip-column-names --socket=" + Socket() + " -uroot < " +
                       file.string(),
                   status);
    }

    fs::path folder;
    std::string port, why;
    bool up = false;
};

// The columns of a row from the kinds of its values.
std::string Columns(std::vector<UploadValue> const& values, bool blobLast, char const* firstNames[], int named)
{
    std::string out;
    // With blobLast one more round runs past the values; it finds no kind and keeps the LONGBLOB
    // default.
    for (std::size_t i = 0; i < values.size() + (blobLast ? 1 : 0); ++i) {
        // Unnamed columns are numbered from 1 like the bound parameters, so the sample count is
        // C58 and the blob C59.
        const std::string name = int(i) < named ? firstNames[i] : "C" + std::to_string(i + 1);
        std::string type = "LONGBLOB NULL";
        if (i < values.size())
            switch (values[i].kind) {
            case UploadValue::kUnsigned: type = "INT UNSIGNED"; break;
            case UploadValue::kText: type = "VARCHAR(255)"; break;
            case UploadValue::kBigText: type = "BIGINT UNSIGNED"; break;
            case UploadValue::kDouble: type = "DOUBLE"; break;
            case UploadValue::kBlob: break;
            }
        out += (i ? ", " : "") + name + " " + type;
    }
    return out;
}

int const kBegin[6] = {2026, 12, 31, 21, 7, 9};

void Played(TelemetryRecorder& t, bool internal, std::int32_t home, std::int32_t away, std::uint8_t byte)
{
    t.Reset(true);
    t.SetTelemetryByte(byte);
    MatchInfo m;
    m.gameMode = 1;
    m.userCount = 2;
    // A quote, a backslash and double quotes in one name would break a statement that pasted the
    // text in unescaped.
    m.userNames[0] = "o'brien \\ \"x\"";
    m.userNames[1] = "away";
    m.internalTest = internal;
    m.matchNumber = 77;
    MachineInfo c;
    c.processor = "Test CPU";
    c.system = "Test OS";
    t.Begin(m, c, kBegin);
    for (int i = 0; i < 5; ++i) {
        t.Add(kFrame);
        // The pings are 20 to 24; the blob check further down looks for exactly these.
        t.Add(kPing, 20 + std::uint32_t(i));
    }
    EndInfo e;
    e.homeScore = home;
    e.awayScore = away;
    t.End(e, kBegin);
}

TEST(TeleUploadServer, RowsGoToARealServerAndFailuresKeepWhatWasThere)
{
    Server server;
    if (!server.up)
        GTEST_SKIP() << "no MariaDB server could be started: " << server.why;
    TelemetryRecorder sample;
    // This recorder is never uploaded; its rows only supply the number and kinds of the columns.
    Played(sample, false, 1, 0, 1);
    const std::vector<UploadValue> user = UserRowValues(sample, {}, {});
    const std::vector<UploadValue> match = MatchRowValues(sample, {}, 0);
    // These sizes must match the counts in Upload's inserts: 31, and 59 with the blob added.
    ASSERT_EQ(user.size(), 31u);
    ASSERT_EQ(match.size(), 58u);
    char const* userNames[] = {"USER_UID", "INTERNAL", "REGION", "NAME", "USN", "CSN", "BEGIN_AT",
                               "PLAY_COUNT", "WINS", "LOSSES"};
    char const* matchNames[] = {"MATCH_UID"};
    std::string ddl = "CREATE DATABASE ob2tele;\nCREATE USER 'tele'@'127.0.0.1' IDENTIFIED BY 'test-pass';\n"
                      "GRANT ALL ON ob2tele.* TO 'tele'@'127.0.0.1';\n";
    // Upload reads USER_UID, PLAY_COUNT, WINS and LOSSES by name, so those columns need their real
    // names; the insert itself goes by position.
    ddl += "CREATE TABLE ob2tele.userlist (" + Columns(user, false, userNames, 10) + ");\n";
    for (const char* table : {"internaltest", "ingathering", "sampling"})
        ddl += std::string("CREATE TABLE ob2tele.") + table + " (" + Columns(match, true, matchNames, 1) + ");\n";
    int rc = -1;
    const std::string made = server.Sql(ddl, &rc);
    ASSERT_EQ(rc, 0) << made;

    UploadAccount account;
    account.server = "tcp://127.0.0.1:" + server.port;
    account.user = "tele";
    account.password = "test-pass";
    account.schema = "ob2tele";
    UploadFacts facts;
    facts.localName = "o'brien \\ \"x\"";
    facts.usn = 1001;
    facts.csn = 2002;
    const std::string key = RowKey(false, facts.localName, 1001, 2002);
    ASSERT_EQ(key, "o'brien \\ \"x\"10012002");
    auto totals = [&] {
        // The doubled quote and the doubled backslash are SQL escapes; the key compared has one of
        // each.
        return server.Sql("SELECT PLAY_COUNT, WINS, LOSSES FROM ob2tele.userlist WHERE USER_UID = "
                          "'o''brien \\\\ \"x\"10012002'");
    };

    // A first won match: play count 1, wins 1, losses 0; no blob.
    TelemetryRecorder won;
    Played(won, false, 2, 0, 1);
    won.DecideReport();
    ASSERT_TRUE(Upload(won, facts, account)) << LastUploadError();
    // The worker writes the match row, so the queries below have to wait for it; an upload started
    // earlier could also be refused as busy.
    WaitForUpload();
    EXPECT_EQ(totals(), "1\t1\t0");
    // The client's batch output doubles a backslash, so two are expected here for the single one
    // stored.
    EXPECT_EQ(server.Sql("SELECT NAME FROM ob2tele.userlist"), "o'brien \\\\ \"x\"") << "stored verbatim";
    const char* table = won.Ingathering() ? "ingathering" : "sampling";
    // The expected row reads: the match's number, 0 samples, a NULL blob, result 0 and a home
    // score of 2.
    EXPECT_EQ(server.Sql(std::string("SELECT MATCH_UID, C58, C59 IS NULL, C19, C20 FROM ob2tele.") + table),
              "6123121070000000077\t0\t1\t0\t2");

    // A draw counts only the play; the upload switch asks for the blob.
    TelemetryRecorder draw;
    Played(draw, false, 1, 1, 1);
    draw.SetUpload(true);
    draw.DecideReport();
    ASSERT_TRUE(draw.Blob());
    ASSERT_TRUE(Upload(draw, facts, account)) << LastUploadError();
    WaitForUpload();
    EXPECT_EQ(totals(), "2\t1\t0");
    // The won match stored a count of 0, so the condition picks the draw's row alone.
    const std::string hex = server.Sql("SELECT HEX(C59) FROM ob2tele.sampling WHERE C58 > 0");
    // Each sample is read as 12 little-endian bytes: two unsigned integers, the type and the
    // value, and a float. The script prints the sample count, the leftover bytes, and the number
    // and values of the type 11 samples.
    const std::string decoded =
        Shell("echo " + hex +
            " | python3 -c 'import sys,struct;b=bytes.fromhex(sys.stdin.read().strip());"
            "s=[struct.unpack_from(\"<IIf\",b,i) for i in range(0,len(b),12)];"
            "print(len(s),len(b)%12,[t for t,_,_ in s].count(11),[v for t,v,_ in s if t==11])'");
    const std::vector<Sample> samples = draw.SamplesCopy();
    // No bytes are left over, and the five type 11 samples carry the pings in the order Played
    // added them.
    EXPECT_EQ(decoded, std::to_string(samples.size()) + " 0 5 [20, 21, 22, 23, 24]");
    EXPECT_EQ(server.Sql("SELECT C58 FROM ob2tele.sampling WHERE C58 > 0"), std::to_string(samples.size()));

    // An internal test goes to `internaltest` under "gw_" and the name.
    TelemetryRecorder internal;
    Played(internal, true, 0, 3, 1);
    ASSERT_TRUE(Upload(internal, facts, account)) << LastUploadError();
    WaitForUpload();
    EXPECT_EQ(server.Sql("SELECT C12 FROM ob2tele.internaltest"), "gw_o'brien \\\\ \"x\"");
    // The backslash makes the underscore literal, since LIKE takes a bare one for any character.
    // The gw_ key is new, so this 0 to 3 loss starts its own totals at 1 play.
    EXPECT_EQ(server.Sql("SELECT PLAY_COUNT, LOSSES FROM ob2tele.userlist WHERE USER_UID LIKE 'gw\\_%'"), "1\t1");

    // A refused insert keeps the user's row and its totals.
    server.Sql("REVOKE INSERT ON ob2tele.* FROM 'tele'@'127.0.0.1';\nGRANT INSERT ON ob2tele.sampling TO "
               "'tele'@'127.0.0.1';\nGRANT INSERT ON ob2tele.ingathering TO 'tele'@'127.0.0.1';\n");
    TelemetryRecorder refused;
    Played(refused, false, 3, 0, 1);
    EXPECT_FALSE(Upload(refused, facts, account));
    EXPECT_NE(LastUploadError().find("user row"), std::string::npos) << LastUploadError();
    EXPECT_EQ(LastUploadError().find("test-pass"), std::string::npos) << "the password is never logged";
    // The row had been deleted inside the transaction, so unchanged totals show that the rollback
    // brought it back.
    EXPECT_EQ(totals(), "2\t1\t0");

    // A schema that is not a plain identifier: refused before any SQL.
    UploadAccount odd = account;
    // The backtick would close the quoted schema name and let the rest run as SQL.
    odd.schema = "ob2tele`; DROP TABLE userlist; --";
    EXPECT_FALSE(Upload(won, facts, odd));
    // The two rows are the player's own and the gw_ row of the internal test.
    EXPECT_EQ(server.Sql("SELECT COUNT(*) FROM ob2tele.userlist"), "2");

    // A stopped server: false, and the match ends as it would.
    server.Stop();
    // The account is still complete and its schema plain, so the call gets as far as connecting
    // and fails there.
    EXPECT_FALSE(Upload(won, facts, account));
    EXPECT_NE(LastUploadError().find("connect"), std::string::npos) << LastUploadError();
}

} // namespace
