#pragma once
// One chunk of bytes on its way to or from the socket: either a block of its
// own or a view of a range of a parent's block, which it keeps alive. Both
// socket queues hold these, so received bytes are not copied until they are
// assembled into a packet.
#include <cstdint>
#include <deque>
#include <memory>

#include "client/core/framework/zref.h"

class ZSocketBuffer : public ZRefCounted {
public:
    using Ref = ZRef<ZSocketBuffer>;

    // A buffer that owns `size` bytes (zeroed).
    static Ref Alloc(std::uint32_t size);
    // A view of [offset, offset + length) of `parent`'s bytes.
    static Ref View(const Ref& parent, std::uint32_t offset, std::uint32_t length);

    // As the socket's buffer descriptor: byte count, then the data.
    std::uint32_t len = 0;
    std::uint8_t* buf = nullptr;
    Ref parent;  // empty for a buffer that owns its bytes

private:
    std::unique_ptr<std::uint8_t[]> m_block;
};

using ZSocketQueue = std::deque<ZSocketBuffer::Ref>;
