#pragma once
#include <cstddef>
#include <cstdint>

// AES on the processor's AES instructions (x86-64 AES-NI). Round keys are
// rounds + 1 blocks of 16 bytes in cipher byte order; for decryption they are
// the keys of the equivalent inverse cipher, in the order they are applied.
namespace aeshw {

// True when the processor has the instructions and they are not switched off.
bool Active();
// Tests switch the instructions off to compare with the table code.
void SetAllowed(bool allowed);

// Expands a 16- or 32-byte AES key into the encryption and decryption round
// keys (11 or 15 blocks each).
void ExpandKey(const uint8_t* key, int keyLength, uint8_t* encKeys, uint8_t* decKeys);

void EncryptBlocks(const uint8_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out, size_t blocks);
void DecryptBlocks(const uint8_t* roundKeys, int rounds, const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace aeshw
