// Vertex and index buffers on the Direct3D stand-in: sharing by name,
// release counts, and contents over a lost device.
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/testdevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GWLAB;

// Locks the whole buffer read-only and copies it out. It is a template because vertex and index
// buffers offer the same Lock and Unlock. A null buffer or a failed lock gives an empty vector, so
// the comparison with the expected bytes fails instead of the test crashing.
template <class Device>
std::vector<std::uint8_t> DeviceBytes(Device* buffer, std::int32_t size)
{
    void* p = nullptr;
    std::vector<std::uint8_t> out;
    if (!buffer || buffer->Lock(0, static_cast<UINT>(size), &p, D3DLOCK_READONLY) != D3D_OK)
        return out;
    out.assign(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + size);
    // Comes after the copy, since the locked pointer is no longer valid once the buffer is
    // unlocked.
    buffer->Unlock();
    return out;
}

// The pattern is i * 7 + seed cut to a byte: seed 1 gives 1, 8, 15. The small seeds used here
// differ at every index, so a mix-up of two buffers shows.
std::vector<std::uint8_t> Bytes(int n, int seed)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + seed);
    return v;
}

using Buffers = DeviceTest;

TEST_F(Buffers, SharedByNameAndCounted)
{
    BufferManager m;
    auto a = Bytes(48, 1), b = Bytes(48, 2);
    VertexBuffer* first = m.GetVertexBuffer({a.data(), 48, 16, "pitch"});
    VertexBuffer* second = m.GetVertexBuffer({b.data(), 48, 16, "pitch"});
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->count, 2);
    EXPECT_EQ(first->elementCount, 3);
    EXPECT_EQ(DeviceBytes(first->deviceBuffer, 48), a);  // the second call's bytes are not taken
    // Two requests need two releases: this one takes the count from 2 to 1 and the entry stays,
    // the next one removes it.
    m.ReleaseVertexBuffer(first);
    ASSERT_EQ(m.VertexBuffers().size(), 1u);
    m.ReleaseVertexBuffer(first);
    EXPECT_TRUE(m.VertexBuffers().empty());

    // Unnamed buffers are not shared even when their bytes are equal. The two long names have 41
    // characters and differ in the last one, so they become equal once cut to 36.
    struct Case {
        char const* why;
        char const* name1;
        char const* name2;
        bool shared;
    } const cases[] = {
        {"no name", nullptr, nullptr, false},
        {"empty name", "", "", false},
        {"names differ in case", "Net", "net", false},
        {"names cut to 36 characters", "0123456789012345678901234567890123456789A",
         "0123456789012345678901234567890123456789B", true},
    };
    for (Case const& c : cases) {
        // A fresh manager per case, so a name from an earlier row cannot be found.
        BufferManager local;
        VertexBuffer* x = local.GetVertexBuffer({a.data(), 48, 16, c.name1});
        VertexBuffer* y = local.GetVertexBuffer({a.data(), 48, 16, c.name2});
        EXPECT_EQ(x == y, c.shared) << c.why;
        EXPECT_EQ(local.VertexBuffers().size(), c.shared ? 1u : 2u) << c.why;
        EXPECT_LE(std::strlen(x->name), std::size_t(kBufferNameLength)) << c.why;
        local.DestroyAll();
    }

    // A pointer the manager does not hold is ignored.
    BufferManager other;
    VertexBuffer* stranger = other.GetVertexBuffer({a.data(), 48, 16, nullptr});
    m.ReleaseVertexBuffer(stranger);
    EXPECT_EQ(stranger->count, 1);
    other.DestroyAll();
}

TEST_F(Buffers, ContentsSurviveALostDevice)
{
    BufferManager m;
    auto v = Bytes(96, 3);
    std::vector<std::uint8_t> i16 = Bytes(12, 4), i32 = Bytes(16, 5);
    VertexBuffer* vb = m.GetVertexBuffer({v.data(), 96, 24, nullptr});
    // The third value chooses the index width: 0 means 16 bits, so 12 bytes hold 6 indices; 1
    // means 32 bits, so 16 bytes hold 4.
    IndexBuffer* ib16 = m.GetIndexBuffer({i16.data(), 12, 0, nullptr});
    IndexBuffer* ib32 = m.GetIndexBuffer({i32.data(), 16, 1, nullptr});
    EXPECT_EQ(ib16->elementCount, 6);
    EXPECT_FALSE(ib16->index32);
    EXPECT_EQ(ib32->elementCount, 4);
    EXPECT_TRUE(ib32->index32);
    // The device buffers go while the system copy stays; the contents read back after the reset
    // have to come from that copy.
    m.OnDeviceLost();
    EXPECT_EQ(vb->deviceBuffer, nullptr);
    EXPECT_EQ(ib16->deviceBuffer, nullptr);
    EXPECT_EQ(vb->systemCopy, v);
    m.OnDeviceReset();
    EXPECT_EQ(DeviceBytes(vb->deviceBuffer, 96), v);
    EXPECT_EQ(DeviceBytes(ib16->deviceBuffer, 12), i16);
    EXPECT_EQ(DeviceBytes(ib32->deviceBuffer, 16), i32);

    // Update replaces the leading bytes and never more than the capacity.
    auto w = Bytes(200, 9);
    vb->Update(w.data(), 200);
    EXPECT_EQ(DeviceBytes(vb->deviceBuffer, 96), std::vector<std::uint8_t>(w.begin(), w.begin() + 96));
    m.DestroyAll();
    EXPECT_TRUE(m.VertexBuffers().empty());
    EXPECT_TRUE(m.IndexBuffers().empty());
}

TEST_F(Buffers, ReleaseCounts)
{
    BufferManager m;
    auto v = Bytes(16, 1);
    VertexBuffer* b = m.GetVertexBuffer({v.data(), 16, 16, nullptr});
    // A count of 1 drops to 0 and frees both the device buffer and the system copy. A count
    // already at 0 stays there and frees as well. A negative count is left alone, memory included.
    struct Step {
        std::int32_t before, after;
        bool freed;
    } const steps[] = {{3, 2, false}, {1, 0, true}, {0, 0, true}, {-1, -1, false}};
    for (Step const& s : steps) {
        // Built without a manager, so the object outlives its own Release and can be inspected.
        VertexBuffer lone({v.data(), 16, 16, nullptr});
        lone.count = s.before;
        EXPECT_EQ(lone.Release(), s.after) << s.before;
        EXPECT_EQ(lone.deviceBuffer == nullptr, s.freed) << s.before;
        EXPECT_EQ(lone.systemCopy.empty(), s.freed) << s.before;
    }
    m.ReleaseVertexBuffer(b);
    EXPECT_TRUE(m.VertexBuffers().empty());
}

}  // namespace
