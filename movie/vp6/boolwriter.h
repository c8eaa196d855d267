#pragma once
// The writers of VP6 frame bytes: the bool encoder (the partner of
// BoolDecoder: a 32-bit low bound with a carry into bytes already written)
// and the raw bit packer of the frame header and Huffman-coded tokens.
// Both append to a byte vector the caller owns, so no frame can overrun it:
// the encoder's come from the core allocator, a test's from the heap.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx::vp6 {

// A byte vector of any allocator, as the writers see it.
class ByteSink {
public:
    template <class A>
    ByteSink(std::vector<std::uint8_t, A>& bytes)  // NOLINT: stands for the vector
        : bytes_(&bytes), push_(&Push<A>), at_(&At<A>), size_(&Size<A>)
    {
    }
    void push_back(std::uint8_t b) { push_(bytes_, b); }
    std::uint8_t& operator[](std::size_t i) { return at_(bytes_, i); }
    std::size_t size() const { return size_(bytes_); }

private:
    template <class A>
    static void Push(void* v, std::uint8_t b)
    {
        static_cast<std::vector<std::uint8_t, A>*>(v)->push_back(b);
    }
    template <class A>
    static std::uint8_t& At(void* v, std::size_t i)
    {
        return (*static_cast<std::vector<std::uint8_t, A>*>(v))[i];
    }
    template <class A>
    static std::size_t Size(void* v)
    {
        return static_cast<std::vector<std::uint8_t, A>*>(v)->size();
    }

    void* bytes_;
    void (*push_)(void*, std::uint8_t);
    std::uint8_t& (*at_)(void*, std::size_t);
    std::size_t (*size_)(void*);
};

class BoolEncoder {
public:
    explicit BoolEncoder(ByteSink out) : out_(out) {}

    // A bit whose chance of being 0 is prob/256 (prob 1..255).
    void Encode(int bit, unsigned prob)
    {
        const std::uint32_t split = 1 + (((range_ - 1) * prob) >> 8);
        if (bit) {
            low_ += split;
            range_ -= split;
        } else {
            range_ = split;
        }
        while (range_ < 128) {
            range_ <<= 1;
            if (low_ & 0x80000000u)
                Carry();
            low_ <<= 1;
            if (++count_ == 0) {
                out_.push_back(static_cast<std::uint8_t>(low_ >> 24));
                low_ &= 0xFFFFFF;
                count_ = -8;
            }
        }
    }
    // n bits at probability 128, most significant first.
    void Literal(unsigned value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            Encode(static_cast<int>((value >> i) & 1), 128);
    }
    // Moves the rest of the low bound out: always four more bytes, which
    // also covers the decoder's look-ahead.
    void Flush()
    {
        const int s = count_ < -16 ? 24 : (count_ < -8 ? 16 : 8);
        low_ <<= s - (count_ & 7);
        for (int i = 3; i >= 0; --i)
            out_.push_back(static_cast<std::uint8_t>(low_ >> (8 * i)));
        low_ = 0;
        range_ = 255;
        count_ = -24;
    }

private:
    // Adds the carry to the bytes already written: trailing 0xFF bytes wrap
    // to 0x00 and the byte before them is incremented.
    void Carry()
    {
        for (std::size_t i = out_.size(); i-- > 0;) {
            if (++out_[i] != 0)
                return;
        }
    }

    ByteSink out_;
    std::uint32_t low_ = 0;
    std::uint32_t range_ = 255;
    int count_ = -24;
};

// Bits most significant first, packed 32 at a time.
class RawWriter {
public:
    explicit RawWriter(ByteSink out) : out_(out) {}

    // The low n bits (0..32) of value.
    void Put(std::uint32_t value, int n)
    {
        if (n <= 0)
            return;
        if (n < 32)
            value &= (std::uint32_t{1} << n) - 1;
        if (n < free_) {
            free_ -= n;
            acc_ |= value << free_;
            return;
        }
        const int rest = n - free_;
        acc_ |= rest ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> rest) : value;
        Emit(4);
        acc_ = 0;
        free_ = 32;
        if (rest) {
            free_ = 32 - rest;
            acc_ = value << free_;
        }
    }
    // Writes the used bytes of the accumulator.
    void Flush()
    {
        Emit((32 - free_ + 7) / 8);
        acc_ = 0;
        free_ = 32;
    }

private:
    void Emit(int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out_.push_back(static_cast<std::uint8_t>(acc_ >> (24 - 8 * i)));
    }

    ByteSink out_;
    std::uint32_t acc_ = 0;
    int free_ = 32;
};

}  // namespace jx::vp6
