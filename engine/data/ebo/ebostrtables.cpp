// The process-wide list of loaded string tables.
#include "engine/data/ebo/ebostrtables.h"

#include <cstddef>
#include <vector>

namespace {

struct Table {
  uint32_t id;
  const uint8_t* data;
  uint32_t size;
};

// Built on the first call, so code running during another file's static initialization finds the
// list ready.
std::vector<Table>& tables() {
  static std::vector<Table> t;
  return t;
}

}  // namespace

int32_t EboAddStringTable(uint32_t id, const uint8_t* data, uint32_t size) {
  auto& t = tables();
  if (t.size() >= kEboMaxStringTables) return 0;
  // Ids are not compared here; a second table under a taken id waits behind the first and becomes
  // the one found once the first is removed.
  t.push_back({id, data, size});
  return 1;
}

void EboRemoveStringTable(uint32_t id) {
  auto& t = tables();
  for (std::size_t i = 0; i < t.size(); i++) {
    if (t[i].id == id) {
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

int32_t EboFindStringTable(uint32_t id, const uint8_t** data, uint32_t* size) {
  for (const Table& t : tables()) {
    if (t.id == id) {
      *data = t.data;
      *size = t.size;
      return 1;
    }
  }
  // data and size are left as they were.
  return EBO_ERR_NO_STRING_TABLE;
}
