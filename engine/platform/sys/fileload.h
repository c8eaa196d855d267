#pragma once
// Blocking whole-file operations. Each runs inside an atomic section of the
// file's device at priority 100, so background loads of lower urgency wait.
#include <cstddef>
#include <cstdint>

enum : std::uint32_t { FILELOAD_PAD2048 = 0x40 };  // no read clamping, buffer rounded to 2 KiB

int FILE_exists(const char* name);
std::uint64_t FILE_getsize(const char* name);  // fatal when the file cannot be opened
std::uint64_t FILE_getsizeQuiet(const char* name);
// A new 16-byte-aligned buffer (release with FILE_free) and its exact size.
void* FILE_loadfile(const char* name, std::uint64_t* outSize, std::uint32_t loadFlags);
void* FILE_loadfileQuiet(const char* name, std::uint64_t* outSize, std::uint32_t loadFlags);
// The file's data, unpacked when it is packed data of a decodable kind.
void* FILE_loadpack(const char* name, std::uint32_t loadFlags, std::uint64_t* outSize = nullptr);
void* FILE_loadunpacked(const char* name, std::uint32_t loadFlags, std::uint64_t* outSize = nullptr);
bool FILE_savefile(const char* name, const void* buffer, std::uint64_t size);
// An archive's header and directory (outSize valid bytes), or null when the
// file cannot be opened, is not an archive or is shorter than its header.
void* FILE_loadArchiveHeader(const char* name, std::size_t* outSize = nullptr);
void FILE_free(void* buffer);
