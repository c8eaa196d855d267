#pragma once
// The game database's table registry: which 38 tables the engine opens, in
// which database, with how many rows and bytes of room; the start-up opens
// them through the database layer in registry order and works out each
// table's size; the rest of the engine finds the open tables here.
#include <cstdint>

#include "engine/data/db/overlay.h"

namespace DbTables {

constexpr int kTableCount = 38;

struct DbTableDesc {
  std::int32_t database = 0;  // 0 the game database, 1 the text database, 2 the third
  const char* name = nullptr;
  std::int32_t accessFlag = 1;
  std::int32_t option = 0;
  std::int32_t growth = 0;  // 1: rows of room on top of the stored rows
  std::int32_t rows = 0;
  std::int32_t extraBytes = 0;
  std::int32_t rowSize = 0;     // computed
  std::int32_t footprint = 0;   // computed
  std::int32_t accessMode = 0;  // 0 for a set access flag, 1 for a clear one
  Tabrin::Database::OverlayPair table;  // the open table and its database
  std::int32_t rowCapacity = 0;  // computed
};

// The start-up sizes: player rows, language rows, extra player rows and the
// players table's growth flag.
struct Sizes {
  std::int32_t players = 660, language = 100, extraPlayers = 500, playersGrowth = 1;
};

DbTableDesc* Descriptors();
DbTableDesc* Find(const char* name);

void Declare(const Sizes& sizes);
// Declare with the start-up sizes, then Open for every descriptor in order.
void OpenAll();
// False when the database or the table is not there (the handle stays empty).
bool Open(DbTableDesc& desc);
void ComputeSize(DbTableDesc& desc);
// The database start-up's part: OpenAll unless the tables are open, then
// ComputeSize for every descriptor.
void StartUp();
// Every handle released, every database reference cleared.
void CloseAll();
bool Opened();

// Called with each table name as it is opened (tests).
using OpenObserver = void (*)(const char* name);
void SetOpenObserver(OpenObserver observer);

}  // namespace DbTables
