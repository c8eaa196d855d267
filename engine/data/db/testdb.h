#pragma once
// Test helper: a database built from a text description, held in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/db/dbfile.h"
#include "tools/engdb-build/engdbwriter.h"

namespace dbtest {

inline std::vector<std::uint8_t> BuildBytes(const std::string& text) {
  engdb::Description d;
  std::string err;
  EXPECT_TRUE(engdb::Parse(text, &d, &err)) << err;
  std::vector<std::uint8_t> b = engdb::Build(d, &err);
  EXPECT_FALSE(b.empty()) << err;
  return b;
}

struct TestDb {
  // bufferSize 0: the whole file.
  explicit TestDb(std::vector<std::uint8_t> bytes, std::uint32_t bufferSize = 0, std::uint32_t pageSize = 4096,
                  bool columnCache = true)
      : disk(std::move(bytes)) {
    std::uint32_t size = bufferSize ? bufferSize : std::uint32_t(disk.Bytes().size());
    buffer.assign(size ? size : 1, 0);
    db = Tabrin::Database::CreateDatabase(&disk, buffer.data(), size, pageSize, columnCache);
  }
  explicit TestDb(const std::string& text, std::uint32_t bufferSize = 0, std::uint32_t pageSize = 4096,
                  bool columnCache = true)
      : TestDb(BuildBytes(text), bufferSize, pageSize, columnCache) {}
  ~TestDb() {
    if (Tabrin::Database::CurrentDatabase() == db.Get()) Tabrin::Database::MakeCurrent(nullptr);
  }
  Tabrin::Database::Database* Get() { return db.Get(); }
  Tabrin::Database::MemoryDisk disk;
  std::vector<std::uint8_t> buffer;
  Tabrin::Database::DatabaseRef db;
};

inline std::string Str(const InlineString& s) { return std::string(s.c_str(), std::size_t(s.size())); }

}  // namespace dbtest
