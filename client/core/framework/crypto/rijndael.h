#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Thrown by CRijndael; what() is one of "Empty key", "Incorrect key length",
// "Incorrect block length", "Object not Initialized",
// "Data not multiple of Block Size".
class CRijndaelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The Rijndael block cipher with 16- or 32-byte keys and 16- or 32-byte
// blocks, in electronic-codebook use only (every block on its own). With
// 16-byte blocks it is AES; that case runs on the processor's AES
// instructions when present, with identical results to the table code.
class CRijndael
{
public:
    static constexpr int kMaxBlockSize = 32;
    static constexpr int kMaxRounds = 14;

    CRijndael() = default;
    virtual ~CRijndael();
    CRijndael(const CRijndael&) = delete;
    CRijndael& operator=(const CRijndael&) = delete;

    // Expands the key for both directions. chain (block-size bytes, may be
    // null for zeros) is kept with the key but unused by the block operations.
    void MakeKey(const void* key, const void* chain, int keyLength = 16, int blockSize = 16);

    // One block of GetBlockSize() bytes; in and out may be the same buffer.
    void EncryptBlock(const void* in, void* out) const;
    void DecryptBlock(const void* in, void* out) const;

    // n must be a non-zero multiple of the block size; each block is
    // processed on its own, in order. in and out are the same buffer or do
    // not overlap. Nothing is written when an error is thrown.
    void Encrypt(const void* in, void* out, size_t n) const;
    void Decrypt(const void* in, void* out, size_t n) const;

    int GetKeyLength() const { return m_keyLength; }
    int GetBlockSize() const { return m_blockSize; }
    int GetRounds() const { return m_rounds; }

private:
    void Check(size_t n) const;
    void WipeKeys();
    // n bytes, a multiple of the block size, in one direction.
    template <bool Encrypting>
    void Run(const uint8_t* in, uint8_t* out, size_t n) const;

    bool m_initialized = false;
    bool m_hardware = false; // AES instructions (16-byte blocks only)
    int m_keyLength = 0;
    int m_blockSize = 0;
    int m_rounds = 0;
    // Round keys as big-endian column words; decryption keys for the
    // equivalent inverse cipher. Filled by MakeKey (left unset before: the
    // scrambler builds one object per packet).
    uint32_t m_ke[kMaxRounds + 1][8];
    uint32_t m_kd[kMaxRounds + 1][8];
    // The same 16-byte round keys as bytes, for the AES instructions.
    alignas(16) uint8_t m_hwKe[(kMaxRounds + 1) * 16];
    alignas(16) uint8_t m_hwKd[(kMaxRounds + 1) * 16];
    uint8_t m_chain0[kMaxBlockSize] = {};
    uint8_t m_chain[kMaxBlockSize] = {};
};
