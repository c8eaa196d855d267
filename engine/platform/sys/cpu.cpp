/*
 * Identifies the processor, settles its clock rate and provides bulk copy and fill routines.
 * Detect gathers the CPUID results, applies environment overrides, then derives the clock and a
 * name, leaving everything in file-level state that the accessors hand out. CPU_detect or
 * CPU_redetect has to run first: until then the flags are zero, the name is the default and the
 * variant choosers answer MEM_PLAIN. The MEM_ routines that write memory do not consult the flags.
 */
#include "engine/platform/sys/cpu.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/base/clocks.h"
#include "platform/base/sysinfo.h"

namespace {

CPU_FLAGS g_flags;
CPU_RECORD g_record;
const char* g_name = "Pentium";

// Stores the variable's number over the detected flag when the variable exists. Text that does not
// start with a number becomes 0 through atoi, which switches the feature off.
void ApplyOverride(const char* variable, std::int32_t* flag) {
  if (const char* v = std::getenv(variable)) *flag = std::atoi(v);
}

void Detect(std::uint32_t clockMHz) {
  g_flags = CPU_FLAGS{};
  if (!CPU_hasCpuid()) {
    g_flags.isCyrix = CPU_isCyrix();
  } else {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    g_flags.processorCount = std::int32_t(info.dwNumberOfProcessors);
    std::uint32_t r[4];
    CPU_cpuid(0, r);
    std::uint32_t highest = r[0];
    std::memcpy(g_flags.vendorText, &r[1], 4);
    std::memcpy(g_flags.vendorText + 4, &r[2], 4);
    std::memcpy(g_flags.vendorText + 8, &r[3], 4);
    g_flags.vendorText[12] = 0;
    const char* v = g_flags.vendorText;
    if (!std::strcmp(v, "GenuineIntel")) g_flags.isIntel = 1;
    else if (!std::strcmp(v, "AuthenticAMD")) g_flags.isAmd = 1;
    else if (!std::strcmp(v, "CyrixInstead")) g_flags.isCyrix = 1;
    else if (!std::strcmp(v, "CentaurHauls")) g_flags.isCentaur = 1;

    CPU_cpuid(1, r);
    // CPU_cpuid puts D before C, so index 2 holds the EDX feature bits. A signature of 0x306C3
    // gives family 6, model 12, stepping 3; the extended family and model fields are not added in.
    std::uint32_t a = r[0], d = r[2];
    g_flags.family = std::int32_t((a >> 8) & 15);
    g_flags.model = std::int32_t((a >> 4) & 15);
    g_flags.stepping = std::int32_t(a & 15);
    g_flags.isP6 = g_flags.family >= 6;
    if (g_flags.isAmd) {
      std::uint32_t e[4];
      CPU_cpuid(0x80000000u, e);
      // Leaf 0x80000000 reports the highest extended leaf, so 0x80000001 is asked only where it
      // exists.
      if (e[0] > 0x80000000u) {
        CPU_cpuid(0x80000001u, e);
        g_flags.has3dNow = (e[2] >> 31) & 1;
        g_flags.hasMovnt = (e[2] >> 22) & 1;
      }
    }
    g_flags.hasSse2 = (d >> 26) & 1;
    g_flags.hasMmx = (d >> 23) & 1;
    g_flags.hasSse = (d >> 25) & 1;
    g_flags.hasTsc = (d >> 4) & 1;
    g_flags.hasCmov = (d >> 15) & 1;
    // SSE brings non-temporal stores with it. This precedes the overrides, so ISMOVNT=0 still
    // wins, while ISSSE=0 leaves hasMovnt set.
    if (g_flags.hasSse) g_flags.hasMovnt = 1;
    ApplyOverride("ISMMX", &g_flags.hasMmx);
    ApplyOverride("ISK3D", &g_flags.has3dNow);
    ApplyOverride("ISSSE", &g_flags.hasSse);
    ApplyOverride("ISSSE2", &g_flags.hasSse2);
    ApplyOverride("ISMOVNT", &g_flags.hasMovnt);
    if (highest >= 2) CPU_cpuid(2, r);
  }
  // The system's recorded clock stands in for the registry value; the
  // measurement (a second of busy waiting) only runs without one.
  DWORD rated = 0;
  if (!clockMHz && platform::GetProcessorRatedMhz(rated)) clockMHz = rated;
  // Widening before the multiplication keeps fast clocks whole: 4300 MHz becomes 4,300,000,000,
  // which the 32-bit field below holds as 4,294,967,295.
  g_flags.clockHz = clockMHz ? std::uint64_t(clockMHz) * 1000000u : CPU_measureClock();
  g_flags.clockHz32 = g_flags.clockHz > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(g_flags.clockHz);
  g_flags.detected = true;
  g_name = CPU_nameFor(g_flags);

  g_record = CPU_RECORD{};
  // With no clock the record stays all zero. The zeroing also terminates the name, since strncpy
  // fills at most 15 of its 16 bytes.
  if (g_flags.clockHz32) {
    g_record.clockHz = g_flags.clockHz;
    std::strncpy(g_record.name, g_name, sizeof(g_record.name) - 1);
    g_record.processorCount = g_flags.processorCount;
    std::memcpy(g_record.vendor, g_flags.vendorText, sizeof(g_flags.vendorText));
    g_record.family = g_flags.family;
    g_record.model = g_flags.model;
    g_record.stepping = g_flags.stepping;
    g_record.isP6 = g_flags.isP6;
    g_record.isIntel = g_flags.isIntel;
    g_record.isAmd = g_flags.isAmd;
    g_record.isCyrix = g_flags.isCyrix;
    g_record.isCentaur = g_flags.isCentaur;
    g_record.hasTsc = g_flags.hasTsc;
    g_record.hasCmov = g_flags.hasCmov;
    g_record.hasMovnt = g_flags.hasMovnt;
    g_record.hasMmx = g_flags.hasMmx;
    g_record.hasSse = g_flags.hasSse;
    g_record.hasSse2 = g_flags.hasSse2;
    g_record.has3dNow = g_flags.has3dNow;
  }
}

std::int64_t Counter() {
  LARGE_INTEGER v{};
  QueryPerformanceCounter(&v);
  return v.QuadPart;
}

}  // namespace

