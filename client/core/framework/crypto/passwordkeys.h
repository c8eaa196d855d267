#pragma once
// The safety-lock password keys: a table of 100 keys of 8 bytes and the
// three multiples of the password length whose remainders pick three of
// them. One setting, shared by the client's password block and the local
// test server, which holds the same values as the real server. Secrets:
// never logged.
#include <array>
#include <cstdint>

struct SPasswordKeySettings
{
    static constexpr int kKeys = 100;
    std::array<std::array<std::uint8_t, 8>, kKeys> keys {};
    std::array<std::uint32_t, 3> multiples {1, 3, 7};
};
const SPasswordKeySettings& DefaultPasswordKeySettings();
const SPasswordKeySettings& CurrentPasswordKeySettings();
void SetPasswordKeySettings(const SPasswordKeySettings& settings);
