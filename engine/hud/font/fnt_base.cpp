// The font engine's memory contexts, streams and fixed-point arithmetic.
#include "engine/hud/font/fnt_base.h"

#include <cstring>

namespace {

FNT_AllocFn g_allocate = nullptr;
FNT_FreeFn g_release = nullptr;
FNT_ReallocFn g_reallocate = nullptr;

// Block layout: header, the caller's area, two guard bytes.
struct BlockHeader {
  std::uint32_t marker;
  std::uint32_t size;
  std::int32_t slot;
  std::uint32_t spare;
};
static_assert(sizeof(BlockHeader) == 16, "the caller's area keeps the hook's 16-byte alignment");
constexpr std::uint8_t kGuard0 = 0x5A, kGuard1 = 0xF0;

void* HookAlloc(std::size_t n) { return g_allocate ? g_allocate(n) : nullptr; }

BlockHeader* HeaderOf(void* area) { return reinterpret_cast<BlockHeader*>(static_cast<std::uint8_t*>(area) - sizeof(BlockHeader)); }

void WriteFrame(BlockHeader* h, std::size_t size, std::int32_t slot) {
  h->marker = FNT_BLOCK_MARKER;
  h->size = static_cast<std::uint32_t>(size);
  h->slot = slot;
  h->spare = 0;
  std::uint8_t* guard = reinterpret_cast<std::uint8_t*>(h + 1) + size;
  guard[0] = kGuard0;
  guard[1] = kGuard1;
}

bool FrameIntact(const BlockHeader* h) {
  if (h->marker != FNT_BLOCK_MARKER) return false;
  const std::uint8_t* guard = reinterpret_cast<const std::uint8_t*>(h + 1) + h->size;
  return guard[0] == kGuard0 && guard[1] == kGuard1;
}

bool Exceeds32(std::size_t size) { return size > 0x7FFFFFF0u - sizeof(BlockHeader) - 2; }

}  // namespace

void FNT_setMemoryHooks(FNT_AllocFn allocate, FNT_FreeFn release, FNT_ReallocFn reallocate) {
  g_allocate = allocate;
  g_release = release;
  g_reallocate = reallocate;
}
FNT_AllocFn FNT_allocHook() { return g_allocate; }
FNT_FreeFn FNT_freeHook() { return g_release; }
FNT_ReallocFn FNT_reallocHook() { return g_reallocate; }

[[noreturn]] void FNT_throw(FNT_Context* context, std::int32_t code) {
  if (context) context->stateMarker = FNT_CONTEXT_RAISED;
  throw FNT_Raise{code};
}

FNT_Context* FNT_newContext(std::int32_t* outError) {
  if (outError) *outError = FNT_ERR_NO_MEMORY;
  auto* c = static_cast<FNT_Context*>(HookAlloc(sizeof(FNT_Context)));
  if (!c) return nullptr;
  auto** table = static_cast<void**>(HookAlloc(sizeof(void*) * FNT_BLOCK_CAPACITY));
  if (!table) {
    if (g_release) g_release(c);
    return nullptr;
  }
  std::memset(c, 0, sizeof *c);
  std::memset(table, 0, sizeof(void*) * FNT_BLOCK_CAPACITY);
  c->headMarker = FNT_CONTEXT_HEAD;
  c->capacity = FNT_BLOCK_CAPACITY;
  c->table = table;
  for (FNT_ScratchBuffer& s : c->scratch) s.available = 1;
  c->stateMarker = FNT_CONTEXT_STATE;
  c->tailMarker = FNT_CONTEXT_TAIL;
  if (outError) *outError = 0;
  return c;
}

void* FNT_alloc(FNT_Context* c, std::size_t size) {
  if (!c) FNT_throw(nullptr, FNT_ERR_NO_CONTEXT);
  if (Exceeds32(size)) FNT_throw(c, FNT_ERR_NO_MEMORY);
  auto* h = static_cast<BlockHeader*>(HookAlloc(sizeof(BlockHeader) + size + 2));
  if (!h) FNT_throw(c, FNT_ERR_NO_MEMORY);
  // The count is taken with the new block: a table of 501 slots holds at
  // most 500 live blocks, the 501st fails.
  if (c->liveCount + 1 >= c->capacity) {
    if (g_release) g_release(h);
    FNT_throw(c, FNT_ERR_TABLE_FULL);
  }
  std::int32_t slot = -1;
  for (std::int32_t k = 0; k < c->capacity; ++k) {
    const std::int32_t i = (c->slotHint + k) % c->capacity;
    if (!c->table[i]) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    if (g_release) g_release(h);
    FNT_throw(c, FNT_ERR_NO_SLOT);
  }
  c->slotHint = slot;
  c->table[slot] = h;
  ++c->liveCount;
  WriteFrame(h, size, slot);
  return h + 1;
}