void CPU_cpuid(std::uint32_t leaf, std::uint32_t out[4]) {
  DWORD r[4];
  platform::CpuId(leaf, 0, r);
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[3];
  out[3] = r[2];
}

// Every x86-64 processor has the identification instruction.
bool CPU_hasCpuid() { return true; }
bool CPU_isCyrix() { return false; }

std::uint64_t CPU_measureClock() {
  LARGE_INTEGER f{};
  QueryPerformanceFrequency(&f);
  std::int64_t interval = f.QuadPart / 5;
  if (interval <= 0) return 0;
  std::uint32_t diffs[4];
  int n = 0;
  for (int round = 0; round < 5; ++round) {
    std::int64_t start = Counter();
    std::int64_t now = start;
    // Starting on a fresh counter tick keeps a partly elapsed one from shortening the interval.
    // The spin limits here and below end the wait if the counter stands still.
    for (int spins = 0; now == start && spins < 1000000; ++spins) now = Counter();
    std::uint64_t t0 = platform::ReadTimeStampCounter();
    std::int64_t last = now;
    int still = 0;
    while (now - last < interval && still < 1000000) {
      std::int64_t c = Counter();
      still = c == now ? still + 1 : 0;
      now = c;
    }
    std::uint64_t t1 = platform::ReadTimeStampCounter();
    // Round 0 only warms up and is dropped. 32 bits hold a fifth of a second's cycles up to about
    // 21 GHz.
    if (round > 0) diffs[n++] = std::uint32_t(t1 - t0);
  }
  // The second smallest of the four, or the smallest when all are equal.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (diffs[j] < diffs[i]) std::swap(diffs[i], diffs[j]);
  // Sorted counts of 600, 600, 610 and 620 million pick 610 million, the first that differs from
  // the smallest, and so return 3.05 GHz.
  std::uint32_t pick = diffs[0];
  for (int i = 1; i < n; ++i)
    if (diffs[i] != diffs[0]) {
      pick = diffs[i];
      break;
    }
  return std::uint64_t(pick) * 5;
}

