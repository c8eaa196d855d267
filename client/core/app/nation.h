#pragma once
// The nation code of the installation and the per-user state registry key.
#include "platform/base/wintypes.h"
#include "platform/registry/registry.h"

#include <string>
#include <string_view>

// 0 Korea, 1 China, 3 Japan, 4 central (English or other), 5 Thailand,
// 6 Vietnam, 7 Indonesia, -1 unreadable. Cached once a known name was read;
// the ANSI code page then becomes the nation's (AnsiCodePageOfNation).
int GetNationCode();
// The code page a nation's edition runs in: 949 Korea, 936 China, 932
// Japan, 874 Thailand, 1258 Vietnam, 1252 central and Indonesia; 949 for
// an unknown code.
UINT AnsiCodePageOfNation(int nation);
// "DAK", "DAC", "DAJ", "DAE", "DAT", "DAV", "DAI" by nation; empty otherwise.
std::u16string GetRegionFolderCode(int nation);
std::u16string GetRegionFolderCode();
// Tests: forget the cached code.
void ResetNationCodeCache();
// Tests: run as the given edition (-1 forgets it, as above).
void SetNationCodeForTesting(int nation);

// Command-line token n (0 is the program), empty at or beyond the count;
// throws ZException with the last error when the split fails.
std::u16string GetCommandLineArg(int n);
// The program file's folder without a trailing separator.
std::u16string GetModuleFolder();
// Tests: use another folder as the program's.
void SetModuleFolderForTesting(std::u16string folder);

class CStateRegistry {
public:
    static CStateRegistry* GetInstance();
    static constexpr char16_t const* kKeyPath = u"Software\\Parvel\\RezeRezuzi2\\State";
    CStateRegistry();
    ~CStateRegistry();
    HKEY Key() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

DWORD ReadRegistryDword(CStateRegistry* holder, char16_t const* name, DWORD defaultValue);
LONG WriteRegistryDword(CStateRegistry* holder, char16_t const* name, DWORD value);
std::u16string ReadRegistryText(CStateRegistry* holder, char16_t const* name, std::u16string_view defaultValue);
LONG WriteRegistryText(CStateRegistry* holder, char16_t const* name, std::u16string_view value);
