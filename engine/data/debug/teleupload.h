#pragma once
// The telemetry upload: at the end of a match whose telemetry is collected,
// the local user's cumulative row in `userlist` and the match's row in
// `internaltest`, `ingathering` or `sampling` (with the sample trace as a
// blob when asked for) go to a database server over MySQL Connector/C++.
// The user row is written on the game thread in one transaction (read,
// delete, insert: a failed insert keeps the old totals); the match row by a
// worker thread. Every value is a bound parameter; the schema name must be a
// plain identifier. Errors are logged without the password.
//
// The account (server, user, password, schema and an optional CA file for
// TLS) comes from the environment (OB2_TELEMETRY_SERVER, _USER, _PASSWORD,
// _SCHEMA, _CA) or from the file OB2_TELEMETRY_ACCOUNT names (key=value
// lines, readable by its owner alone). Without an account nothing is sent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/debug/telemetry.h"

namespace Telemetry {

struct UploadAccount {
    std::string server;  // "tcp://host:port"
    std::string user, password, schema;
    std::string caFile;  // TLS to the server when set
    bool Complete() const { return !server.empty() && !user.empty() && !schema.empty(); }
};

// The account from the environment, else from the account file; `error`
// says why none was taken (a file others may read is refused).
bool LoadUploadAccount(UploadAccount& out, std::string& error);
// A schema name the statements may name: [A-Za-z0-9_]+.
bool PlainIdentifier(std::string const& name);

// The row key: "gw_" and the name (or "gw_singleplay") for an internal
// test; the name and both serials when the local serial is not 0 or
// differs from the client serial; else the name. At most 63 characters.
std::string RowKey(bool internalTest, std::string const& name, std::uint32_t usn, std::uint32_t csn);
// The match row's table.
char const* MatchTable(bool internalTest, bool ingathering);

// One bound value.
struct UploadValue {
    enum Kind { kUnsigned, kText, kBigText, kDouble, kBlob } kind = kUnsigned;
    std::uint32_t u = 0;
    std::string text;
    double d = 0;
};

// The local user's totals before this match (none: a first upload).
struct UserTotals {
    bool found = false;
    std::uint32_t playCount = 0, wins = 0, losses = 0;
};
UserTotals NextTotals(UserTotals const& before, std::int32_t result);

// What the rows are made of beyond the recorder.
struct UploadFacts {
    std::uint32_t usn = 0, csn = 0;
    std::string localName;
    std::uint32_t localAddress = 0;
};

std::vector<UploadValue> UserRowValues(TelemetryRecorder const& t, UploadFacts const& f, UserTotals const& totals);
// Values 1 to 58 of the match row (59, the blob, is the worker's).
std::vector<UploadValue> MatchRowValues(TelemetryRecorder const& t, UploadFacts const& f, std::uint32_t blobSamples);

// Writes both rows; true when the match row's worker started. False when
// the account is incomplete, its schema is not a plain identifier, a
// worker still holds the previous upload, or a step failed.
bool Upload(TelemetryRecorder const& t, UploadFacts const& f, UploadAccount const& account);
// Waits for a running worker (tests, and the engine's shutdown).
void WaitForUpload();
// The text of the last failure (never the password).
std::string LastUploadError();

} // namespace Telemetry
