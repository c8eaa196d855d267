#include "client/net/socketbuffer.h"

ZSocketBuffer::Ref ZSocketBuffer::Alloc(std::uint32_t size)
{
    Ref b(new ZSocketBuffer);
    // Never a zero-size block, so that buf is always a valid pointer.
    b->m_block = std::make_unique<std::uint8_t[]>(size ? size : 1);
    b->buf = b->m_block.get();
    b->len = size;
    return b;
}

ZSocketBuffer::Ref ZSocketBuffer::View(const Ref& parent, std::uint32_t offset, std::uint32_t length)
{
    Ref v(new ZSocketBuffer);
    // A view of a view holds the owner directly, so chains never grow.
    v->parent = parent->parent ? parent->parent : parent;
    v->buf = parent->buf + offset;
    v->len = length;
    return v;
}
