#pragma once
// System information probes for the timing telemetry: processor name and
// clock, timer features, the system's name, the display driver, the screen
// mode, memory, fixed disks, network adapters and the process's memory.
// Each writes into the caller's buffers, keeps no state and fails soft: a
// fact it cannot get leaves its output as documented and shows in the result.
#include <cstdint>

// In `length` characters of text: "," becomes a blank, "/" "|", "(" "[" and
// ")" "]", so that the facts fit into comma-separated report rows.
void SYSINFO_sanitizeText(char* text, int length);

// A blank and then the processor's model name, sanitised; 1, or 0 (the
// text a single blank) when the name is not known.
int SYSINFO_getProcessorName(char text[64]);
// The system's name, " kernel " with the kernel's major.minor version, then
// " (build %d)" with its patch level; 1, or
// 0 with the text untouched when the kernel's version cannot be read.
int SYSINFO_getWindowsVersionText(char text[128]);
// The display driver: provider (the GL vendor, copied into providerSize
// characters; not at all for a negative size), description (the renderer),
// version ("V" and the GL version) and date (not known here: left as it
// is), each sanitised; videoMemoryMB the device's texture memory (0 without
// a device). 1, or 0 with everything untouched when no driver answers.
int SYSINFO_getDisplayDriver(char* provider, int providerSize, char description[64], char version[32],
                             char date[32], int* videoMemoryMB);
// The desktop's width, height and bits per pixel; 1.
int SYSINFO_getScreenMode(std::int16_t* width, std::int16_t* height, std::int16_t* bitsPerPixel);
// Memory load (percent), available and total physical memory in MiB, each
// at most 65535; 1, or 0 when the system does not tell.
int SYSINFO_getMemoryStatus(std::uint16_t* load, std::uint16_t* availableMB, std::uint16_t* totalMB);

struct SYSINFO_FixedDisk {
    char letter;
    float freeGiB;
    float totalGiB;
};
static_assert(sizeof(SYSINFO_FixedDisk) == 12);
// The first three local volumes stand for the drive roots, lettered from
// "C" on: a fixed one fills the entry of its position; a removable one
// leaves it as it was. Returns the number examined (at most 3).
int SYSINFO_getFixedDisks(SYSINFO_FixedDisk entries[3]);

struct SYSINFO_NetworkAdapter {
    char ip[16];
    char mask[16];
    char gateway[16];
    std::uint8_t dhcpEnabled;  // not known here: 0
};
static_assert(sizeof(SYSINFO_NetworkAdapter) == 49);
// The first three IPv4 adapters: one with an address, a mask and a default
// gateway fills the entry of its position; others leave it as it was.
// Returns the number examined (at most 3), 0 when none can be listed.
int SYSINFO_getNetworkAdapters(SYSINFO_NetworkAdapter entries[3]);

// Flags: each returns the flag it writes.
int SYSINFO_hasHighPrecisionEventTimer(int* flag);
// On a "GenuineIntel" processor the identification instruction's leaf 6,
// bit 1 of its first word; 0 on others.
int SYSINFO_hasTurboBoost(int* flag);
// Leaf 0x80000007, bit 8 of its fourth word.
int SYSINFO_hasInvariantTsc(int* flag);
int SYSINFO_hasPerformanceCounter(int* flag);
// The processor's clock as the system reports it; 0 when it does not.
void SYSINFO_getCpuMHz(std::uint32_t* mhz);
bool SYSINFO_isWindowsNT();
// The calling process's peak and current working set in KiB (the process
// argument is not used: only the caller can be asked); 1, or 0.
int SYSINFO_getProcessMemory(void* process, std::uint32_t* peakKB, std::uint32_t* currentKB);
std::uint64_t SYSINFO_readTimeStampCounter();
// 0 when the counter cannot be read.
std::uint64_t SYSINFO_getPerformanceFrequency();
std::uint64_t SYSINFO_getPerformanceCounter();