void* FNT_realloc(FNT_Context* c, void* area, std::size_t size) {
  if (!area) return nullptr;
  if (!c) FNT_throw(nullptr, FNT_ERR_NO_CONTEXT);
  BlockHeader* h = HeaderOf(area);
  if (!FrameIntact(h)) FNT_throw(c, FNT_ERR_BLOCK_DAMAGED);
  if (c->liveCount <= 0 || c->liveCount > c->capacity) FNT_throw(c, FNT_ERR_LIVE_COUNT);
  const std::int32_t slot = h->slot;
  if (slot < 0 || slot >= c->capacity || c->table[slot] != h) FNT_throw(c, FNT_ERR_NOT_IN_SLOT);
  if (Exceeds32(size) || !g_reallocate) FNT_throw(c, FNT_ERR_REALLOC);
  auto* n = static_cast<BlockHeader*>(g_reallocate(h, sizeof(BlockHeader) + size + 2));
  if (!n) FNT_throw(c, FNT_ERR_REALLOC);
  c->table[slot] = n;
  WriteFrame(n, size, slot);
  return n + 1;
}

void FNT_free(FNT_Context* c, void* area) {
  if (!area) return;
  if (!c) FNT_throw(nullptr, FNT_ERR_NO_CONTEXT);
  BlockHeader* h = HeaderOf(area);
  if (!FrameIntact(h)) FNT_throw(c, FNT_ERR_BLOCK_DAMAGED);
  const std::int32_t slot = h->slot;
  if (slot < 0 || slot >= c->capacity || c->table[slot] != h) FNT_throw(c, FNT_ERR_NOT_IN_SLOT);
  c->table[slot] = nullptr;
  --c->liveCount;
  if (g_release) g_release(h);
}

void* FNT_scratch(FNT_Context* c, std::size_t size, std::int32_t index) {
  if (!c) FNT_throw(nullptr, FNT_ERR_NO_CONTEXT);
  if (index < 0 || index >= FNT_SCRATCH_COUNT) return FNT_alloc(c, size);
  FNT_ScratchBuffer& s = c->scratch[index];
  if (!s.available) return FNT_alloc(c, size);
  if (!s.area || s.size < size) {
    void* old = s.area;
    s.area = nullptr;
    s.size = 0;
    FNT_free(c, old);
    s.area = FNT_alloc(c, size ? size : 1);
    s.size = size;
  }
  s.available = 0;
  return s.area;
}

void FNT_releaseScratchArea(FNT_Context* c, void* area, std::int32_t index) {
  if (!area) return;
  if (index >= 0 && index < FNT_SCRATCH_COUNT && c->scratch[index].area == area) {
    c->scratch[index].available = 1;
    return;
  }
  FNT_free(c, area);
}

void FNT_releaseScratch(FNT_Context* c) {
  if (!c) return;
  for (FNT_ScratchBuffer& s : c->scratch) {
    void* area = s.area;
    s = {nullptr, 0, 1};
    FNT_free(c, area);
  }
}

void FNT_addFinalizer(FNT_Context* c, void (*close)(void*), void* object) {
  for (FNT_Finalizer& f : c->finalizers)
    if (!f.close) {
      f = {close, object};
      return;
    }
  FNT_throw(c, FNT_ERR_NO_SLOT);
}

void FNT_runFinalizer(FNT_Context* c, void* object) {
  for (FNT_Finalizer& f : c->finalizers)
    if (f.close && f.object == object) {
      FNT_Finalizer run = f;
      f = {nullptr, nullptr};
      run.close(run.object);
    }
}

namespace {
void CloseOutside(FNT_Context* c) {
  for (FNT_Finalizer& f : c->finalizers)
    if (f.close) {
      FNT_Finalizer run = f;
      f = {nullptr, nullptr};
      run.close(run.object);
    }
}
}  // namespace

void FNT_destroyContext(FNT_Context* c) {
  if (!c) return;
  try {
    FNT_releaseScratch(c);
  } catch (const FNT_Raise&) {
    // A damaged scratch block stays; the context goes all the same.
  }
  CloseOutside(c);
  if (g_release) {
    g_release(c->table);
    g_release(c);
  }
}

