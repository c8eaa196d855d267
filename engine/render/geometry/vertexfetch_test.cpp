// The packers' declarations against the device's own vertex fetch: for
// every packer and capability set, streams are packed, drawn as points (one
// pixel a vertex) with a program that writes one fetched element as the
// colour, and read back; each element must arrive as it was before packing.
#include "engine/render/geometry/streampacker.h"
#include "engine/render/geometry/testdevice.h"

#include "platform/d3d9/d3d9programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GWLAB;
using E = VertexElement;

// Each pass of the test builds source bytes and expected colours together, lets the cores pack
// those bytes, and uploads the packed streams. Every element the declaration lists apart from the
// position then gets its own small program and draw. Source and InputOf form a pair: the scaling
// Source applies to an expected value must match the scaling InputOf writes into the shader text.
// Expected values and declaration elements are matched by their order within a stream, not by
// name, so both sides must walk the elements in layout order.
constexpr int kVertices = 4;

// The value the program writes for each element of vertex i, in 0..1.
struct Expected {
    float rgb[3];
};

// Appends the raw bytes of each float through memcpy, so the output needs no alignment and
// elements of different sizes can follow one another.
void PutFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> values)
{
    for (float f : values) {
        std::uint8_t b[4];
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
}

// Vertex i's source bytes of one element, and what its fetch must show.
void Source(E e, int i, int texIndex, std::vector<std::uint8_t>& out, Expected* want)
{
    // The values differ from vertex to vertex, so a wrong stride or offset shows up as another
    // vertex's colour.
    float const fi = static_cast<float>(i);
    switch (e) {
    case E::Position:
    case E::RawPosition:
        // Pixel centres of row 0 in clip space; multiples of 1/16 are exact
        // in half floats.
        PutFloats(out, {-1 + (2 * fi + 1) / 16, 1 - 1.0f / 16, 0.5f});
        break;
    // Normals run from -1 to 1 but a colour cannot be negative, hence the halving and offset.
    // Vertex 1 has (-0.5, 0.25, -0.5) and is expected as (0.25, 0.625, 0.25).
    case E::Normal: {
        float const n[3] = {-1 + 0.5f * fi, 0.25f, -0.75f + 0.25f * fi};
        PutFloats(out, {n[0], n[1], n[2]});
        if (want)
            *want = {{n[0] * 0.5f + 0.5f, n[1] * 0.5f + 0.5f, n[2] * 0.5f + 0.5f}};
        break;
    }
    // The bytes lie in memory as blue, green, red, alpha, while the expected value is red first.
    // Vertex 2 stores 25, 60, 120, 255 and must arrive as 120, 60, 25.
    case E::Colour: {
        std::uint8_t const bgra[4] = {static_cast<std::uint8_t>(10 * i + 5), 60, 120, 255};
        out.insert(out.end(), bgra, bgra + 4);
        if (want)
            *want = {{120 / 255.0f, 60 / 255.0f, (10 * fi + 5) / 255.0f}};
        break;
    }
    // v depends on the set number: set 0 has 0.5 and set 1 has 0.5625. Swapped sets therefore
    // differ by about 16 colour levels, far beyond the tolerance of the comparison.
    case E::TexCoord: {
        float const u = 0.125f * (fi + 1), v = 0.5f + 0.0625f * static_cast<float>(texIndex);
        PutFloats(out, {u, v});
        if (want)
            *want = {{u, v, 0}};
        break;
    }
    // Divided by 255, an index reads back as its own number in the colour byte: vertex 3 has 3, 7,
    // 11. The fourth index is 0 and is not compared.
    case E::BlendIndices: {
        std::uint8_t const idx[4] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i + 1),
                                     static_cast<std::uint8_t>(3 * i + 2), 0};
        out.insert(out.end(), idx, idx + 4);
        if (want)
            *want = {{fi / 255, (2 * fi + 1) / 255, (3 * fi + 2) / 255}};
        break;
    }
    // Three floats are the source form. The values are multiples of 1/8, and the last one grows
    // from 0 to 0.375 over the four vertices.
    case E::BlendWeights: {
        float const w[3] = {0.25f, 0.5f, 0.125f * fi};
        PutFloats(out, {w[0], w[1], w[2]});
        if (want)
            *want = {{w[0], w[1], w[2]}};
        break;
    }
    }
}

