#pragma once
// Vertex stream packers: mesh streams arrive as plain floats and bytes and
// are packed in place into the smallest layout the device's vertex-element
// types allow (half floats, signed 10:10:10 normals), with the vertex
// declaration that describes the packed layout. Render methods map to
// packers by name; a method without a packer keeps its streams as stored.
// Loading and render thread only.
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace GWLAB {

// The caller's stream: packing rewrites the bytes and both sizes.
struct StreamDesc {
    void* data;
    std::int32_t byteSize;
    std::int32_t stride;
};

// Float to half float with the mantissa cut (not rounded): values below the
// half range become +0, values above it keep their mantissa under the
// largest exponent.
std::uint16_t FloatToHalf(float value);
// Three normal components as one signed 10:10:10 word; the fields are
// added, not masked, so a negative field borrows from the ones above it.
std::uint32_t PackDec3N(float x, float y, float z);

// The elements a stream may hold, as the mesh files store them.
enum class VertexElement : std::uint8_t {
    Position,     // three floats; four half floats when packed
    RawPosition,  // three floats, never packed
    Normal,       // three floats; DEC3N, four half floats or floats
    Colour,       // four bytes
    TexCoord,     // two floats; two half floats when packed
    BlendIndices, // four bytes
    BlendWeights, // three floats, packed as positions
};

// One packing step: the elements of one stream.
class IStreamPackerCore {
public:
    IStreamPackerCore(std::vector<VertexElement> elements, DWORD declTypes, int stream);
    void Pack(StreamDesc& stream) const;
    void ComputeSize();
    // The packed and the stored size of one vertex.
    std::int32_t total = 0;
    std::int32_t SourceSize() const;
    std::vector<VertexElement> const& Elements() const { return m_elements; }
    int Stream() const { return m_stream; }
    DWORD DeclTypes() const { return m_declTypes; }

private:
    std::vector<VertexElement> m_elements;
    DWORD m_declTypes;
    int m_stream;
};

// A packer: the cores of one vertex format in stream order and its
// declaration.
class IStreamPackerImpl {
public:
    IStreamPackerImpl(char const* name, std::vector<VertexElement> stream0, bool skinned, DWORD declTypes);
    char const* Name() const { return m_name; }
    std::uint32_t GetNameHash() const;
    void BuildCores();
    void ClearCores();
    void BuildDeclaration();

    std::vector<D3DVERTEXELEMENT9> declaration;
    std::vector<std::unique_ptr<IStreamPackerCore>> cores;

private:
    char const* m_name;
    std::vector<VertexElement> m_stream0;
    bool m_skinned;
    DWORD m_declTypes;
};

constexpr int kStreamPackers = 10;

class StreamPacker {
public:
    // Builds the ten packers for the device's vertex-element type bits
    // (D3DCAPS9::DeclTypes); sizes and declarations stay fixed for the
    // object's life.
    explicit StreamPacker(DWORD declTypes);
    ~StreamPacker();
    StreamPacker(StreamPacker const&) = delete;
    StreamPacker& operator=(StreamPacker const&) = delete;

    IStreamPackerImpl* FindPacker(char const* methodName) const;
    // One device declaration per packer, shared by all its methods; null
    // when the method has no packer or the device refuses (then tried again
    // on the next request).
    IDirect3DVertexDeclaration9* GetVertexDeclaration(char const* methodName);
    void ReleaseVertexDeclaration(char const* methodName);
    // Core index packs the stream in place; a method without a packer, or an
    // index beyond the packer's cores, leaves the stream as it is.
    void Pack(char const* methodName, StreamDesc& stream, int index) const;

    IStreamPackerImpl* Packer(int i) const { return m_packers[i].get(); }

private:
    std::map<std::uint32_t, IStreamPackerImpl*> m_packersByMethod;
    std::map<std::uint32_t, IDirect3DVertexDeclaration9*> m_declarationsByPacker;
    std::unique_ptr<IStreamPackerImpl> m_packers[kStreamPackers];
};

// The frame core's packer (null outside its life).
StreamPacker* GetStreamPacker();
void SetStreamPacker(StreamPacker* packer);

}  // namespace GWLAB
