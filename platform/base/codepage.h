#pragma once
// Conversions between UTF-16 and the code pages the data and the regions
// use: CP_ACP, CP_UTF8, 949 (Korean), 936 (Simplified Chinese), 932
// (Japanese), 874 (Thai), 1258 (Vietnamese), 1252 (Western) and 54936
// (GB18030). CP_ACP is a process setting, 949 until changed.
#include "platform/base/wintypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;  // taken as CP_ACP
constexpr UINT CP_THREAD_ACP = 3;  // taken as CP_ACP
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// The Win32 protocol: a length of -1 means zero-terminated input and then
// counts the terminator in the result; an output length of 0 asks for the
// length needed; a too small output fails with ERROR_INSUFFICIENT_BUFFER;
// an input length of 0 fails with ERROR_INVALID_PARAMETER. Without
// MB_ERR_INVALID_CHARS a bad sequence becomes one default character
// (U+FFFD for UTF-8, U+30FB for the double-byte pages, '?' otherwise); with
// it the call fails with ERROR_NO_UNICODE_TRANSLATION. Bytes of 1258 map one
// to one (combining marks stay separate characters).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outLength);
// Characters the code page cannot hold become the default character ('?'
// unless given) and set *usedDefaultChar; 1258 writes precomposed
// Vietnamese letters it has no byte for as a base letter and a combining
// mark. For CP_UTF8 defaultChar and usedDefaultChar must be null.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outLength,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

UINT GetACP();
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c);
BOOL IsDBCSLeadByte(BYTE c);

namespace platform {

// Sets what CP_ACP stands for; false (and no change) for a code page that
// is not supported.
bool SetAnsiCodePage(UINT codePage);

}  // namespace platform
