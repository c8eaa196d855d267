// The model file writer.
#include "tools/modelwriter/modelwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modelfile {

namespace {

// Turns a Model held in memory into a flat byte vector, and builds geometry that can go into such
// a model. Write walks model, meshes and primitives in order, appending each field through small
// Put helpers that end in little-endian bytes; the version number decides which fields appear.
// Builder gathers vertices and indices through Quad and Box, then Make packs them into a Primitive
// for one Layout. The caller places that primitive in a Mesh and fills in names, bounds and extras
// before calling Write.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    PutU32(out, static_cast<std::uint32_t>(v));
}

// The length prefix is two bytes, low byte first, with no terminator after the text, so a string
// must stay within 65535 bytes. "abc" becomes 03 00 61 62 63.
void PutText(std::vector<std::uint8_t>& out, std::string const& s)
{
    std::uint16_t const n = static_cast<std::uint16_t>(s.size());
    out.push_back(std::uint8_t(n & 0xFF));
    out.push_back(std::uint8_t(n >> 8));
    out.insert(out.end(), s.begin(), s.end());
}

void PutBlock(std::vector<std::uint8_t>& out, std::vector<std::uint8_t> const& bytes, std::int32_t stride)
{
    // The first number counts bytes, not elements: three 16-byte vertices give 48, then the stride
    // 16.
    PutI32(out, static_cast<std::int32_t>(bytes.size()));
    PutI32(out, stride);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

void PutFloat(std::vector<std::uint8_t>& out, float v)
{
    std::uint32_t w;
    // Copies the bit pattern instead of converting the value, so 1.0f is kept as 0x3F800000 and
    // written 00 00 80 3F.
    std::memcpy(&w, &v, 4);
    PutU32(out, w);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// Packs each index into two bytes, low byte first, so 300 becomes 2C 01. Indices must be below
// 65536.
std::vector<std::uint8_t> Indices16(std::vector<std::uint32_t> const& indices)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t i : indices) {
        out.push_back(std::uint8_t(i & 0xFF));
        out.push_back(std::uint8_t(i >> 8));
    }
    return out;
}

std::vector<std::uint8_t> Write(Model const& m)
{
    std::vector<std::uint8_t> out;
    int const v = m.version;
    PutI32(out, v);
    PutText(out, m.name);
    PutI32(out, static_cast<std::int32_t>(m.meshes.size()));
    // The bounds are written as the caller left them; nothing here derives them from the meshes.
    if (v >= 5)
        for (float f : m.sphere)
            PutFloat(out, f);
    if (v >= 7)
        for (float f : m.box)
            PutFloat(out, f);
    for (Mesh const& mesh : m.meshes) {
        PutText(out, mesh.name);
        if (v >= 10)
            for (std::uint32_t e : mesh.extra)
                PutU32(out, e);
        PutI32(out, static_cast<std::int32_t>(mesh.primitives.size()));
        for (Primitive const& p : mesh.primitives) {
            PutText(out, p.name);
            if (v >= 10)
                for (float e : p.extra)
                    PutFloat(out, e);
            // Versions 3 to 5 have room for one name and no count, so an empty list still writes a
            // zero-length string to keep later fields in place. From version 6 a count precedes
            // the whole list.
            if (v >= 3 && v <= 5) {
                PutText(out, p.methodNames.empty() ? std::string() : p.methodNames[0]);
            } else if (v >= 6) {
                PutI32(out, static_cast<std::int32_t>(p.methodNames.size()));
                for (std::string const& n : p.methodNames)
                    PutText(out, n);
            }
            // Written in every version, since it tells whether a second stream block follows the
            // first.
            PutI32(out, p.hasStream1 ? 1 : 0);
            if (v >= 4)
                PutI32(out, p.type);
            if (v >= 2)
                PutText(out, p.stream0.formatName);
            PutBlock(out, p.stream0.bytes, p.stream0.stride);
            if (p.hasStream1) {
                if (v >= 2)
                    PutText(out, p.stream1.formatName);
                PutBlock(out, p.stream1.bytes, p.stream1.stride);
            }
            if (v >= 2)
                PutText(out, p.indexFormatName);
            PutBlock(out, p.indices, p.indexSize);
        }
    }
    return out;
}

// Gives all three texture coordinate sets the same u and v, and leaves bone at 0; a skinned vertex
// needs its bone set afterwards.
Vertex MakeVertex(float x, float y, float z, std::uint32_t colour, float u, float v, float nx, float ny, float nz)
{
    Vertex r {};
    r.p[0] = x, r.p[1] = y, r.p[2] = z;
    r.n[0] = nx, r.n[1] = ny, r.n[2] = nz;
    r.colour = colour;
    for (auto& t : r.uv)
        t[0] = u, t[1] = v;
    return r;
}

void Builder::Quad(Vertex const& a, Vertex const& b, Vertex const& c, Vertex const& d)
{
    // The corners come counter-clockwise seen from the front (y up, the
    // engine's right-handed world); the triangles are written the other
    // way round, which is the front the engine's default culling keeps.
    std::uint32_t const base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    vertices.push_back(d);
    // Two triangles share the a-c diagonal. With 8 vertices already present, the indices added are
    // 8, 10, 9 and 8, 11, 10.
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
        indices.push_back(base + i);
}

