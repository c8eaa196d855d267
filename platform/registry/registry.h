#pragma once
// The registry as a per-user file store: one file per key under
// $OB2_REGISTRY_DIR, or the user's configuration folder + "/registry".
// Key and value names compare without regard to ASCII case, as in Windows.
// Every write replaces the key's file atomically.
#include "platform/base/wintypes.h"

struct HKEY__;
using HKEY = HKEY__*;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_BADKEY = 1010;

// Opens the key, creating it when missing. ERROR_SUCCESS or an error code.
LONG RegCreateKeyExW(HKEY root, char16_t const* subKey, HKEY* result, DWORD* disposition = nullptr);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExW(HKEY root, char16_t const* subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// type, data and size may be null. size in: buffer bytes; out: value bytes.
// A buffer too small gives ERROR_MORE_DATA and the needed size.
LONG RegQueryValueExW(HKEY key, char16_t const* name, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, char16_t const* name, DWORD type, BYTE const* data, DWORD size);
LONG RegDeleteValueW(HKEY key, char16_t const* name);
