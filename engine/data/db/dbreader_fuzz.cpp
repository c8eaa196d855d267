// Fuzzes the database reader: any bytes as a file, read through a small page
// cache and whole, with the queries, joins and readers the engine uses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/db/condition.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"
#include "engine/data/db/update.h"
#include "platform/testing/fuzzreach.h"

using namespace Tabrin::Database;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  static const char* const kTables[] = {"t", "teams", "teamplayerlinks", "players", "language", ""};
  static const char* const kColumns[] = {"id", "teamid", "playerid", "s", "string", "a", "d", "_overall", "x"};
  for (int mode = 0; mode < 2; ++mode) {
    MemoryDisk disk(std::vector<std::uint8_t>(data, data + size));
    std::uint32_t bufSize = mode == 0 ? std::uint32_t(size) : 96;
    std::vector<std::uint8_t> buf(bufSize + 1);
    DatabaseRef db = CreateDatabase(&disk, buf.data(), bufSize, mode == 0 ? 4096 : 32, true);
    for (const char* t : kTables) {
      QueryRef q = CreateQuery(db, t);
      q->SetCondition(ConditionOr(AttribEquals<int>("id", 1), AttribGreaterThan<int>("teamid", 2)));
      q->OuterJoin("players", "t");
      RecordSetRef rs(q->Run());
      std::int32_t n = rs->GetNumRecords();
      if (n > 0) FuzzReached();
      for (std::int32_t i = 0; i < n && i < 64; ++i) {
        GetProxy r = rs->GetRecord(i);
        for (const char* c : kColumns) {
          r.GetInt(c);
          r.GetFloat(c);
          r.GetString(c);
          r.IsNull(c);
        }
      }
      q->Count();
      if (mode == 0) {
        OverlayPair p = CreateOverlay(db, t, 2, 16, false);
        InstallOverlay(p);
        AttribAssignment<int> u(ShortString("a"), 7);
        q->Update(u);
        q->Delete();
      }
    }
    MakeCurrent(nullptr);
  }
  return 0;
}
