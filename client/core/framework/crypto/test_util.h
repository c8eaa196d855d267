#pragma once
// Helpers shared by the crypto tests.
#include "client/core/framework/crypto/aes_hw.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

inline std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// Runs a test body with the AES instructions allowed or switched off, and
// restores the switch afterwards.
class ScopedHardwareAes
{
public:
    explicit ScopedHardwareAes(bool allowed) { aeshw::SetAllowed(allowed); }
    ~ScopedHardwareAes() { aeshw::SetAllowed(true); }
};
