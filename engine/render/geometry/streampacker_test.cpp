// The stream packers: the half-float routine against the processor's own
// conversion, the packed layouts per capability bits, the normal's borrow
// and the declarations shared per packer.
#include "engine/render/geometry/streampacker.h"

#include "engine/platform/xml/config.h"
#include "engine/render/geometry/testdevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cpuid.h>
#include <cstring>
#include <immintrin.h>
#include <random>
#include <vector>

namespace {

using namespace GWLAB;

constexpr DWORD kAllBits = D3DDTCAPS_DEC3N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;

float FromBits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

TEST(HalfFloat, Cases)
{
    struct Case {
        char const* name;
        float value;
        std::uint16_t half;
    } const cases[] = {
        {"one", 1.0f, 0x3C00},
        {"minus two", -2.0f, 0xC000},
        {"half", 0.5f, 0x3800},
        {"zero", 0.0f, 0},
        {"negative zero becomes +0", -0.0f, 0},
        {"below the half range", 0.00001f, 0},
        {"float denormal", FromBits(0x00000001), 0},
        {"smallest normal half", std::ldexp(1.0f, -14), 0x0400},
        {"exponent 112 keeps its mantissa under exponent 0", 1.5f * std::ldexp(1.0f, -15), 0x0200},
        {"largest half", 65504.0f, 0x7BFF},
        {"mantissa cut, not rounded", 1.0f + 1.9f / 1024, 0x3C01},
        {"too large keeps its mantissa under 31", 1.5f * 65536.0f, 0x7E00},
        {"far too large", -1.5f * std::ldexp(1.0f, 100), 0xFE00},
    };
    for (Case const& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.name;
}

__attribute__((target("f16c"))) std::uint16_t ProcessorHalf(float v)
{
    return static_cast<std::uint16_t>(_cvtss_sh(v, _MM_FROUND_TO_ZERO));
}

TEST(HalfFloat, AgreesWithTheProcessorOverTheNormalRange)
{
    // Asked of the processor itself: "f16c" is not a feature name that
    // every compiler's __builtin_cpu_supports knows.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_F16C))
        GTEST_SKIP() << "the processor has no F16C";
    std::mt19937 rng(1729);
    std::uniform_real_distribution<float> exponent(-14.0f, 15.99f);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    for (int i = 0; i < 100000; ++i) {
        float v = std::ldexp(mantissa(rng), static_cast<int>(std::floor(exponent(rng))));
        if (v > 65504.0f)
            continue;
        if (i & 1)
            v = -v;
        ASSERT_EQ(FloatToHalf(v), ProcessorHalf(v)) << v;
    }
}

TEST(Dec3N, FieldsAreAddedSoNegativesBorrow)
{
    struct Case {
        char const* name;
        float x, y, z;
        std::int32_t word;
    } const cases[] = {
        {"(-1, 0, 0) borrows through y and z", -1, 0, 0, -511},
        {"(1, 0, 0)", 1, 0, 0, 511},
        {"(0, 1, 0)", 0, 1, 0, 511 * 1024},
        {"(0, -1, 0) borrows from z", 0, -1, 0, -511 * 1024},
        {"(0, 0, 1)", 0, 0, 1, 511 * 1048576},
        {"truncated toward zero", 0.999f, -0.999f, 0, 510 - 510 * 1024},
        {"out of range held at the end", 7.0f, 0, 0, 511},
        {"not a number counts as 0", std::nanf(""), 0, 0, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(static_cast<std::int32_t>(PackDec3N(c.x, c.y, c.z)), c.word) << c.name;
}

// Source vertices of a stream: a pattern of floats and bytes.
std::vector<std::uint8_t> Pattern(int bytes)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(bytes));
    for (int i = 0; i + 4 <= bytes; i += 4) {
        float f = 0.25f * static_cast<float>(i / 4 % 7) - 0.5f;
        std::memcpy(&v[static_cast<std::size_t>(i)], &f, 4);
    }
    return v;
}

TEST(StreamPackers, WithoutBitsEveryStreamKeepsItsBytes)
{
    StreamPacker packer(0);
    int const sourceSizes[kStreamPackers] = {16, 12, 24, 24, 40, 36, 28, 32, 36, 44};
    for (int i = 0; i < kStreamPackers; ++i) {
        IStreamPackerImpl* p = packer.Packer(i);
        for (std::size_t c = 0; c < p->cores.size(); ++c) {
            int const source = c == 0 ? sourceSizes[i] : 16;
            EXPECT_EQ(p->cores[c]->total, source) << p->Name() << " core " << c;
            std::vector<std::uint8_t> bytes = Pattern(source * 5), before = bytes;
            StreamDesc s {bytes.data(), static_cast<std::int32_t>(bytes.size()), source};
            p->cores[c]->Pack(s);
            EXPECT_EQ(s.stride, source) << p->Name();
            EXPECT_EQ(s.byteSize, source * 5) << p->Name();
            EXPECT_EQ(bytes, before) << p->Name() << " core " << c;
        }
    }
}

TEST(StreamPackers, PackedSizesWithAllBits)
{
    StreamPacker packer(kAllBits);
    struct Case {
        char const* name;
        int stream0, stream1;
    } const cases[] = {
        {"CoordBlendIndexPacker", 12, 0},
        {"CoordPacker", 8, 0},
        {"ColorTexCoordPacker", 20, 0},
        {"CoordColorTexCoordPacker", 16, 0},
        {"CoordColorTexCoord3Packer", 24, 0},
        {"CoordNormalColorTexCoordPacker", 20, 0},
        {"CoordNormalColorBlendIndexBlendWeightPacker", 16, 12},
        {"CoordNormalTexCoordBlendIndexBlendWeightPacker", 16, 12},
        {"CoordNormalColorTexCoordBlendIndexBlendWeightPacker", 20, 12},
        {"CoordNormalColorTexCoord2BlendIndexBlendWeightPacker", 24, 12},
    };
    for (int i = 0; i < kStreamPackers; ++i) {
        IStreamPackerImpl* p = packer.Packer(i);
        EXPECT_STREQ(p->Name(), cases[i].name);
        EXPECT_EQ(p->GetNameHash(), ConfigHash(cases[i].name));
        ASSERT_EQ(p->cores.size(), cases[i].stream1 ? 2u : 1u) << cases[i].name;
        EXPECT_EQ(p->cores[0]->total, cases[i].stream0) << cases[i].name;
        if (cases[i].stream1) {
            EXPECT_EQ(p->cores[1]->total, cases[i].stream1) << cases[i].name;
        }
    }
}

TEST(StreamPackers, PacksOneVertexWithAllBits)
{
    StreamPacker packer(kAllBits);
    // x, y, z, nx, ny, nz, colour, u, v
    float const source[9] = {1.0f, -2.0f, 0.5f, -1.0f, 0.0f, 0.0f, 0, 0.00001f, 0.5f};
    std::uint8_t bytes[72];
    std::memcpy(bytes, source, 36);
    std::uint32_t const colour = 0x80402010u;
    std::memcpy(bytes + 24, &colour, 4);
    std::memcpy(bytes + 36, bytes, 36);
    StreamDesc s {bytes, 72, 36};
    packer.Pack("LitTexture2x", s, 0);
    EXPECT_EQ(s.stride, 20);
    EXPECT_EQ(s.byteSize, 40);
    std::uint8_t const expected[20] = {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x38, 0x00, 0x3C,  // position + w
                                       0x01, 0xFE, 0xFF, 0xFF,                          // -511
                                       0x10, 0x20, 0x40, 0x80,                          // colour
                                       0x00, 0x00, 0x00, 0x38};                         // u, v
    EXPECT_EQ(std::memcmp(bytes, expected, 20), 0);
    EXPECT_EQ(std::memcmp(bytes + 20, expected, 20), 0);

    // A ragged tail of 10 bytes is dropped.
    std::vector<std::uint8_t> ragged = Pattern(36 * 3 + 10);
    StreamDesc r {ragged.data(), static_cast<std::int32_t>(ragged.size()), 36};
    packer.Pack("LitTexture2x", r, 0);
    EXPECT_EQ(r.byteSize, 60);

    // Index beyond the cores, and a method without a packer: untouched.
    std::vector<std::uint8_t> keep = Pattern(36), before = keep;
    StreamDesc k {keep.data(), 36, 36};
    packer.Pack("LitTexture2x", k, 1);
    packer.Pack("Gouraud", k, 0);
    packer.Pack("LitTexture2x", k, -1);
    EXPECT_EQ(keep, before);
    EXPECT_EQ(k.stride, 36);
    EXPECT_EQ(packer.FindPacker("Gouraud"), nullptr);
}

// Without the packed normal form, normals take four halves like positions,
// but their fourth is 0 where a position's is 1.
TEST(StreamPackers, HalfFloatNormalsEndInZero)
{
    StreamPacker packer(D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4);
    float const source[9] = {1.0f, -2.0f, 0.5f, -1.0f, 0.0f, 0.5f, 0, 0.00001f, 0.5f};
    std::uint8_t bytes[36];
    std::memcpy(bytes, source, 36);
    std::uint32_t const colour = 0x80402010u;
    std::memcpy(bytes + 24, &colour, 4);
    StreamDesc s {bytes, 36, 36};
    packer.Pack("LitTexture2x", s, 0);
    ASSERT_EQ(s.stride, 24);
    std::uint8_t const expected[24] = {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x38, 0x00, 0x3C,  // position, w = 1
                                       0x00, 0xBC, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00,  // normal, w = 0
                                       0x10, 0x20, 0x40, 0x80,                          // colour
                                       0x00, 0x00, 0x00, 0x38};                         // u, v
    EXPECT_EQ(std::memcmp(bytes, expected, 24), 0);
}

TEST(StreamPackers, StreamOneOfSkinnedPackers)
{
    StreamPacker packer(kAllBits);
    std::uint8_t bytes[16] = {3, 9, 27, 81};
    float const w[3] = {0.5f, 0.25f, 0.25f};
    std::memcpy(bytes + 4, w, 12);
    StreamDesc s {bytes, 16, 16};
    packer.Pack("Gouraud_Skin", s, 1);
    std::uint8_t const expected[12] = {3, 9, 27, 81, 0x00, 0x38, 0x00, 0x34, 0x00, 0x34, 0x00, 0x3C};
    EXPECT_EQ(s.stride, 12);
    EXPECT_EQ(std::memcmp(bytes, expected, 12), 0);
}

TEST(StreamPackers, DeclarationsFollowTheBits)
{
    struct Case {
        char const* name;
        DWORD bits;
        std::vector<D3DVERTEXELEMENT9> elements;
    } const cases[] = {
        {"all bits", kAllBits,
         {{0, 0, D3DDECLTYPE_FLOAT16_4, 0, D3DDECLUSAGE_POSITION, 0},
          {0, 8, D3DDECLTYPE_DEC3N, 0, D3DDECLUSAGE_NORMAL, 0},
          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
          {0, 16, D3DDECLTYPE_FLOAT16_2, 0, D3DDECLUSAGE_TEXCOORD, 0},
          {0, 20, D3DDECLTYPE_FLOAT16_2, 0, D3DDECLUSAGE_TEXCOORD, 1},
          {1, 0, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
          {1, 4, D3DDECLTYPE_FLOAT16_4, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
          D3DDECL_END()}},
        {"half floats only: normals as four halves", D3DDTCAPS_FLOAT16_4,
         {{0, 0, D3DDECLTYPE_FLOAT16_4, 0, D3DDECLUSAGE_POSITION, 0},
          {0, 8, D3DDECLTYPE_FLOAT16_4, 0, D3DDECLUSAGE_NORMAL, 0},
          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
          {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
          {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
          {1, 0, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
          {1, 4, D3DDECLTYPE_FLOAT16_4, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
          D3DDECL_END()}},
        {"no bits", 0,
         {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
          {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
          {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
          {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
          {0, 36, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
          {1, 0, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
          {1, 4, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
          D3DDECL_END()}},
    };
    for (Case const& c : cases) {
        StreamPacker packer(c.bits);
        IStreamPackerImpl* p = packer.FindPacker("LitTexture2Hair_Skin");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->declaration.size(), c.elements.size()) << c.name;
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            D3DVERTEXELEMENT9 const& a = p->declaration[i];
            D3DVERTEXELEMENT9 const& e = c.elements[i];
            EXPECT_TRUE(a.Stream == e.Stream && a.Offset == e.Offset && a.Type == e.Type && a.Method == e.Method &&
                        a.Usage == e.Usage && a.UsageIndex == e.UsageIndex)
                << c.name << " element " << i;
        }
    }
}

TEST(StreamPackers, MethodsMapToTheirPackers)
{
    StreamPacker packer(kAllBits);
    struct Case {
        char const* method;
        char const* packer;
    } const cases[] = {
        {"PlanarShadow_Skin", "CoordBlendIndexPacker"},
        {"PlanarShadow", "CoordPacker"},
        {"XFadeScrollTexture", "CoordColorTexCoordPacker"},
        {"Texture2x", "ColorTexCoordPacker"},
        {"PitchLitMow", "CoordColorTexCoord3Packer"},
        {"LitTextureIrradEnvmap", "CoordNormalColorTexCoordPacker"},
        {"Gouraud_Skin", "CoordNormalColorBlendIndexBlendWeightPacker"},
        {"LitTexture4Head_Skin", "CoordNormalTexCoordBlendIndexBlendWeightPacker"},
        {"LitTextureEye_Skin", "CoordNormalColorTexCoordBlendIndexBlendWeightPacker"},
        {"LitTexture2Alpha2x_Skin", "CoordNormalColorTexCoord2BlendIndexBlendWeightPacker"},
    };
    for (Case const& c : cases) {
        IStreamPackerImpl* p = packer.FindPacker(c.method);
        ASSERT_NE(p, nullptr) << c.method;
        EXPECT_STREQ(p->Name(), c.packer) << c.method;
    }
}

using PackerDevice = DeviceTest;

TEST_F(PackerDevice, OneDeclarationPerPackerOnTheDevice)
{
    {
        StreamPacker packer(kAllBits);
        IDirect3DVertexDeclaration9* a = packer.GetVertexDeclaration("LitTexture2x_Skin");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(packer.GetVertexDeclaration("LitTextureEye_Skin"), a);
        IDirect3DVertexDeclaration9* other = packer.GetVertexDeclaration("PlanarShadow");
        EXPECT_NE(other, nullptr);
        EXPECT_NE(other, a);
        EXPECT_EQ(packer.GetVertexDeclaration("Gouraud"), nullptr);
        packer.ReleaseVertexDeclaration("LitTextureEye_Skin");
        packer.ReleaseVertexDeclaration("LitTextureEye_Skin");
        packer.ReleaseVertexDeclaration("Gouraud");
        EXPECT_NE(packer.GetVertexDeclaration("LitTexture2x_Skin"), nullptr);
        packer.ReleaseVertexDeclaration("LitTexture2x_Skin");
        packer.ReleaseVertexDeclaration("PlanarShadow");
    }
}

}  // namespace
