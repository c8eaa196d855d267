#pragma once
// The font engine's shared base: memory contexts that own every block the
// engine allocates and stand for its error-recovery point, big-endian
// streams over font data in memory, and the fixed-point arithmetic.
//
// Recovery: code below a public entry reports an error only by FNT_throw,
// which throws FNT_Raise; the public entry that owns the context catches it,
// frees the context wholesale (FNT_freeContextAll) and writes the code to
// its outError. Objects that live in a context's blocks are trivially
// destructible, so freeing them wholesale is sound.
#include <cstddef>
#include <cstdint>

// ---- error codes --------------------------------------------------------------

enum : std::int32_t {
  FNT_OK = 0,
  FNT_ERR_NO_CONTEXT_SCALER = 10000,
  FNT_ERR_NO_TRANSFORM = 10001,
  FNT_ERR_BAD_RESOLUTION = 10002,
  FNT_ERR_BAD_MODE = 10003,
  FNT_ERR_NO_OUTLINE = 10005,
  FNT_ERR_TOO_MANY_POINTS = 10006,
  FNT_ERR_SCALER_DAMAGED = 10007,
  FNT_ERR_NO_MEMORY = 10008,
  FNT_ERR_BLOCK_DAMAGED = 10009,
  FNT_ERR_NO_CONTEXT = 10011,
  FNT_ERR_TABLE_FULL = 10012,
  FNT_ERR_LIVE_COUNT = 10013,
  FNT_ERR_REALLOC = 10014,
  FNT_ERR_NOT_IN_SLOT = 10015,
  FNT_ERR_NO_SLOT = 10017,
  FNT_ERR_CONTEXT_STATE = 10019,
  FNT_ERR_NO_CHARMAP = 10021,
  FNT_ERR_BAD_FONT = 10025,
  FNT_ERR_FAMILY_RANGE = 20000,
  FNT_ERR_HANDLES_FULL = 20002,
  FNT_ERR_BAD_HANDLE = 20003,
  FNT_ERR_UNKNOWN_FORMAT = 20004,
};

// What FNT_throw throws; private to the font engine.
struct FNT_Raise {
  std::int32_t code;
};

// ---- memory -------------------------------------------------------------------

using FNT_AllocFn = void* (*)(std::size_t size);
using FNT_FreeFn = void (*)(void* block);
using FNT_ReallocFn = void* (*)(void* block, std::size_t size);

void FNT_setMemoryHooks(FNT_AllocFn allocate, FNT_FreeFn release, FNT_ReallocFn reallocate);
FNT_AllocFn FNT_allocHook();
FNT_FreeFn FNT_freeHook();
FNT_ReallocFn FNT_reallocHook();

constexpr std::int32_t FNT_BLOCK_CAPACITY = 501;
constexpr std::int32_t FNT_SCRATCH_COUNT = 7;
enum : std::int32_t { FNT_SCRATCH_OUTLINE = 0, FNT_SCRATCH_POINTS = 1, FNT_SCRATCH_STREAM = 2,
                      FNT_SCRATCH_SCAN = 4, FNT_SCRATCH_BITMAP = 5 };

struct FNT_ScratchBuffer {
  void* area;
  std::size_t size;
  std::int32_t available;
};

// Something outside the engine's blocks that a context owns (an outside
// library's object): closed when the context is freed wholesale.
struct FNT_Finalizer {
  void (*close)(void* object);
  void* object;
};
constexpr std::int32_t FNT_FINALIZER_COUNT = 8;

struct FNT_Context {
  std::uint32_t headMarker;
  std::int32_t liveCount;
  std::int32_t capacity;
  void** table;
  FNT_ScratchBuffer scratch[FNT_SCRATCH_COUNT];
  std::int32_t slotHint;
  std::uint32_t stateMarker;
  FNT_Finalizer finalizers[FNT_FINALIZER_COUNT];
  std::uint32_t tailMarker;
};

constexpr std::uint32_t FNT_CONTEXT_HEAD = 0xab1500ffu;
constexpr std::uint32_t FNT_CONTEXT_STATE = 0xAA005501u;
constexpr std::uint32_t FNT_CONTEXT_RAISED = 0x5500aaffu;
constexpr std::uint32_t FNT_CONTEXT_TAIL = 0xA5A55A5Au;
constexpr std::uint32_t FNT_BLOCK_MARKER = 0xAA53C5AAu;

