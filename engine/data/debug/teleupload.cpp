// The telemetry upload over MySQL Connector/C++.
#include "engine/data/debug/teleupload.h"
#include "platform/crash/crash.h"

#include <atomic>
#include <cppconn/exception.h>
#include <cppconn/prepared_statement.h>
#include <cppconn/resultset.h>
#include <cppconn/statement.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <mutex>
#include <mysql_connection.h>
#include <mysql_driver.h>
#include <streambuf>
#include <thread>

namespace Telemetry {
namespace {

// Turns a finished recorder into two rows and sends them over one connection. Upload checks the
// account, claims the busy flag, joins the previous worker, connects, and commits the user row on
// the calling thread; it then binds the match row and hands connection, statement and blob copy to
// a worker that runs the insert. The row builders produce plain value lists whose order is the
// tables' column order, and Bind maps them to parameters. The mutex guards only the last error
// text, which both threads may write.
std::mutex g_lock;
// Held from the claim in Upload until the worker has released its connection, or until an early
// failure; each exit after the claim has to clear it, or later uploads are refused.
std::atomic<bool> g_busy {false};
// Touched without a lock by Upload and WaitForUpload, so those two must not run at the same time.
std::thread g_worker;
std::string g_lastError;

void Fail(std::string const& what)
{
    {
        // The lock covers the assignment alone and is released before the slower write to stderr.
        std::lock_guard<std::mutex> g(g_lock);
        g_lastError = what;
    }
    std::fprintf(stderr, "Telemetry upload: %s\n", what.c_str());
}

void FailSql(char const* step, sql::SQLException const& e)
{
    Fail(std::string(step) + ": " + e.what() + " (error " + std::to_string(e.getErrorCode()) + ")");
}

// A read-only stream buffer over a block of bytes: the blob's source.
class BlobDataBuf final : public std::streambuf {
public:
    // The get area is the whole block and nothing refills it, so a reader meets end of file after
    // the last byte. The bytes are not owned and must outlive the buffer.
    BlobDataBuf(char* begin, char* end) { setg(begin, begin, end); }
};

std::string Trim(std::string s)
{
    // The carriage return is taken off the end so that account files with CRLF line ends read the
    // same.
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

std::string Env(char const* name)
{
    char const* v = std::getenv(name);
    // An unset variable and an empty one look alike to callers.
    return v ? v : "";
}

std::string Dec(unsigned long long v)
{
    return std::to_string(v);
}

UploadValue U(std::uint32_t v)
{
    UploadValue x;
    x.kind = UploadValue::kUnsigned;
    x.u = v;
    return x;
}

UploadValue S(std::string v)
{
    UploadValue x;
    x.kind = UploadValue::kText;
    x.text = std::move(v);
    return x;
}

UploadValue B(std::string v)
{
    UploadValue x;
    // 64-bit numbers travel as decimal text, because the value's integer field holds only 32 bits;
    // Bind passes the text to setBigInt.
    x.kind = UploadValue::kBigText;
    x.text = std::move(v);
    return x;
}

UploadValue D(double v)
{
    UploadValue x;
    x.kind = UploadValue::kDouble;
    x.d = v;
    return x;
}

// `userlist` columns 11 to 31: the machine's description.
void MachineValues(TelemetryRecorder const& t, UploadFacts const& f, std::vector<UploadValue>& v)
{
    // These 21 values fill columns 11 to 31 of the user row and 22 to 42 of the match row, so an
    // insertion or a swap here shifts both tables.
    MachineInfo const& c = t.Machine();
    v.push_back(S(c.system));
    v.push_back(S(c.processor));
    v.push_back(U(c.turbo ? 1 : 0));
    v.push_back(U(std::uint32_t(t.EndState().tickKind)));
    v.push_back(U(std::uint32_t(c.memoryTotalMb)));
    v.push_back(U(std::uint32_t(c.memoryAvailableMb)));
    v.push_back(S(c.gcVendor));
    v.push_back(S(c.gcModel));
    v.push_back(U(c.videoMemoryMb));
    v.push_back(S(c.gcDriverVersion));
    v.push_back(S(c.gcDriverDate));
    v.push_back(U(std::uint32_t(c.screenWidth)));
    v.push_back(U(std::uint32_t(c.screenHeight)));
    v.push_back(U(std::uint32_t(c.screenBits)));
    v.push_back(U(std::uint32_t(t.Match().renderQuality)));
    v.push_back(U(std::uint32_t(c.adapters)));
    v.push_back(U(f.localAddress));
    v.push_back(B(Dec(c.registryMhz)));
    v.push_back(B(Dec(c.counterFrequency)));
    v.push_back(B(Dec(c.tscFrequencyStart)));
    v.push_back(B(Dec(c.tscFrequencyEnd)));
}

void Bind(sql::PreparedStatement& s, std::vector<UploadValue> const& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        UploadValue const& v = values[i];
        // Parameters count from 1, so values[0] goes to the first question mark.
        const unsigned n = unsigned(i + 1);
        switch (v.kind) {
        case UploadValue::kUnsigned: s.setUInt(n, v.u); break;
        case UploadValue::kText: s.setString(n, v.text); break;
        case UploadValue::kBigText: s.setBigInt(n, v.text); break;
        case UploadValue::kDouble: s.setDouble(n, v.d); break;
        // A blob value is passed over here; the worker binds parameter 59 itself.
        case UploadValue::kBlob: break;
        }
    }
}

std::string Insert(std::string const& schema, char const* table, int count)
{
    // No column names are listed, so values land by position and the count must equal the table's
    // column count. A count of 3 ends in VALUES(?,?,?).
    std::string q = "INSERT INTO `" + schema + "`.`" + table + "` VALUES(?";
    for (int i = 1; i < count; ++i)
        q += ",?";
    return q + ")";
}

} // namespace

bool PlainIdentifier(std::string const& name)
{
    // Identifiers cannot be bound as parameters, so the schema is pasted into the SQL between
    // backticks; this check keeps a backtick or a dot out of it.
    if (name.empty() || name.size() > 64)
        return false;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

bool LoadUploadAccount(UploadAccount& out, std::string& error)
{
    out = UploadAccount {};
    out.server = Env("OB2_TELEMETRY_SERVER");
    out.user = Env("OB2_TELEMETRY_USER");
    out.password = Env("OB2_TELEMETRY_PASSWORD");
    out.schema = Env("OB2_TELEMETRY_SCHEMA");
    out.caFile = Env("OB2_TELEMETRY_CA");
    // The environment wins only when server, user and schema are all set; password and CA file may
    // be empty.
    if (out.Complete())
        return true;
    const std::string path = Env("OB2_TELEMETRY_ACCOUNT");
    if (path.empty()) {
        error = "no upload account";
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload reports a failed lookup through ec instead of throwing.
    const fs::perms p = fs::status(path, ec).permissions();
    if (ec) {
        error = "the account file cannot be read";
        return false;
    }
    // One group or other bit for reading or writing is enough to refuse: mode 0640 fails, 0600
    // passes. The check comes before the file is opened.
    if ((p & (fs::perms::group_read | fs::perms::others_read | fs::perms::group_write | fs::perms::others_write)) !=
        fs::perms::none) {
        error = "the account file may be read by other users; refused";
        return false;
    }
    std::ifstream f(path);
    std::string line;
    // Values from an incomplete environment are dropped here, so the account never mixes the two
    // sources.
    out = UploadAccount {};
    while (std::getline(f, line)) {
        // Only the first equals sign splits the line, so password=a=b gives the value a=b. Unknown
        // keys are ignored, and a repeated key keeps its last value.
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "server")
            out.server = value;
        else if (key == "user")
            out.user = value;
        else if (key == "password")
            out.password = value;
        else if (key == "schema")
            out.schema = value;
        else if (key == "ca")
            out.caFile = value;
    }
    if (!out.Complete()) {
        error = "the account file lacks the server, the user or the schema";
        return false;
    }
    return true;
}

std::string RowKey(bool internalTest, std::string const& name, std::uint32_t usn, std::uint32_t csn)
{
    std::string key;
    // The serials play no part in an internal test's key, so a name keeps one row there whatever
    // the serials are.
    if (internalTest)
        key = name.empty() ? "gw_singleplay" : "gw_" + name;
    else if (usn != 0 || usn != csn)
        key = name + std::to_string(usn) + std::to_string(csn);
    else
        key = name;
    // The cut comes last, so a long name can lose its serials from the key.
    return key.substr(0, 63);
}

char const* MatchTable(bool internalTest, bool ingathering)
{
    // The internal test flag is asked first and wins over ingathering.
    return internalTest ? "internaltest" : ingathering ? "ingathering" : "sampling";
}

UserTotals NextTotals(UserTotals const& before, std::int32_t result)
{
    UserTotals t;
    t.found = before.found;
    // Without a found row the old counts are taken as 0 whatever they hold. From 4 plays, 2 wins
    // and 1 loss, result 1 gives 5, 2 and 2.
    t.playCount = (before.found ? before.playCount : 0) + 1;
    // Results other than 0 and 1 raise the play count alone.
    t.wins = (before.found ? before.wins : 0) + (result == 0 ? 1 : 0);
    t.losses = (before.found ? before.losses : 0) + (result == 1 ? 1 : 0);
    return t;
}

std::vector<UploadValue> UserRowValues(TelemetryRecorder const& t, UploadFacts const& f, UserTotals const& totals)
{
    MatchInfo const& m = t.Match();
    std::vector<UploadValue> v;
    // The key is built with the same arguments in Upload's SELECT and DELETE; if they differed,
    // the old row would not be found and a second one would be added.
    v.push_back(S(RowKey(m.internalTest, f.localName, f.usn, f.csn)));
    v.push_back(U(m.internalTest ? 1 : 0));
    v.push_back(U(std::uint32_t(m.region)));
    v.push_back(S(f.localName));
    v.push_back(U(f.usn));
    v.push_back(U(f.csn));
    v.push_back(B(t.BeginText()));
    v.push_back(U(totals.playCount));
    v.push_back(U(totals.wins));
    v.push_back(U(totals.losses));
    // Ten values stand before the machine's 21, which makes the 31 that Upload's insert asks for.
    MachineValues(t, f, v);
    return v;
}

std::vector<UploadValue> MatchRowValues(TelemetryRecorder const& t, UploadFacts const& f, std::uint32_t blobSamples)
{
    MatchInfo const& m = t.Match();
    Statistics const& s = t.Stats();
    std::vector<UploadValue> v;
    v.push_back(B(t.MatchUidText()));
    v.push_back(U(m.internalTest ? 1 : 0));
    v.push_back(U(std::uint32_t(m.region)));
    v.push_back(U(m.matchNumber));
    v.push_back(B(t.BeginText()));
    v.push_back(B(t.EndText()));
    v.push_back(U(std::uint32_t(t.PlaySeconds())));
    v.push_back(U(std::uint32_t(m.gameMode)));
    v.push_back(U(std::uint32_t(m.connectionType)));
    v.push_back(U(std::uint32_t(t.EndState().exitState)));
    v.push_back(U(std::uint32_t(m.userCount)));
    // The same key as in the user row, which links a match to its user.
    v.push_back(S(RowKey(m.internalTest, f.localName, f.usn, f.csn)));
    v.push_back(U(std::uint32_t(m.localSide)));
    v.push_back(U(std::uint32_t(m.localIndex)));
    // All four name columns are filled whatever the user count is, so the later columns keep their
    // places.
    for (int i = 0; i < 4; ++i)
        v.push_back(S(m.userNames[i]));
    v.push_back(U(std::uint32_t(t.Result())));
    v.push_back(U(std::uint32_t(t.EndState().homeScore)));
    v.push_back(U(std::uint32_t(t.EndState().awayScore)));
    MachineValues(t, f, v);
    v.push_back(U(std::uint32_t(s.latencyAvg)));
    v.push_back(U(std::uint32_t(s.pingAvg)));
    // The column is an integer, so the average is scaled first to keep three decimals: 16.6667 is
    // stored as 16666.
    v.push_back(U(std::uint32_t(s.frameAvg * 1000)));
    v.push_back(U(s.totalFrameBurstMs));
    v.push_back(D(s.frameBurstRate));
    v.push_back(U(std::uint32_t(s.renderAvg * 1000)));
    v.push_back(U(std::uint32_t(s.aiAvg * 1000)));
    v.push_back(D(s.packetLossRate));
    v.push_back(U(s.longestKeyBurstMs));
    v.push_back(U(s.totalKeyBurstMs));
    v.push_back(D(s.keyBurstRate));
    v.push_back(U(std::uint32_t(s.maxKeyBufferCount)));
    v.push_back(U(std::uint32_t(s.averageFps)));
    // This empty text and the 0 after it hold columns 56 and 57, so that the sample count lands in
    // column 58.
    v.push_back(S(""));
    v.push_back(U(0));
    v.push_back(U(blobSamples));
    return v;
}

bool Upload(TelemetryRecorder const& t, UploadFacts const& f, UploadAccount const& a)
{
    if (!a.Complete()) {
        Fail("no upload account");
        return false;
    }
    if (!PlainIdentifier(a.schema)) {
        Fail("the schema name is not a plain identifier; nothing sent");
        return false;
    }
    bool expected = false;
    // Test and claim are one atomic step, so of two callers only one gets past.
    if (!g_busy.compare_exchange_strong(expected, true)) {
        Fail("the previous upload still runs; this one is refused");
        return false;
    }
    // A clear flag means the last worker has finished its work, so the join is brief; it is still
    // needed, because assigning to a joinable std::thread ends the program.
    if (g_worker.joinable())
        g_worker.join();
    std::unique_ptr<sql::Connection> c;
    try {
        sql::ConnectOptionsMap o;
        o["hostName"] = sql::SQLString(a.server);
        o["userName"] = sql::SQLString(a.user);
        o["password"] = sql::SQLString(a.password);
        // Verification is switched on together with the CA file; without one, neither option is
        // set.
        if (!a.caFile.empty()) {
            o["sslCA"] = sql::SQLString(a.caFile);
            o["sslVerify"] = true;
        }
        c.reset(sql::mysql::get_mysql_driver_instance()->connect(o));
    } catch (sql::SQLException const& e) {
        FailSql("connect", e);
        g_busy = false;
        return false;
    }
    const std::string key = RowKey(t.Match().internalTest, f.localName, f.usn, f.csn);
    const std::string users = "`" + a.schema + "`.`userlist`";
    try {
        std::unique_ptr<sql::Statement> plain(c->createStatement());
        // Sent before any text is bound, so that names and other strings travel as UTF-8.
        plain->execute("SET names utf8");
        // The user's totals: read, replaced in one transaction, so that a
        // refused insert keeps the old row.
        c->setAutoCommit(false);
        UserTotals before;
        {
            std::unique_ptr<sql::PreparedStatement> q(
                c->prepareStatement("SELECT * FROM " + users + " WHERE USER_UID = ?"));
            q->setString(1, key);
            std::unique_ptr<sql::ResultSet> r(q->executeQuery());
            if (r->next()) {
                before.found = true;
                before.playCount = r->getUInt("PLAY_COUNT");
                before.wins = r->getUInt("WINS");
                before.losses = r->getUInt("LOSSES");
            }
        }
        // The delete belongs to the open transaction and takes effect only with the commit below.
        if (before.found) {
            std::unique_ptr<sql::PreparedStatement> d(c->prepareStatement("DELETE FROM " + users + " WHERE USER_UID = ?"));
            d->setString(1, key);
            d->executeUpdate();
        }
        std::unique_ptr<sql::PreparedStatement> ins(c->prepareStatement(Insert(a.schema, "userlist", 31)));
        Bind(*ins, UserRowValues(t, f, NextTotals(before, t.Result())));
        ins->executeUpdate();
        c->commit();
        // The worker's insert relies on this: with autocommit still off, its row would be rolled
        // back when the connection closes.
        c->setAutoCommit(true);
    } catch (sql::SQLException const& e) {
        FailSql("the user row", e);
        try {
            // The rollback can itself throw, for example on a lost connection, so it has its own
            // handler and the busy flag below is still cleared.
            c->rollback();
        } catch (sql::SQLException const& e2) {
            FailSql("rollback", e2);
        }
        g_busy = false;
        return false;
    }
    std::unique_ptr<sql::PreparedStatement> row;
    std::shared_ptr<std::vector<char>> blob;
    try {
        // Prepared after the user row is committed, so a failure from here on leaves the new
        // totals in place. The 59 parameters are the 58 built values and the blob.
        row.reset(c->prepareStatement(Insert(a.schema, MatchTable(t.Match().internalTest, t.Ingathering()), 59)));
        std::uint32_t count = 0;
        if (t.Blob()) {
            // The samples are copied on the calling thread; the worker captures neither the
            // recorder nor the account, so it does not depend on their lifetime.
            const std::vector<Sample> samples = t.SamplesCopy();
            blob = std::make_shared<std::vector<char>>(samples.size() * sizeof(Sample));
            // An empty vector may hand out a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (!samples.empty())
                std::memcpy(blob->data(), samples.data(), blob->size());
            count = std::uint32_t(samples.size());
        }
        Bind(*row, MatchRowValues(t, f, count));
    } catch (sql::SQLException const& e) {
        FailSql("the match row", e);
        g_busy = false;
        return false;
    }
    // The worker owns the connection, the statement and the copy.
    sql::Connection* conn = c.release();
    sql::PreparedStatement* stmt = row.release();
    g_worker = std::thread([conn, stmt, blob] {
        const CrashHandlerStack faultStack;
        std::unique_ptr<sql::Connection> cc(conn);
        std::unique_ptr<sql::PreparedStatement> s(stmt);
        try {
            if (blob) {
                BlobDataBuf buf(blob->data(), blob->data() + blob->size());
                std::istream in(&buf);
                // The statement gets only a pointer to the stream, so stream and buffer stay in
                // scope until executeUpdate has returned.
                s->setBlob(59, &in);
                s->executeUpdate();
            } else {
                // A row without samples asked for stores NULL, while one asked for with no samples
                // stores an empty blob.
                s->setNull(59, sql::DataType::LONGVARBINARY);
                s->executeUpdate();
            }
        } catch (sql::SQLException const& e) {
            // Upload has already returned true by now, so this failure shows only in the log and
            // in LastUploadError.
            FailSql("the match row", e);
        }
        // The statement goes before the connection it came from, and both go before the flag is
        // cleared, so the next upload cannot start while this one still holds them.
        s.reset();
        cc.reset();
        g_busy = false;
    });
    return true;
}

void WaitForUpload()
{
    // Safe to repeat: after a join, or before the first upload, the thread is not joinable and the
    // call returns at once.
    if (g_worker.joinable())
        g_worker.join();
}

std::string LastUploadError()
{
    std::lock_guard<std::mutex> g(g_lock);
    // Returns a copy made under the lock. A successful upload does not clear the text, so it may
    // belong to an earlier one.
    return g_lastError;
}

} // namespace Telemetry