void FNT_freeContextAll(FNT_Context* c) {
  if (!c) return;
  CloseOutside(c);
  if (g_release) {
    for (std::int32_t i = 0; i < c->capacity && c->table; ++i)
      if (c->table[i]) g_release(c->table[i]);
    g_release(c->table);
    g_release(c);
  }
}

// ---- streams ------------------------------------------------------------------

FNT_Stream* FNT_openMemoryStream(const void* callerData, FNT_Context* context, std::uint32_t size,
                                 std::int32_t* outError) {
  try {
    auto* s = FNT_allocZeroed<FNT_Stream>(context);
    s->data = static_cast<const std::uint8_t*>(callerData);
    s->end = callerData ? size : 0;
    s->kind = FNT_STREAM_CALLER;
    s->context = context;
    if (outError) *outError = 0;
    return s;
  } catch (const FNT_Raise& e) {
    if (outError) *outError = e.code;
    return nullptr;
  }
}

FNT_Stream* FNT_openSubStream(FNT_Stream* parent, std::uint32_t offset, std::uint32_t length, bool useScratch) {
  const std::uint64_t base = std::uint64_t(parent->base) + offset;
  if (base > parent->end || base + length > parent->end) FNT_throw(parent->context, FNT_ERR_BAD_FONT);
  FNT_Stream* s = useScratch ? static_cast<FNT_Stream*>(FNT_scratch(parent->context, sizeof(FNT_Stream), FNT_SCRATCH_STREAM))
                             : static_cast<FNT_Stream*>(FNT_alloc(parent->context, sizeof(FNT_Stream)));
  *s = {};
  s->data = parent->data;
  s->base = s->position = static_cast<std::uint32_t>(base);
  s->end = static_cast<std::uint32_t>(base + length);
  s->kind = FNT_STREAM_SUB;
  s->context = parent->context;
  return s;
}

std::uint8_t FNT_readU8(FNT_Stream* s) {
  std::uint8_t v = 0;
  if (s->position < s->end)
    v = s->data[s->position];
  else
    s->overrun = 1;
  if (s->position < 0xFFFFFFFFu) ++s->position;
  return v;
}

std::uint16_t FNT_readU16(FNT_Stream* s) {
  if (s->position < s->end && s->end - s->position >= 2) {
    const std::uint8_t* p = s->data + s->position;
    s->position += 2;
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
  }
  const std::uint16_t hi = FNT_readU8(s);
  return static_cast<std::uint16_t>(hi << 8 | FNT_readU8(s));
}

std::uint32_t FNT_readU32(FNT_Stream* s) {
  if (s->position < s->end && s->end - s->position >= 4) {
    const std::uint8_t* p = s->data + s->position;
    s->position += 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  }
  const std::uint32_t hi = FNT_readU16(s);
  return hi << 16 | FNT_readU16(s);
}

void FNT_readBytes(FNT_Stream* s, void* destination, std::uint32_t count) {
  if (s->position >= s->end) FNT_throw(s->context, FNT_ERR_BAD_FONT);
  const std::uint32_t have = s->end - s->position < count ? s->end - s->position : count;
  std::memcpy(destination, s->data + s->position, have);
  std::memset(static_cast<std::uint8_t*>(destination) + have, 0, count - have);
  s->position += have;
}

std::uint32_t FNT_readVarUInt(FNT_Stream* s) {
  std::uint32_t v = 0;
  // Five groups fill 32 bits; a longer run is bad data.
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t b = FNT_readU8(s);
    v |= std::uint32_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  FNT_throw(s->context, FNT_ERR_BAD_FONT);
}

void FNT_seek(FNT_Stream* s, std::uint32_t offset) {
  const std::uint64_t p = std::uint64_t(s->base) + offset;
  s->position = p > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(p);
}
std::uint32_t FNT_tell(const FNT_Stream* s) { return s->position - s->base; }
void FNT_rewind(FNT_Stream* s) { s->position = s->base; }
std::uint32_t FNT_bytesLeft(const FNT_Stream* s) { return s->end - s->base; }

void FNT_checkStream(FNT_Stream* s) {
  if (s->overrun) FNT_throw(s->context, FNT_ERR_BAD_FONT);
}

void FNT_closeStream(FNT_Stream* s, std::int32_t* outError) {
  if (outError) *outError = 0;
  if (!s) return;
  try {
    FNT_Context* c = s->context;
    if (s->kind == FNT_STREAM_OWNED) FNT_free(c, const_cast<std::uint8_t*>(s->data));
    if (c && c->scratch[FNT_SCRATCH_STREAM].area == s)
      c->scratch[FNT_SCRATCH_STREAM].available = 1;
    else
      FNT_free(c, s);
  } catch (const FNT_Raise& e) {
    if (outError) *outError = e.code;
  }
}

