// Vertex stream packers: the ten formats, their declarations and the
// in-place packing.
#include "engine/render/geometry/streampacker.h"

#include "engine/platform/xml/config.h"
#include "engine/render/device/deviceholder.h"

#include <cstring>

namespace GWLAB {

namespace {

using E = VertexElement;

// One vertex format. The elements of stream0 are listed in memory order; skinned adds a second
// stream laid out by kStream1.
struct PackerRow {
    char const* name;
    std::vector<VertexElement> stream0;
    bool skinned;
};

// Row numbers are used by kMethods, so a new row belongs at the end. The names have to stay
// distinct, because their hash is the key of the cached vertex declarations. The table is built at
// the first call.
std::vector<PackerRow> const& PackerRows()
{
    static std::vector<PackerRow> const rows = {
        {"CoordBlendIndexPacker", {E::Position, E::BlendIndices}, false},
        {"CoordPacker", {E::Position}, false},
        {"ColorTexCoordPacker", {E::RawPosition, E::Colour, E::TexCoord}, false},
        {"CoordColorTexCoordPacker", {E::Position, E::Colour, E::TexCoord}, false},
        {"CoordColorTexCoord3Packer", {E::Position, E::Colour, E::TexCoord, E::TexCoord, E::TexCoord}, false},
        {"CoordNormalColorTexCoordPacker", {E::Position, E::Normal, E::Colour, E::TexCoord}, false},
        {"CoordNormalColorBlendIndexBlendWeightPacker", {E::Position, E::Normal, E::Colour}, true},
        {"CoordNormalTexCoordBlendIndexBlendWeightPacker", {E::Position, E::Normal, E::TexCoord}, true},
        {"CoordNormalColorTexCoordBlendIndexBlendWeightPacker", {E::Position, E::Normal, E::Colour, E::TexCoord},
         true},
        {"CoordNormalColorTexCoord2BlendIndexBlendWeightPacker",
         {E::Position, E::Normal, E::Colour, E::TexCoord, E::TexCoord}, true},
    };
    return rows;
}

struct MethodRow {
    char const* method;
    int packer;  // row of the packer table
};
// Methods on the same row share one packer, and with it one declaration. Gouraud_Skin uses row 6,
// which is skinned and so has two streams; PlanarShadow_Skin uses row 0, which keeps its blend
// indices in stream 0.
MethodRow const kMethods[] = {
    {"PlanarShadow_Skin", 0},
    {"PlanarShadow", 1},
    {"ClipTextureNoalphablend", 3},
    {"ClipTextureNodepthwrite", 3},
    {"ClipTextureNodepthwriteWithAlpha", 3},
    {"XFadeScrollTexture", 3},
    {"Texture2x", 2},
    {"PitchLitMow", 4},
    {"LitTexture2x", 5},
    {"LitTextureIrradEnvmap", 5},
    {"Gouraud_Skin", 6},
    {"LitTexture4Head_Skin", 7},
    {"LitTexture2x_Skin", 8},
    {"LitTexture2IrradSpecMap_Dirt", 8},
    {"LitTexture2IrradSkinSubSurfSpec", 8},
    {"LitTextureEye_Skin", 8},
    {"LitTextureIrradSpecMap_Skin", 8},
    {"LitTexture2IrradSpecMap_Skin", 9},
    {"LitTexture3IrradSpecMap_Skin", 9},
    {"LitTexture2Alpha2x_Skin", 9},
    {"LitTexture2Hair_Skin", 9},
    {"LitTexture2Haircap_Skin", 9},
};

// The declaration type and packed size of an element under the bits.
struct Packed {
    D3DDECLTYPE type;
    int size;
};

// Chooses the smallest form that the capability bits allow, or plain floats without them. Pack and
// BuildDeclaration both ask here, which keeps the written bytes and the declared layout in step.
Packed PackedForm(VertexElement e, DWORD bits)
{
    bool const half4 = bits & D3DDTCAPS_FLOAT16_4;
    switch (e) {
    case E::Position:
    case E::BlendWeights: return half4 ? Packed {D3DDECLTYPE_FLOAT16_4, 8} : Packed {D3DDECLTYPE_FLOAT3, 12};
    // Stays at three floats whatever the bits say; this is what sets it apart from Position.
    case E::RawPosition: return {D3DDECLTYPE_FLOAT3, 12};
    case E::Normal:
        // Tested first, so a device with both formats gets the 4-byte normal and not the 8-byte
        // one.
        if (bits & D3DDTCAPS_DEC3N)
            return {D3DDECLTYPE_DEC3N, 4};
        return half4 ? Packed {D3DDECLTYPE_FLOAT16_4, 8} : Packed {D3DDECLTYPE_FLOAT3, 12};
    case E::TexCoord:
        return bits & D3DDTCAPS_FLOAT16_2 ? Packed {D3DDECLTYPE_FLOAT16_2, 4} : Packed {D3DDECLTYPE_FLOAT2, 8};
    case E::Colour: return {D3DDECLTYPE_D3DCOLOR, 4};
    case E::BlendIndices: return {D3DDECLTYPE_UBYTE4, 4};
    }
    return {D3DDECLTYPE_UNUSED, 0};
}

// Size of the element before packing. No packed form is larger than this, which Pack relies on to
// work in place.
int SourceSizeOf(VertexElement e)
{
    switch (e) {
    case E::Position:
    case E::RawPosition:
    case E::Normal:
    case E::BlendWeights: return 12;
    case E::TexCoord: return 8;
    case E::Colour:
    case E::BlendIndices: return 4;
    }
    return 0;
}

BYTE UsageOf(VertexElement e)
{
    switch (e) {
    case E::Position:
    case E::RawPosition: return D3DDECLUSAGE_POSITION;
    case E::Normal: return D3DDECLUSAGE_NORMAL;
    case E::TexCoord: return D3DDECLUSAGE_TEXCOORD;
    case E::Colour: return D3DDECLUSAGE_COLOR;
    case E::BlendIndices: return D3DDECLUSAGE_BLENDINDICES;
    case E::BlendWeights: return D3DDECLUSAGE_BLENDWEIGHT;
    }
    return 0;
}

// Copied byte by byte because the address need not be aligned for a float.
float ReadFloat(std::uint8_t const* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Writes the low byte first, whatever the byte order of the processor.
void WriteHalves(std::uint8_t* out, std::uint16_t const* h, int n)
{
    for (int i = 0; i < n; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(h[i]);
        out[2 * i + 1] = static_cast<std::uint8_t>(h[i] >> 8);
    }
}

// Second stream of the skinned formats: 4 + 12 = 16 source bytes per vertex, packed to 12 when the
// weights become half floats.
std::vector<VertexElement> const kStream1 = {E::BlendIndices, E::BlendWeights};

}  // namespace

// Moves the exponent from bias 127 to bias 15, hence the 112, and cuts the mantissa from 23 to 10
// bits without rounding. For 1.0 the exponent 127 becomes 15 and the result is 0x3C00; -2.0 gives
// 0xC000. Magnitudes below 2 to the power -15 become 0 and lose their sign.
std::uint16_t FloatToHalf(float value)
{
    std::uint32_t b;
    std::memcpy(&b, &value, 4);
    int e = static_cast<int>((b >> 23) & 255) - 112;
    if (b == 0 || e < 0)
        return 0;
    if (e > 31)
        e = 31;
    return static_cast<std::uint16_t>((b >> 31) << 15 | static_cast<std::uint32_t>(e) << 10 | ((b >> 13) & 1023));
}

// Three 10-bit fields scaled by 511, with x lowest, y from bit 10 and z from bit 20. The normal
// (0, 0, 1) gives 511 * 1048576, which is 0x1FF00000.
std::uint32_t PackDec3N(float x, float y, float z)
{
    // Truncation toward zero. Normals come from files: a component outside
    // -1..1 is held at the range's end (not a number counts as 0) so the
    // conversion stays defined.
    auto field = [](float v) {
        float c = v >= 1.0f ? 1.0f : v <= -1.0f ? -1.0f : v == v ? v : 0.0f;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(511.0f * c));
    };
    return field(x) + field(y) * 1024u + field(z) * 1048576u;
}

// ------------------------------------------------------------------ cores

IStreamPackerCore::IStreamPackerCore(std::vector<VertexElement> elements, DWORD declTypes, int stream)
    : m_elements(std::move(elements)), m_declTypes(declTypes), m_stream(stream)
{
}

// Adds to total and does not clear it first, so it may run once per core; a second call would
// double the vertex size that Pack writes.
void IStreamPackerCore::ComputeSize()
{
    for (VertexElement e : m_elements)
        total += PackedForm(e, m_declTypes).size;
}

std::int32_t IStreamPackerCore::SourceSize() const
{
    std::int32_t n = 0;
    for (VertexElement e : m_elements)
        n += SourceSizeOf(e);
    return n;
}

// Rewrites the stream in place from source vertices to packed ones and then updates its stride and
// size. A stream without data or with a size of 0 or less is left untouched, and so is one whose
// core has not had ComputeSize run.
void IStreamPackerCore::Pack(StreamDesc& stream) const
{
    if (!stream.data || stream.stride <= 0 || stream.byteSize <= 0 || total <= 0)
        return;
    std::int32_t const source = SourceSize();
    // The stride serves only to count vertices. With 72 bytes, stride 24 and a source vertex of 36
    // bytes the count starts at 3, but 3 * 36 is 108, so it is cut to 2.
    std::int32_t n = stream.byteSize / stream.stride;
    // The source vertex has its fixed size whatever stride the caller gave:
    // never read past the bytes the stream holds.
    if (static_cast<std::int64_t>(n) * source > stream.byteSize)
        n = stream.byteSize / source;
    auto* bytes = static_cast<std::uint8_t*>(stream.data);
    // The largest source vertex in the packer table has 44 bytes. A wider format would need more
    // room here.
    std::uint8_t vertex[64];
    for (std::int32_t v = 0; v < n; ++v) {
        // A copy of the source vertex: the packed one overwrites it.
        std::memcpy(vertex, bytes + static_cast<std::size_t>(v) * source, static_cast<std::size_t>(source));
        // Since total is not larger than source, a write never reaches a vertex that is still to
        // be read. When 36 bytes shrink to 20, vertex 1 is read at 36 and written to 20 to 39,
        // while vertex 2 starts at 72.
        std::uint8_t* out = bytes + static_cast<std::size_t>(v) * total;
        std::uint8_t const* in = vertex;
        for (VertexElement e : m_elements) {
            Packed const form = PackedForm(e, m_declTypes);
            switch (form.type) {
            case D3DDECLTYPE_FLOAT16_4: {
                std::uint16_t h[4] = {FloatToHalf(ReadFloat(in)), FloatToHalf(ReadFloat(in + 4)),
                                      FloatToHalf(ReadFloat(in + 8)), 0};
                // Positions and weights get w = 1; normals get 0.
                h[3] = e == E::Normal ? 0 : 0x3C00;
                WriteHalves(out, h, 4);
                break;
            }
            case D3DDECLTYPE_FLOAT16_2: {
                std::uint16_t const h[2] = {FloatToHalf(ReadFloat(in)), FloatToHalf(ReadFloat(in + 4))};
                WriteHalves(out, h, 2);
                break;
            }
            case D3DDECLTYPE_DEC3N: {
                // Stored low byte first, like the half floats.
                std::uint32_t w = PackDec3N(ReadFloat(in), ReadFloat(in + 4), ReadFloat(in + 8));
                for (int i = 0; i < 4; ++i)
                    out[i] = static_cast<std::uint8_t>(w >> (8 * i));
                break;
            }
            // Elements that keep their form: source and packed size are the same, 12, 8 or 4
            // bytes.
            default: std::memmove(out, in, static_cast<std::size_t>(form.size)); break;
            }
            in += SourceSizeOf(e);
            out += form.size;
        }
    }
    // From here on the stream describes packed vertices, so packing it a second time would misread
    // them as source data. The bytes past the new size keep their old contents.
    stream.stride = total;
    stream.byteSize = n * total;
}

// ---------------------------------------------------------------- packers

IStreamPackerImpl::IStreamPackerImpl(char const* name, std::vector<VertexElement> stream0, bool skinned,
                                     DWORD declTypes)
    : m_name(name), m_stream0(std::move(stream0)), m_skinned(skinned), m_declTypes(declTypes)
{
}

// Used as the key of the declaration cache, so methods that share a packer also share the key.
std::uint32_t IStreamPackerImpl::GetNameHash() const
{
    return ConfigHash(m_name);
}

// A core's place in the list is its stream number, which is what StreamPacker::Pack takes as
// index. The list has to be empty before the call: ComputeSize runs on every core in it, and a
// core already measured would count twice.
void IStreamPackerImpl::BuildCores()
{
    cores.push_back(std::make_unique<IStreamPackerCore>(m_stream0, m_declTypes, 0));
    if (m_skinned)
        cores.push_back(std::make_unique<IStreamPackerCore>(kStream1, m_declTypes, 1));
    for (auto& c : cores)
        c->ComputeSize();
}

void IStreamPackerImpl::ClearCores()
{
    cores.clear();
}

// Describes the packed layout to Direct3D. Offsets restart at 0 for each stream, and repeated
// texture coordinates get usage index 0, 1, 2. With position and normal as half floats, a row of
// position, normal and colour has offsets 0, 8 and 16.
void IStreamPackerImpl::BuildDeclaration()
{
    declaration.clear();
    auto add = [&](std::vector<VertexElement> const& elements, int stream) {
        WORD offset = 0;
        int texCoords = 0;
        for (VertexElement e : elements) {
            Packed const form = PackedForm(e, m_declTypes);
            BYTE index = e == E::TexCoord ? static_cast<BYTE>(texCoords++) : 0;
            declaration.push_back({static_cast<WORD>(stream), offset, static_cast<BYTE>(form.type),
                                   D3DDECLMETHOD_DEFAULT, UsageOf(e), index});
            offset = static_cast<WORD>(offset + form.size);
        }
    };
    add(m_stream0, 0);
    if (m_skinned)
        add(kStream1, 1);
    // Direct3D reads the array up to this end marker, as CreateVertexDeclaration is given no
    // length.
    declaration.push_back(D3DDECL_END());
}

// ----------------------------------------------------------- the packer set

StreamPacker::StreamPacker(DWORD declTypes)
{
    auto const& rows = PackerRows();
    // kStreamPackers must not exceed the number of rows in the table. The cores come before any
    // Pack, and the declaration before any GetVertexDeclaration.
    for (int i = 0; i < kStreamPackers; ++i) {
        m_packers[i] = std::make_unique<IStreamPackerImpl>(rows[i].name, rows[i].stream0, rows[i].skinned, declTypes);
        m_packers[i]->BuildCores();
        m_packers[i]->BuildDeclaration();
    }
    // The map holds plain pointers to objects that m_packers owns, so the packers have to stay in
    // place as long as the map is used. If two method names had the same hash, the first would
    // keep the entry.
    for (MethodRow const& m : kMethods)
        m_packersByMethod.emplace(ConfigHash(m.method), m_packers[m.packer].get());
}

StreamPacker::~StreamPacker()
{
    m_packersByMethod.clear();
    m_declarationsByPacker.clear();
    for (auto& p : m_packers)
        p->ClearCores();
}

// The lookup goes by hash alone. A null or unknown name gives null, which the callers turn into a
// null declaration or into doing nothing.
IStreamPackerImpl* StreamPacker::FindPacker(char const* methodName) const
{
    if (!methodName)
        return nullptr;
    auto it = m_packersByMethod.find(ConfigHash(methodName));
    return it == m_packersByMethod.end() ? nullptr : it->second;
}

// Creates the declaration at the first request and returns the cached one afterwards. The pointer
// is handed out without an added reference, so callers give it back through
// ReleaseVertexDeclaration and do not release it themselves.
IDirect3DVertexDeclaration9* StreamPacker::GetVertexDeclaration(char const* methodName)
{
    IStreamPackerImpl* p = FindPacker(methodName);
    if (!p || p->declaration.empty())
        return nullptr;
    std::uint32_t const key = p->GetNameHash();
    auto it = m_declarationsByPacker.find(key);
    if (it != m_declarationsByPacker.end())
        return it->second;
    IDirect3DVertexDeclaration9* d = nullptr;
    // A failure is not cached, so the next request tries again.
    if (GWGL::GetDeviceHolder().CreateVertexDeclaration(p->declaration.data(), &d) != D3D_OK || !d)
        return nullptr;
    m_declarationsByPacker.emplace(key, d);
    return d;
}

// Requests are not counted: one call drops the declaration for every method that shares the
// packer. LitTexture2x and LitTextureIrradEnvmap both use row 5, so releasing one takes it from
// the other, and the next request creates it anew.
void StreamPacker::ReleaseVertexDeclaration(char const* methodName)
{
    IStreamPackerImpl* p = FindPacker(methodName);
    if (!p)
        return;
    auto it = m_declarationsByPacker.find(p->GetNameHash());
    if (it == m_declarationsByPacker.end())
        return;
    it->second->Release();
    m_declarationsByPacker.erase(it);
}

// The index is the stream number: 0 for every format, 1 only for the skinned ones. An unknown
// method or an index without a core leaves the stream as it was.
void StreamPacker::Pack(char const* methodName, StreamDesc& stream, int index) const
{
    IStreamPackerImpl* p = FindPacker(methodName);
    if (!p || index < 0 || index >= static_cast<int>(p->cores.size()))
        return;
    p->cores[static_cast<std::size_t>(index)]->Pack(stream);
}

namespace {
StreamPacker* g_packer = nullptr;
}

StreamPacker* GetStreamPacker()
{
    return g_packer;
}

// Stores the pointer without taking ownership, and a packer set earlier is not deleted. Whoever
// destroys the current packer has to set another or null first, or GetStreamPacker goes on
// returning the dead one.
void SetStreamPacker(StreamPacker* packer)
{
    g_packer = packer;
}

}  // namespace GWLAB