// The shader input a declaration element fills.
std::string InputOf(D3DVERTEXELEMENT9 const& e)
{
    // Each expression must yield a vec3 in 0..1 on the scale of the expected values. An unknown
    // usage gives an empty string, which the caller turns into a test failure.
    switch (e.Usage) {
    case D3DDECLUSAGE_NORMAL:
        return "iNormal.xyz * 0.5 + 0.5";
    case D3DDECLUSAGE_COLOR:
        return "iColor0.rgb";
    case D3DDECLUSAGE_TEXCOORD:
        return "vec3(iTexCoord" + std::to_string(e.UsageIndex) + ".xy, 0.0)";
    case D3DDECLUSAGE_BLENDINDICES:
        return "iBlendIndices.xyz / 255.0";
    case D3DDECLUSAGE_BLENDWEIGHT:
        return "iBlendWeight.xyz";
    default:
        return "";
    }
}

class VertexFetch : public DeviceTest {};

TEST_F(VertexFetch, EveryPackedDeclarationMatchesItsBytes)
{
    constexpr DWORD kAllBits = D3DDTCAPS_DEC3N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    IDirect3DDevice9* dev = h.Device();
    int programs = 0;
    // The sets are all three optional formats, only the four-component half float, and none, so
    // the packers are also tried where the device offers no optional format.
    for (DWORD bits : {kAllBits, DWORD(D3DDTCAPS_FLOAT16_4), DWORD(0)}) {
        StreamPacker packer(bits);
        for (int p = 0; p < kStreamPackers; ++p) {
            IStreamPackerImpl* impl = packer.Packer(p);
            // A second core means a second vertex stream; the arrays of two below are indexed by
            // core and later by the declaration's stream number.
            bool const skinned = impl->cores.size() > 1;
            // The source streams and the expected value of every element
            // that is not a position, stream by stream in layout order.
            std::vector<std::uint8_t> bytes[2];
            // Indexed as want[stream][element][vertex], with the position left out of the element
            // count.
            std::vector<std::vector<Expected>> want[2];
            for (std::size_t c = 0; c < impl->cores.size(); ++c) {
                std::vector<E> const& elements = impl->cores[c]->Elements();
                for (E e : elements)
                    if (e != E::Position && e != E::RawPosition)
                        want[c].emplace_back(kVertices);
                for (int i = 0; i < kVertices; ++i) {
                    // Both counters restart for each vertex, so a given element lands in the same
                    // slot k for all four vertices and a texture set keeps its number.
                    int tex = 0;
                    std::size_t k = 0;
                    for (E e : elements) {
                        bool const position = e == E::Position || e == E::RawPosition;
                        Source(e, i, e == E::TexCoord ? tex++ : 0, bytes[c],
                               position ? nullptr : &want[c][k++][static_cast<std::size_t>(i)]);
                    }
                }
                // Source must have written exactly the layout the core reads. A mismatch would
                // make the strides computed below wrong, so the test stops before packing.
                ASSERT_EQ(static_cast<int>(bytes[c].size()), impl->cores[c]->SourceSize() * kVertices) << impl->Name();
            }
            // The descriptor first points into bytes[0]. Upload and stream setup read data, size
            // and stride from the descriptor after Pack, so bytes[0] has to stay alive and
            // unchanged in size until then.
            StreamDesc d0 {bytes[0].data(), static_cast<std::int32_t>(bytes[0].size()),
                           static_cast<std::int32_t>(bytes[0].size() / kVertices)};
            impl->cores[0]->Pack(d0);
            StreamDesc d1 {bytes[1].data(), static_cast<std::int32_t>(bytes[1].size()),
                           static_cast<std::int32_t>(bytes[1].size() / kVertices)};
            if (skinned)
                impl->cores[1]->Pack(d1);

            IDirect3DVertexDeclaration9* decl = nullptr;
            ASSERT_EQ(dev->CreateVertexDeclaration(impl->declaration.data(), &decl), D3D_OK) << impl->Name();
            // Creates a buffer of the packed size, fills all of it and passes its reference to the
            // caller, which releases it after the last draw.
            auto upload = [&](StreamDesc const& d) {
                IDirect3DVertexBuffer9* vb = nullptr;
                EXPECT_EQ(dev->CreateVertexBuffer(static_cast<UINT>(d.byteSize), D3DUSAGE_WRITEONLY, 0,
                                                  D3DPOOL_MANAGED, &vb, nullptr),
                          D3D_OK);
                void* at = nullptr;
                vb->Lock(0, 0, &at, 0);
                std::memcpy(at, d.data, static_cast<std::size_t>(d.byteSize));
                vb->Unlock();
                return vb;
            };
            IDirect3DVertexBuffer9* vb0 = upload(d0);
            IDirect3DVertexBuffer9* vb1 = skinned ? upload(d1) : nullptr;

            // Each element that is not the position, in declaration order.
            std::size_t next[2] = {0, 0};
            // Walks the declaration and takes the next unused expected entry of the element's
            // stream. Stream 0xFF marks the end entry, which has no data.
            for (D3DVERTEXELEMENT9 const& e : impl->declaration) {
                if (e.Stream == 0xFF || e.Usage == D3DDECLUSAGE_POSITION)
                    continue;
                ASSERT_LT(e.Stream, 2);
                ASSERT_LT(next[e.Stream], want[e.Stream].size()) << impl->Name();
                std::vector<Expected> const& expected = want[e.Stream][next[e.Stream]++];
                std::string const input = InputOf(e);
                ASSERT_FALSE(input.empty());
                std::string const name = "fetch_" + std::to_string(programs++);
                // The position comes through the same packed stream as the element under test, so
                // the points land in their pixels only if the position was fetched correctly too.
                std::string const vs = "out vec3 vValue;\nvoid main()\n{\n    gl_Position = vec4(iPosition.xyz, 1.0);\n"
                                       "    vValue = " + input + ";\n}\n";
                std::string const fs = "in vec3 vValue;\nvoid main()\n{\n    oC0 = vec4(vValue, 1.0);\n}\n";
                static std::vector<std::string> keep;
                keep.push_back(name);
                keep.push_back(vs);
                keep.push_back(fs);
                ASSERT_TRUE(D3D9RegisterProgram(keep[keep.size() - 3].c_str(), keep[keep.size() - 2].c_str(),
                                                keep[keep.size() - 1].c_str()));
                // The device receives the address of this record where Direct3D expects shader
                // code. Both shaders name the same registered program.
                D3D9ShaderFunction f;
                f.program = keep[keep.size() - 3].c_str();
                IDirect3DVertexShader9* vsh = nullptr;
                IDirect3DPixelShader9* psh = nullptr;
                ASSERT_EQ(dev->CreateVertexShader(reinterpret_cast<DWORD const*>(&f), &vsh), D3D_OK);
                ASSERT_EQ(dev->CreatePixelShader(reinterpret_cast<DWORD const*>(&f), &psh), D3D_OK);
                ASSERT_EQ(dev->BeginScene(), D3D_OK);
                // Opaque black makes a point that missed its pixel read as 0 in all three
                // channels.
                dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
                dev->SetVertexDeclaration(decl);
                dev->SetVertexShader(vsh);
                dev->SetPixelShader(psh);
                dev->SetStreamSource(0, vb0, 0, static_cast<UINT>(d0.stride));
                if (vb1)
                    dev->SetStreamSource(1, vb1, 0, static_cast<UINT>(d1.stride));
                ASSERT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, 0, kVertices), D3D_OK);
                dev->EndScene();
                std::vector<std::uint32_t> pixels = ReadBackBuffer();
                // 256 pixels are 16 × 16, which fits the 1/16 steps of the clip positions: vertex
                // i is pixel i of the first row.
                ASSERT_EQ(pixels.size(), 256u);
                for (int i = 0; i < kVertices; ++i) {
                    std::uint32_t const px = pixels[static_cast<std::size_t>(i)];
                    int const got[3] = {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
                    // The tolerance of 1.5 levels absorbs rounding to 8 bits and in the packed
                    // formats. A u of 0.125 is 31.875 and may read as 31, 32 or 33.
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(got[c], expected[static_cast<std::size_t>(i)].rgb[c] * 255, 1.5)
                            << impl->Name() << " bits " << bits << " usage " << int(e.Usage) << "/"
                            << int(e.UsageIndex) << " vertex " << i << " channel " << c;
                }
                // Bound shaders are referenced by the device, so they are unbound before the test
                // gives up its own references.
                dev->SetVertexShader(nullptr);
                dev->SetPixelShader(nullptr);
                vsh->Release();
                psh->Release();
            }
            // Catches the opposite mismatch to the check inside the loop: an element that was
            // packed but is absent from the declaration leaves the counter short.
            EXPECT_EQ(next[0], want[0].size()) << impl->Name() << ": every element declared";
            EXPECT_EQ(next[1], want[1].size()) << impl->Name();
            dev->SetStreamSource(0, nullptr, 0, 0);
            dev->SetStreamSource(1, nullptr, 0, 0);
            dev->SetVertexDeclaration(nullptr);
            vb0->Release();
            if (vb1)
                vb1->Release();
            decl->Release();
        }
    }
    // Guards against the loops passing because they had almost nothing to draw.
    EXPECT_GT(programs, 30);
}

}  // namespace