// Appends 24 vertices and 36 indices: corners are repeated per face because each face has its own
// normal. The first corner must be the lower one on every axis, or normals and winding no longer
// face outward.
void Builder::Box(float x0, float y0, float z0, float x1, float y1, float z1, std::uint32_t colour, float u, float v)
{
    auto V = [&](float x, float y, float z, float nx, float ny, float nz) {
        return MakeVertex(x, y, z, colour, u, v, nx, ny, nz);
    };
    Quad(V(x0, y0, z1, 0, 0, 1), V(x1, y0, z1, 0, 0, 1), V(x1, y1, z1, 0, 0, 1), V(x0, y1, z1, 0, 0, 1));
    Quad(V(x1, y0, z0, 0, 0, -1), V(x0, y0, z0, 0, 0, -1), V(x0, y1, z0, 0, 0, -1), V(x1, y1, z0, 0, 0, -1));
    Quad(V(x0, y0, z0, -1, 0, 0), V(x0, y0, z1, -1, 0, 0), V(x0, y1, z1, -1, 0, 0), V(x0, y1, z0, -1, 0, 0));
    Quad(V(x1, y0, z1, 1, 0, 0), V(x1, y0, z0, 1, 0, 0), V(x1, y1, z0, 1, 0, 0), V(x1, y1, z1, 1, 0, 0));
    Quad(V(x0, y1, z1, 0, 1, 0), V(x1, y1, z1, 0, 1, 0), V(x1, y1, z0, 0, 1, 0), V(x0, y1, z0, 0, 1, 0));
    Quad(V(x0, y0, z0, 0, -1, 0), V(x1, y0, z0, 0, -1, 0), V(x1, y0, z1, 0, -1, 0), V(x0, y0, z1, 0, -1, 0));
}

// Leaves the builder unchanged, so the same geometry can be packed again in another layout. The
// method goes first in methodNames, which makes it the one name that survives in versions 3 to 5.
Primitive Builder::Make(std::string const& method, Layout layout, std::vector<std::string> const& textures) const
{
    Primitive p;
    p.name = method;
    p.methodNames.push_back(method);
    for (std::string const& t : textures)
        p.methodNames.push_back(t);
    auto& s = p.stream0.bytes;
    for (Vertex const& v : vertices) {
        for (float f : v.p)
            PutFloat(s, f);
        if (layout == Layout::Position)
            continue;
        if (layout == Layout::PositionBlendIndex) {
            PutU32(s, v.bone);
            continue;
        }
        bool const normal = layout == Layout::PositionNormalColourTex || layout == Layout::PositionNormalColourTexSkinned;
        if (normal)
            for (float f : v.n)
                PutFloat(s, f);
        PutU32(s, v.colour);
        int const uvs = layout == Layout::PositionColour ? 0 : layout == Layout::PositionColourTex3 ? 3 : 1;
        for (int i = 0; i < uvs; ++i) {
            PutFloat(s, v.uv[i][0]);
            PutFloat(s, v.uv[i][1]);
        }
    }
    // Indexed by Layout's enumerator order, so both must change together, along with the bytes the
    // loop above emits. For example, PositionColourTex3 is 12 for position, 4 for colour and 3 * 8
    // for coordinates: 40.
    static constexpr std::int32_t kStrides[] = {16, 24, 40, 36, 36, 12, 16};
    p.stream0.stride = kStrides[static_cast<int>(layout)];
    if (layout == Layout::PositionNormalColourTexSkinned) {
        p.hasStream1 = true;
        p.stream1.stride = 16;
        for (Vertex const& v : vertices) {
            // Multiplying repeats the bone in each byte: 5 becomes 0x05050505. With the three
            // weights after it, that makes the 16-byte stride.
            PutU32(p.stream1.bytes, v.bone * 0x01010101u);  // the vertex's bone for all four indices
            PutFloat(p.stream1.bytes, 1.0f);
            PutFloat(p.stream1.bytes, 0.0f);
            PutFloat(p.stream1.bytes, 0.0f);
        }
    }
    p.indices = Indices16(indices);
    p.indexSize = 2;
    p.type = 4;
    return p;
}

// Centres on the middle of the bounding box, then takes the distance to the farthest vertex, so
// the sphere holds every vertex but need not be the smallest. Without vertices the starting limits
// cancel, giving centre 0 and radius 0.
void Builder::Sphere(float out[4]) const
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (Vertex const& v : vertices)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v.p[i]);
            hi[i] = std::max(hi[i], v.p[i]);
        }
    float r = 0.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = (lo[i] + hi[i]) * 0.5f;
    for (Vertex const& v : vertices) {
        float d = 0.0f;
        for (int i = 0; i < 3; ++i)
            d += (v.p[i] - out[i]) * (v.p[i] - out[i]);
        r = std::max(r, std::sqrt(d));
    }
    out[3] = r;
}

}  // namespace modelfile