// ---- fixed point --------------------------------------------------------------

namespace {
std::uint32_t Mag(std::int32_t v) { return v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v); }
std::int32_t Signed(std::uint64_t magnitude, bool negative) {
  const std::uint32_t m = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - m : m);
}
}  // namespace

FNT_Fixed FNT_fixMul(FNT_Fixed a, FNT_Fixed b) {
  return Signed((std::uint64_t(Mag(a)) * Mag(b)) >> 16, (a < 0) != (b < 0));
}

std::int32_t FNT_mul26Dot6(std::int32_t a, std::int32_t b) {
  return Signed((std::uint64_t(Mag(a)) * Mag(b)) >> 6, (a < 0) != (b < 0));
}

std::int32_t FNT_mul2Dot14(std::int32_t a, std::int16_t s) {
  const std::uint64_t ma = Mag(a), ms = Mag(s);
  const std::uint64_t v = ((ms * (ma & 0xFFFF) + 8192) >> 14) + ms * (ma >> 16) * 4;
  return Signed(v, (a < 0) != (s < 0));
}

FNT_Fixed FNT_fixDiv(FNT_Fixed a, FNT_Fixed b) {
  if (b == 0) FNT_throw(nullptr, FNT_ERR_BAD_FONT);
  return Signed((std::uint64_t(Mag(a)) << 16) / Mag(b), (a < 0) != (b < 0));
}

FNT_Fixed FNT_fixSinDeg(FNT_Fixed a) {
  if (a > 90 * FNT_ONE) return FNT_ONE;
  if (a < 0) return 2;
  const std::int64_t t = std::int64_t(a / 90) - 0x8000;
  const std::int64_t t2 = (t * t) >> 15;
  const std::int64_t t3 = (t * t2) >> 15;
  const std::int64_t v = 46343 + ((t * 18198) >> 14) + ((t2 * -14284) >> 15) + ((t3 * -3742) >> 15) +
                         ((((t2 * t2) >> 15) * 711) >> 15) + ((((t2 * t3) >> 15) * 114) >> 15);
  return v > FNT_ONE ? FNT_ONE : static_cast<FNT_Fixed>(v);
}

FNT_Fixed FNT_vectorLength(FNT_Fixed x, FNT_Fixed y) {
  const std::uint32_t ax = Mag(x), ay = Mag(y);
  if (ax == 0) return static_cast<FNT_Fixed>(ay);
  if (ay == 0) return static_cast<FNT_Fixed>(ax);
  const std::uint32_t big = ax > ay ? ax : ay, small = ax > ay ? ay : ax;
  std::int64_t r = std::int64_t(big) + (small >> 1);
  for (int k = 0; k < 3 && r > 0 && r <= 0x7FFFFFFF; ++k) {
    const FNT_Fixed rr = static_cast<FNT_Fixed>(r);
    r = (r + FNT_fixMul(static_cast<FNT_Fixed>(ax), FNT_fixDiv(static_cast<FNT_Fixed>(ax), rr)) +
         FNT_fixMul(static_cast<FNT_Fixed>(ay), FNT_fixDiv(static_cast<FNT_Fixed>(ay), rr)) + 1) >>
        1;
  }
  return static_cast<FNT_Fixed>(r);
}

std::int64_t FNT_isqrt64(std::int64_t v) {
  if (v <= 0) return 0;
  std::int64_t r = 0, bit = std::int64_t(1) << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

void FNT_intersectLines(FNT_Point16 p1, FNT_Point16 p2, FNT_Point16 p3, FNT_Point16 p4, std::int32_t* outX,
                        std::int32_t* outY) {
  const std::int64_t num = std::int64_t(p3.y - p1.y) * (p2.x - p1.x) - std::int64_t(p3.x - p1.x) * (p2.y - p1.y);
  const std::int64_t den = std::int64_t(p4.x - p3.x) * (p2.y - p1.y) - std::int64_t(p4.y - p3.y) * (p2.x - p1.x);
  if (den == 0) {
    *outX = (p2.x + p3.x) / 2;
    *outY = (p2.y + p3.y) / 2;
    return;
  }
  // t in 16.16 along p3 -> p4; products kept in 64 bits.
  const std::int64_t t = num * 65536 / den;
  *outX = static_cast<std::int32_t>(p3.x + ((t * (p4.x - p3.x)) >> 16));
  *outY = static_cast<std::int32_t>(p3.y + ((t * (p4.y - p3.y)) >> 16));
}