std::uint32_t CPU_detect() {
  if (!g_flags.detected) Detect(0);
  return g_flags.clockHz32;
}

void CPU_redetect(std::uint32_t clockMHz) { Detect(clockMHz); }
const CPU_FLAGS& CPU_flags() { return g_flags; }
const CPU_RECORD& CPU_record() { return g_record; }
const char* CPU_name() { return g_name; }

// Tests run from the newest features down, and the first match wins. Detect calls this after the
// overrides, so ISSSE2=0 turns an Intel "Pentium4" of family 6 with MMX and SSE into "Pentium3".
const char* CPU_nameFor(const CPU_FLAGS& f) {
  if (f.isIntel) {
    if (f.hasSse2) return "Pentium4";
    if (f.isP6 && f.hasMmx && f.hasSse) return "Pentium3";
    if (f.isP6 && f.hasMmx) return "Pentium2";
    if (f.isP6) return "PentiumPro";
    return "Pentium";
  }
  if (f.isAmd) {
    if (f.has3dNow && f.isP6 && f.hasSse) return f.processorCount > 1 ? "AthlonMP" : "AthlonXP";
    if (f.has3dNow && f.isP6) return "Athlon";
    if (f.has3dNow) return "K6-2";
    return "K6";
  }
  if (f.isCyrix) return "Cyrix";
  if (f.isCentaur) return "WinChip";
  return "Pentium";
}

// ---------------------------------------------------------------------------
// The C library's copy and fill already pick the widest loops the processor
// offers; the variant choice is kept for the report and its rules.

MEM_Variant MEM_copyVariant() {
  if (g_flags.hasMovnt) return MEM_MOVNT;
  if (g_flags.hasSse) return MEM_SSE;
  if (g_flags.hasMmx) return MEM_MMX;
  return MEM_PLAIN;
}

MEM_Variant MEM_setVariant() { return MEM_copyVariant(); }

// SSE ranks above MOVNT here, unlike in MEM_copyVariant: a processor with both clears with MEM_SSE
// but copies with MEM_MOVNT.
MEM_Variant MEM_clearVariant() {
  if (g_flags.hasSse) return MEM_SSE;
  if (g_flags.hasMovnt) return MEM_MOVNT;
  if (g_flags.hasMmx) return MEM_MMX;
  return MEM_PLAIN;
}

void MEM_copy(void* destination, const void* source, std::size_t count) {
  if (count) std::memcpy(destination, source, count);
}

void MEM_move(void* destination, const void* source, std::size_t count) {
  if (count) std::memmove(destination, source, count);
}

// The pattern restarts at each aligned word. Eight bytes at an address ending in 1 with 0x11223344
// become 44, then 44 33, then 44 33 22 11, then 44.
void MEM_set(void* destination, std::uint32_t pattern, std::size_t count) {
  auto* p = static_cast<std::uint8_t*>(destination);
  const std::uint16_t half = std::uint16_t(pattern);
  if (count && (reinterpret_cast<std::uintptr_t>(p) & 1)) {
    *p++ = std::uint8_t(pattern);
    --count;
  }
  if (count >= 2 && (reinterpret_cast<std::uintptr_t>(p) & 2)) {
    std::memcpy(p, &half, 2);
    p += 2;
    count -= 2;
  }
  std::size_t words = count / 4;
  // Four equal bytes, as in 0x20202020, let memset do the whole middle part.
  if (pattern == 0 || pattern == 0x01010101u * (pattern & 0xFF)) {
    std::memset(p, int(pattern & 0xFF), words * 4);
  } else {
    for (std::size_t i = 0; i < words; ++i) std::memcpy(p + 4 * i, &pattern, 4);
  }
  p += words * 4;
  count -= words * 4;
  if (count >= 2) {
    std::memcpy(p, &half, 2);
    p += 2;
    count -= 2;
  }
  if (count) *p = std::uint8_t(pattern);
}

void MEM_clear(void* destination, std::size_t count) {
  if (count) std::memset(destination, 0, count);
}
