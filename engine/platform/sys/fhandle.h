#pragma once
// Open-file records: operating-system files, mapped files and memory blocks
// behind one kind of handle, and the path helpers that pick a file's device.
#include <cstddef>
#include <cstdint>

using FHANDLE = std::int32_t;  // complement of the record index; 0 is none

enum : std::uint32_t {
  FOPEN_READONLY = 0x01,
  FOPEN_CREATE = 0x02,
  FOPEN_TRUNCATE = 0x04,  // with FOPEN_CREATE: create always
  FOPEN_MAP = 0x08,
  FOPEN_UNBUFFERED = 0x10,
  FOPEN_SEQUENTIAL = 0x20,
  FOPEN_NOCLAMP = 0x40,
  FOPEN_NOMOUNTS = 0x80,
};

constexpr std::uint32_t FHANDLE_CHUNK = 8192;

// Bytes of caller memory that a table of count records needs.
std::size_t FHANDLE_tableBytes(int count);
void FHANDLE_initTable(int count, void* memory);
void FHANDLE_closeAll();
// 1 on success; 0 when the file could not be opened (outHandle 0) or when a
// requested mapping failed (the handle is then open as a plain file).
int FHANDLE_open(const char* name, std::uint32_t flags, FHANDLE* outHandle);
int FHANDLE_openMemory(const void* memory, std::uint64_t size, int device, FHANDLE* outHandle);
std::uint32_t FHANDLE_read(FHANDLE handle, void* buffer, std::uint32_t count);
std::uint32_t FHANDLE_write(FHANDLE handle, const void* buffer, std::uint32_t count);
int FHANDLE_seek(FHANDLE handle, std::int64_t offset);
int FHANDLE_close(FHANDLE handle);
int FHANDLE_info(FHANDLE handle, std::uint32_t* outFlags, std::uint64_t* outSize);
const std::uint8_t* FHANDLE_memory(FHANDLE handle);
int FHANDLE_stopTransfer(FHANDLE handle);
int FHANDLE_device(FHANDLE handle);
int FHANDLE_isMemory(FHANDLE handle);
// Number of system reads or writes done (for tests and diagnostics).
std::uint64_t FHANDLE_systemTransfers();

char PATH_driveLetter(const char* path);
int PATH_device(const char* path);
int PATH_deviceOf(const char* path);
// The volume root: "\\server\share\" for a UNC path, else up to and
// including the first separator. Copies at most 259 characters.
void PATH_root(const char* path, char* outRoot, std::size_t size);
int PATH_canonical(const char* path, char* out, std::size_t size);
char PATH_driveIndexLetter(const char* path, char* outRoot, std::size_t size);

void setdirectory(const char* path);
// Copies the current directory (at most 511 characters) into buffer[512].
void getdirectory(char* buffer);
std::uint64_t FILE_diskFree(const char* rootPath);
