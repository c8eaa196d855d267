// The game database's table registry.
#include "engine/presentation/support/dbtables.h"

#include <cstring>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/platform/sys/print.h"

namespace DbTables {
namespace {

using namespace Tabrin::Database;

// Keeps one descriptor per table, in kRows order, and takes it through declaring, opening and
// sizing. StartUp runs the whole chain: OpenAll declares and opens each table when that has not
// been done, then ComputeSize derives capacity and footprint. CloseAll resets the tables and
// clears the opened flag, so the next StartUp builds them again. Pointers handed out by Find and
// Descriptors point into this array, and Declare overwrites what they see.
DbTableDesc g_tables[kTableCount];
bool g_opened = false;
OpenObserver g_openObserver = nullptr;

struct Row {
  const char* name;
  std::int32_t database, option, growth;
};
// Rows and extra bytes that depend on the start-up sizes are filled in
// Declare; the rest are fixed.
constexpr Row kRows[kTableCount] = {
    {"teams", 0, 1, 0},
    {"teamwrite", 0, 1, 1},
    {"teamplayerlinks", 0, 0, 1},
    {"players", 0, 1, -1},  // growth from the sizes
    {"playerstats", 0, 0, 0},
    {"leagueteamlinks", 0, 1, 1},
    {"teamkits", 0, 1, 0},
    {"dna", 0, 1, 0},
    {"cup_history", 0, 0, 0},
    {"team_manager", 0, 1, 0},
    {"career_user_offers", 0, 0, 0},
    {"career_user_sales", 0, 0, 0},
    {"career_cpu_offers", 0, 0, 0},
    {"career_cpu_approaches", 0, 0, 0},
    {"career_transfer_list", 0, 0, 0},
    {"career_loaned_list", 0, 0, 0},
    {"career_extra_user_team_info", 0, 0, 0},
    {"career_scouted_players", 0, 0, 0},
    {"career_shortlist", 0, 0, 0},
    {"career_youth_accademy", 0, 0, 0},
    {"career_internationals", 0, 0, 0},
    {"career_players_grown_attributes", 0, 0, 0},
    {"career_overall_history", 0, 0, 0},
    {"career_player_growth_xp", 0, 0, 0},
    {"career_sponsor_info", 0, 0, 0},
    {"career_expectations", 0, 0, 0},
    {"career_team_prestige", 0, 0, 0},
    {"psp_state_info", 0, 0, 0},
    {"team_country", 0, 1, 0},
    {"team_lookup", 0, 1, 1},
    {"fixtures", 0, 1, 0},
    {"rtsg", 0, 1, 0},
    {"team_manager_history", 0, 0, 0},
    {"version", 0, 1, 1},
    {"consumed_dog", 0, 0, 0},
    {"createteam_crests", 0, 0, 0},
    {"createteam_transfers", 0, 1, 0},
    {"language", 1, 1, 0},
};

struct Room {
  std::int32_t rows, extraBytes;
};

// Gives the row count and extra bytes for the table at position i of kRows. The case labels are
// those positions, so inserting or moving a row there means renumbering here.
Room RoomOf(int i, const Sizes& s) {
  // Integer division: 1500 players give t = 50, hence 143 rows and 1600 extra bytes for "teams".
  const std::int32_t t = s.players / 30;
  const std::int32_t px = s.players + s.extraPlayers;
  switch (i) {
    case 0: return {t + 93, t * 32};
    case 1: return {t + 93, 0};
    case 2: return {px, 0};
    case 3: return {px, px * 32};
    case 4: return {2200, 0};
    case 5: return {t + 60, 0};
    case 6: return {t * 2, 0};
    case 7: return {50, 2256};
    case 8: return {256, 0};
    case 9: return {8, 64};
    case 10: case 11: return {20, 0};
    case 12: case 13: return {50, 0};
    case 14: return {700, 0};
    case 15: return {200, 0};
    case 16: return {30, 0};
    case 17: return {12, 0};
    case 18: return {20, 0};
    case 19: return {5, 0};
    case 20: return {50, 0};
    case 21: return {60, 0};
    case 22: case 23: return {30, 0};
    case 24: case 25: return {1, 0};
    case 26: return {15, 0};
    case 27: return {1, 0};
    case 28: return {2, 0};
    case 29: return {256, 0};
    case 30: return {2048, 0};
    case 31: return {128, 0};
    case 32: return {30, 0};
    // "version" has growth 1, so zero rows here means room for the stored rows and none beyond
    // them.
    case 33: return {0, 0};
    case 34: return {1, 0};
    case 35: return {2, 0};
    case 36: return {60, 0};
    default: return {s.language, s.language * 32};
  }
}

// Returns a pointer into the file object, which the caller must not free, or null while that
// database is not open.
const DatabaseRef* DatabaseFor(std::int32_t kind) {
  switch (kind) {
    case 0:
      return GameDatabaseFile().Db() ? &GameDatabaseFile().Ref() : nullptr;
    case 1: {
      // The text database of the default language is made on first use.
      LangDB& lang = LangDB::Instance();
      if (!lang.File().Db()) {
        // Init is run only while the file has no path yet; a path already set is kept and merely
        // opened.
        if (lang.File().Path().size() == 0) lang.Init();
        lang.File().Open(524288, -1);
      }
      return lang.File().Db() ? &lang.File().Ref() : nullptr;
    }
    default:
      return MetaDatabaseFile().Db() ? &MetaDatabaseFile().Ref() : nullptr;
  }
}

// The width of one record in bits: 32 for each int, float and string
// column, the packed columns' own widths.
std::int32_t RecordBits(const TableOverlay& t) {
  const TableDescriptor desc(t.Descriptor());
  if (!desc.Valid()) return 0;
  // Two int columns, one string column and packed columns of 5 and 12 bits make 96 + 17 = 113
  // bits.
  std::int32_t bits = 32 * (desc.NumInt() + desc.NumFloat() + desc.NumString());
  for (std::int32_t c = 0; c < desc.NumColumns(); ++c) {
    const ColumnInfo info = desc.GetColumnInfo(c);
    if (info.type == COLUMN_PACKED && info.bitWidth > 0) bits += info.bitWidth;
  }
  return bits;
}

}  // namespace

DbTableDesc* Descriptors() { return g_tables; }

DbTableDesc* Find(const char* name) {
  // Names are null until Declare has run, so the null test lets a lookup before that simply fail.
  for (DbTableDesc& d : g_tables)
    if (d.name && std::strcmp(d.name, name) == 0) return &d;
  return nullptr;
}

void SetOpenObserver(OpenObserver observer) { g_openObserver = observer; }

void Declare(const Sizes& sizes) {
  for (int i = 0; i < kTableCount; ++i) {
    DbTableDesc& d = g_tables[i];
    d.table.Reset();
    d = DbTableDesc();
    d.database = kRows[i].database;
    d.name = kRows[i].name;
    d.accessFlag = 1;
    d.option = kRows[i].option;
    // A negative growth in kRows is a marker that is replaced by the start-up value; just
    // "players" uses it.
    d.growth = kRows[i].growth < 0 ? sizes.playersGrowth : kRows[i].growth;
    const Room room = RoomOf(i, sizes);
    d.rows = room.rows;
    d.extraBytes = room.extraBytes;
  }
}

// On failure the descriptor keeps its name and sizes but has no overlay, and the call can be
// repeated. Only a missing table is reported; a database that is not open returns false silently.
bool Open(DbTableDesc& d) {
  // Runs before the database is looked up, so the observer also hears of tables that then fail to
  // open.
  if (g_openObserver) g_openObserver(d.name);
  d.table.Reset();
  const DatabaseRef* db = DatabaseFor(d.database);
  if (!db) return false;
  // A table of fixed room starts its own rows empty: room for exactly
  // `rows`; a growing one carries the stored rows and `rows` more.
  const bool fixedRoom = d.growth != 1;
  // Only a growth of exactly 1 counts as growing. ComputeSize repeats this test, and the two must
  // agree or the capacity will not match the overlay.
  d.table = CreateOverlay(*db, d.name, d.rows, d.extraBytes, fixedRoom);
  if (!d.table.overlay) {
    PRINT_printf(PRINT_GENERAL, "DbTables: table '%s' is not in database %d\n", d.name, int(d.database));
    d.table.Reset();
    return false;
  }
  d.table.overlay->SetGrowable(!fixedRoom);
  InstallOverlay(d.table);
  d.accessMode = d.accessFlag ? 0 : 1;
  return true;
}

void OpenAll() {
  // Uses the default sizes, so anything declared earlier with other sizes is replaced.
  Declare(Sizes());
  for (DbTableDesc& d : g_tables) Open(d);
  // Set even if some tables failed, since the results of Open are not collected. It tells that the
  // pass ran, not that each table is present.
  g_opened = true;
}

void ComputeSize(DbTableDesc& d) {
  TableOverlay* t = d.table.overlay;
  // The table's layout is read from its own database.
  const CurrentDatabaseScope scope(d.table.db.Get());
  // A growing table with 240 stored rows and 60 declared has capacity 300; a fixed one has 60.
  // Without an overlay the stored count is taken as 0.
  d.rowCapacity = d.growth == 1 ? (t ? t->RowCount() : 0) + d.rows : d.rows;
  d.rowSize = t ? t->RowSize() : 0;
  // The record's width in whole bytes is added once, not per row. With 20-byte rows, capacity 100,
  // 113 bits and 64 extra bytes this is 2000 + 14 + 64 = 2078. Without an overlay only the extra
  // bytes remain.
  d.footprint = d.rowSize * d.rowCapacity + (t ? RecordBits(*t) : 0) / 8 + d.extraBytes;
}

void StartUp() {
  if (!g_opened) OpenAll();
  for (DbTableDesc& d : g_tables) ComputeSize(d);
}

void CloseAll() {
  for (DbTableDesc& d : g_tables) d.table.Reset();
  g_opened = false;
}

bool Opened() { return g_opened; }

}  // namespace DbTables
