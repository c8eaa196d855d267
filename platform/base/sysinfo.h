#pragma once
// Processor facts: count, architecture, identification and features; the
// system's name, local disks, network adapters, clock sources and the
// process's memory.
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;     // family
    WORD wProcessorRevision;  // model << 8 | stepping
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

void GetSystemInfo(LPSYSTEM_INFO info);
void GetNativeSystemInfo(LPSYSTEM_INFO info);

constexpr DWORD PF_COMPARE_EXCHANGE_DOUBLE = 2;
constexpr DWORD PF_MMX_INSTRUCTIONS_AVAILABLE = 3;
constexpr DWORD PF_XMMI_INSTRUCTIONS_AVAILABLE = 6;  // SSE
constexpr DWORD PF_3DNOW_INSTRUCTIONS_AVAILABLE = 7;
constexpr DWORD PF_RDTSC_INSTRUCTION_AVAILABLE = 8;
constexpr DWORD PF_XMMI64_INSTRUCTIONS_AVAILABLE = 10;  // SSE2
constexpr DWORD PF_SSE3_INSTRUCTIONS_AVAILABLE = 13;
constexpr DWORD PF_SSSE3_INSTRUCTIONS_AVAILABLE = 36;
constexpr DWORD PF_SSE4_1_INSTRUCTIONS_AVAILABLE = 37;
constexpr DWORD PF_SSE4_2_INSTRUCTIONS_AVAILABLE = 38;
constexpr DWORD PF_AVX_INSTRUCTIONS_AVAILABLE = 39;
constexpr DWORD PF_AVX2_INSTRUCTIONS_AVAILABLE = 40;

// From the processor's identification instruction (and its tests hook).
BOOL IsProcessorFeaturePresent(DWORD feature);

// The operating system's version: the running kernel's release numbers
// (uname); FALSE when they cannot be read.
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char16_t szCSDVersion[128];
};
BOOL GetVersionExW(OSVERSIONINFOW* info);

namespace platform {

// The identification instruction for a leaf and sub-leaf; the four result
// words in register order A, B, C, D.
void CpuId(DWORD leaf, DWORD subLeaf, DWORD out[4]);
// The x87 floating-point unit's control word. Code that expects double
// precision sets the precision field to 53 bits around its work and puts
// the old word back afterwards.
WORD ReadFpuControlWord();
void WriteFpuControlWord(WORD word);
// The precision field (bits 8-9): 0 = 24 bits, 2 = 53 bits, 3 = 64 bits.
constexpr WORD kFpuPrecisionMask = 0x0300;
constexpr WORD kFpuPrecision53 = 0x0200;
constexpr WORD kFpuPrecision64 = 0x0300;
// The processor's time-stamp counter.
ULONGLONG ReadTimeStampCounter();
// The first processor's clock in MHz as the system reports it
// (/proc/cpuinfo); false when it is not reported.
bool GetProcessorMhz(DWORD& mhz);
// The processor's constant clock in MHz as the system measured it when it
// started (what the system registry's "~MHz" of the first processor holds
// on the system this layer stands in for): cpufreq's base frequency where
// the clock is scaled; otherwise /proc/cpuinfo's "cpu MHz", which is then
// the kernel's own calibration unless the processor reports its running
// clock (the aperfmperf flag). False when neither is known.
bool GetProcessorRatedMhz(DWORD& mhz);

// For tests: a processor count to report instead of the real one (0 = the
// real one), and a stand-in for the identification instruction (null = the
// real one).
void SetProcessorCountForTesting(DWORD count);
// A rated clock for GetProcessorRatedMhz to report instead of the system's:
// -1 the system's, 0 none, otherwise this many MHz.
void SetProcessorRatedMhzForTesting(int mhz);
using CpuIdFunction = void (*)(DWORD leaf, DWORD subLeaf, DWORD out[4]);
void SetCpuIdForTesting(CpuIdFunction function);
// A major version for GetVersionExW to report instead of the system's: -1
// the system's, 0 a failing call.
void SetVersionForTesting(int major);

// The processor's model name as the kernel reports it ("model name" of
// /proc/cpuinfo) and the system's name (PRETTY_NAME of /etc/os-release);
// empty when unknown.
std::string ProcessorModelName();
std::string SystemPrettyName();
// The input method the desktop hands the program: XMODIFIERS without its
// "@im=", else GTK_IM_MODULE; empty when neither is set.
std::string InputMethodName();

// Mounted file systems on local block devices (the stand-in for drive
// roots), in mount order, each device once. A removable device is not fixed.
struct LocalVolume {
    std::string mountPoint;
    bool fixed = true;
};
std::vector<LocalVolume> LocalVolumes();

// The IPv4 adapters other than loopback, in the system's order: address and
// mask in dotted form, the gateway of the adapter's default route (empty
// when it has none).
struct NetworkAdapter {
    std::string name, address, mask, gateway;
};
std::vector<NetworkAdapter> NetworkAdapters();
// The hardware address of the first adapter other than loopback that has
// one (a packet-level address of 6 bytes); false when there is none.
bool FirstHardwareAddress(std::uint8_t out[6]);

// Whether the kernel offers the high precision event timer as a clock source.
bool HasHpetClockSource();

// The calling process's peak and current resident memory in KiB; false when
// the system does not tell them.
bool ProcessMemoryKiB(std::uint64_t& peak, std::uint64_t& current);

// The machine's physical memory and the part still available in KiB
// (MemTotal and MemAvailable of /proc/meminfo); false when not told.
bool SystemMemoryKiB(std::uint64_t& total, std::uint64_t& available);

// The value of the first line starting with `key` in a "key: value" or
// "key=value" file, spaces and quotes taken off; empty when absent.
std::string FirstValue(std::string const& path, std::string const& key);

}  // namespace platform
