#pragma once
// The two readers of VP6 frame bytes: a raw reader of bits, most significant
// first (frame header, Huffman-coded tokens), and the bool decoder. Both are
// bounded by the buffer they are given: past its end they read zeros and
// remember that they ran out, so a cut-off frame can be told from a whole one.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jx::vp6 {

// The bytes a reader may take: `size` bytes at `data`, read from `start` on.
class ByteSource {
protected:
    void Open(const std::uint8_t* data, std::size_t size, std::size_t start)
    {
        data_ = data;
        size_ = size;
        pos_ = start;
        firstByte_ = start;
    }
    // The next byte, or 0 past the end.
    std::uint8_t NextByte()
    {
        const std::uint8_t b = pos_ < size_ ? data_[pos_] : 0;
        ++pos_;
        return b;
    }
    // Bits the buffer holds from the reader's start.
    std::uint64_t AvailableBits() const
    {
        return size_ > firstByte_ ? static_cast<std::uint64_t>(size_ - firstByte_) * 8 : 0;
    }
    std::uint64_t LoadedBits() const { return static_cast<std::uint64_t>(pos_ - firstByte_) * 8; }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t firstByte_ = 0;
};

class BitReader : private ByteSource {
public:
    BitReader() = default;
    // Reads from data[start] on; `size` bytes exist at `data`.
    void Start(const std::uint8_t* data, std::size_t size, std::size_t start)
    {
        Open(data, size, start);
        cache_ = 0;
        cached_ = 0;
        consumed_ = 0;
    }
    // The next n bits (1..32) without consuming them.
    [[gnu::always_inline]] std::uint32_t Peek(int n)
    {
        if (cached_ < n)
            Refill();
        return static_cast<std::uint32_t>(cache_ >> (64 - n));
    }
    [[gnu::always_inline]] void Skip(int n)
    {
        if (cached_ < n)
            Refill();
        cache_ <<= n;
        cached_ -= n;
        consumed_ += static_cast<std::uint64_t>(n);
    }
    [[gnu::always_inline]] std::uint32_t Read(int n)
    {
        std::uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    // True once more bits were taken than the buffer holds from the start.
    bool Overran() const { return consumed_ > AvailableBits(); }

private:
    [[gnu::always_inline]] void Refill()
    {
        while (cached_ <= 56) {
            cache_ |= static_cast<std::uint64_t>(NextByte()) << (56 - cached_);
            cached_ += 8;
        }
    }

    std::uint64_t cache_ = 0;
    int cached_ = 0;
    std::uint64_t consumed_ = 0;
};

// Number of doublings that bring a range of 1..255 to at least 128.
inline int NormShift(std::uint32_t range) { return __builtin_clz(range) - 24; }

// The bool decoder keeps a 64-bit window of the stream whose top bits line
// up with the range; decisions only look at the top 8 bits, so filling the
// window ahead of time gives the same results as loading one byte whenever
// eight bits have been shifted out.
class BoolDecoder : private ByteSource {
public:
    BoolDecoder() = default;
    void Start(const std::uint8_t* data, std::size_t size, std::size_t start)
    {
        Open(data, size, start);
        value_ = 0;
        fill_ = 0;
        Refill();
        range_ = 255;
    }

    // A bit whose chance of being 0 is prob/256 (prob 1..255).
    [[gnu::always_inline]] int Decode(unsigned prob)
    {
        const std::uint32_t split = 1 + (((range_ - 1) * prob) >> 8);
        const std::uint64_t big = static_cast<std::uint64_t>(split) << 56;
        const int bit = value_ >= big;
        if (bit) {
            value_ -= big;
            range_ -= split;
        } else {
            range_ = split;
        }
        const int shift = NormShift(range_);
        range_ <<= shift;
        value_ <<= shift;
        fill_ -= shift;
        if (fill_ < 16)
            Refill();
        return bit;
    }

    // The half-probability read: always exactly one doubling, so the range
    // may reach 256, where every further half read is the next raw bit.
    [[gnu::always_inline]] int Half()
    {
        const std::uint32_t split = (range_ + 1) >> 1;
        const std::uint64_t big = static_cast<std::uint64_t>(split) << 56;
        const int bit = value_ >= big;
        if (bit) {
            value_ -= big;
            range_ = 2 * (range_ - split);
        } else {
            range_ = 2 * split;
        }
        value_ <<= 1;
        if (--fill_ < 16)
            Refill();
        return bit;
    }

    // An n-bit literal of half reads, most significant bit first.
    unsigned Literal(int n)
    {
        unsigned v = 0;
        while (n-- > 0)
            v = (v << 1) | static_cast<unsigned>(Half());
        return v;
    }

    // True once the decoder has shifted out more bits than the buffer holds
    // from its start.
    bool Overran() const { return LoadedBits() - static_cast<std::uint64_t>(fill_) > AvailableBits(); }

    std::uint32_t Range() const { return range_; }

private:
    // Tops the window up to at least 57 valid bits; past the end of the
    // buffer the stream reads as zeros. Inline, so that a decoder held in a
    // local variable can live in registers.
    [[gnu::always_inline]] void Refill()
    {
        if (pos_ < size_ && size_ - pos_ >= 8) {
            std::uint64_t next;
            std::memcpy(&next, data_ + pos_, 8);
            next = __builtin_bswap64(next);
            const int bytes = (64 - fill_) >> 3;
            const int total = fill_ + 8 * bytes;
            value_ |= (next >> fill_) & (total == 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> total));
            pos_ += static_cast<std::size_t>(bytes);
            fill_ += 8 * bytes;
            return;
        }
        while (fill_ <= 56) {
            value_ |= static_cast<std::uint64_t>(NextByte()) << (56 - fill_);
            fill_ += 8;
        }
    }

    std::uint64_t value_ = 0;  // the stream from the current position, less what decisions took off
    int fill_ = 0;             // valid bits of the window, from the top
    std::uint32_t range_ = 255;
};

}  // namespace jx::vp6