FNT_Context* FNT_newContext(std::int32_t* outError);
void* FNT_alloc(FNT_Context* context, std::size_t size);
void* FNT_realloc(FNT_Context* context, void* area, std::size_t size);
void FNT_free(FNT_Context* context, void* area);
void* FNT_scratch(FNT_Context* context, std::size_t size, std::int32_t index);
// Hands a scratch area back (or frees it when it was a plain block).
void FNT_releaseScratchArea(FNT_Context* context, void* area, std::int32_t index);
void FNT_releaseScratch(FNT_Context* context);
void FNT_destroyContext(FNT_Context* context);
void FNT_freeContextAll(FNT_Context* context);
[[noreturn]] void FNT_throw(FNT_Context* context, std::int32_t code);
// Registers an outside object to close with the context (10017 when full).
void FNT_addFinalizer(FNT_Context* context, void (*close)(void*), void* object);
// Closes and forgets a registered object now.
void FNT_runFinalizer(FNT_Context* context, void* object);

// A typed, uncleared array from the context.
template <class T>
T* FNT_allocArray(FNT_Context* context, std::size_t count) {
  return static_cast<T*>(FNT_alloc(context, count ? count * sizeof(T) : 1));
}
// A cleared record from the context.
template <class T>
T* FNT_allocZeroed(FNT_Context* context) {
  T* p = static_cast<T*>(FNT_alloc(context, sizeof(T)));
  unsigned char* b = reinterpret_cast<unsigned char*>(p);
  for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = 0;
  return p;
}

// Runs body under the context's recovery point: on FNT_Raise the context is
// freed wholesale, the code written to outError and fallback returned.
template <class R, class F>
R FNT_guard(FNT_Context* context, std::int32_t* outError, R fallback, F&& body) {
  try {
    R r = body();
    if (outError) *outError = 0;
    return r;
  } catch (const FNT_Raise& e) {
    if (context) FNT_freeContextAll(context);
    if (outError) *outError = e.code;
    return fallback;
  }
}

// ---- streams ------------------------------------------------------------------

enum : std::int32_t { FNT_STREAM_OWNED = 1, FNT_STREAM_SUB = 2, FNT_STREAM_CALLER = 3 };

struct FNT_Stream {
  const std::uint8_t* data;
  std::uint32_t position;
  std::uint32_t end;  // exclusive
  std::uint32_t base;
  std::int32_t kind;
  FNT_Context* context;
  // Set by a read that ran past the end; FNT_checkStream raises on it.
  std::int32_t overrun;
  std::int32_t reserved;
};

FNT_Stream* FNT_openMemoryStream(const void* callerData, FNT_Context* context, std::uint32_t size,
                                 std::int32_t* outError);
// A sub-stream over [offset, offset + length) of the parent's window; a
// window that leaves the parent raises 10025.
FNT_Stream* FNT_openSubStream(FNT_Stream* parent, std::uint32_t offset, std::uint32_t length, bool useScratch);
// Bounded big-endian reads: bytes past the end read as zeros and mark the
// stream, so that the next structural check (FNT_checkStream) raises 10025.
std::uint32_t FNT_readU32(FNT_Stream* s);
std::uint16_t FNT_readU16(FNT_Stream* s);
std::uint8_t FNT_readU8(FNT_Stream* s);
inline std::int16_t FNT_readS16(FNT_Stream* s) { return static_cast<std::int16_t>(FNT_readU16(s)); }
void FNT_readBytes(FNT_Stream* s, void* destination, std::uint32_t count);
std::uint32_t FNT_readVarUInt(FNT_Stream* s);
void FNT_seek(FNT_Stream* s, std::uint32_t offset);
std::uint32_t FNT_tell(const FNT_Stream* s);
void FNT_rewind(FNT_Stream* s);
std::uint32_t FNT_bytesLeft(const FNT_Stream* s);
void FNT_checkStream(FNT_Stream* s);
void FNT_closeStream(FNT_Stream* s, std::int32_t* outError);

// ---- fixed point --------------------------------------------------------------

using FNT_Fixed = std::int32_t;   // 16.16
using FNT_F26Dot6 = std::int32_t; // 26.6
constexpr FNT_Fixed FNT_ONE = 0x10000;

FNT_Fixed FNT_fixMul(FNT_Fixed a, FNT_Fixed b);
std::int32_t FNT_mul26Dot6(std::int32_t a, std::int32_t b);
std::int32_t FNT_mul2Dot14(std::int32_t a, std::int16_t s);
// b = 0 raises 10025.
FNT_Fixed FNT_fixDiv(FNT_Fixed a, FNT_Fixed b);
FNT_Fixed FNT_fixSinDeg(FNT_Fixed degrees);
FNT_Fixed FNT_vectorLength(FNT_Fixed x, FNT_Fixed y);
// The integer square root (floor) of a non-negative 64-bit value.
std::int64_t FNT_isqrt64(std::int64_t v);
struct FNT_Point16 {
  std::int16_t x, y;
};
void FNT_intersectLines(FNT_Point16 p1, FNT_Point16 p2, FNT_Point16 p3, FNT_Point16 p4, std::int32_t* outX,
                        std::int32_t* outY);
