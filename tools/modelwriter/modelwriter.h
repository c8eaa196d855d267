#pragma once
// Writes scene model files (versions 2 to 10): a model of meshes, each of
// primitives with their method names, vertex streams and indices, in the
// byte layout the engine's model loader reads. Tests build fixtures with
// it; the sample writer builds the sample scene's models with it.
#include <cstdint>
#include <string>
#include <vector>

namespace modelfile {

struct Stream {
    std::string formatName;
    std::vector<std::uint8_t> bytes;
    std::int32_t stride = 0;
};

struct Primitive {
    std::string name;
    std::vector<std::string> methodNames;
    float extra[10] = {};
    std::int32_t type = 4;
    Stream stream0;
    bool hasStream1 = false;
    Stream stream1;
    std::string indexFormatName;
    std::vector<std::uint8_t> indices;
    std::int32_t indexSize = 2;
};

struct Mesh {
    std::string name;
    std::uint32_t extra[10] = {};
    std::vector<Primitive> primitives;
};

struct Model {
    std::int32_t version = 10;
    std::string name;
    float sphere[4] = {};
    float box[6] = {};
    std::vector<Mesh> meshes;
};

std::vector<std::uint8_t> Write(Model const& model);

// Little helpers for building streams.
void PutFloat(std::vector<std::uint8_t>& out, float v);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v);
std::vector<std::uint8_t> Indices16(std::vector<std::uint32_t> const& indices);

// A mesh builder for the sample models: triangles of vertices with
// position, normal, colour and up to three texture coordinates, written in
// the layout of one render method.
struct Vertex {
    float p[3];
    float n[3];
    std::uint32_t colour;  // A8R8G8B8
    float uv[3][2];
    // The bone a skinned layout weights the vertex to, wholly.
    std::uint8_t bone = 0;
};

Vertex MakeVertex(float x, float y, float z, std::uint32_t colour, float u, float v, float nx = 0, float ny = 1,
                  float nz = 0);

enum class Layout {
    PositionColour,                   // Gouraud: 16 bytes
    PositionColourTex,                // Texture2x and the clip-texture methods: 24 bytes
    PositionColourTex3,               // PitchLitMow: 40 bytes
    PositionNormalColourTex,          // LitTexture2x, LitTextureIrradEnvmap: 36 bytes
    PositionNormalColourTexSkinned,   // LitTexture2x_Skin: 36 bytes and a 16-byte stream 1 (bone, weights)
    Position,                         // PlanarShadow: 12 bytes
    PositionBlendIndex,               // PlanarShadow_Skin: 12 bytes and the vertex's bone index (4 bytes)
};

struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Corners counter-clockwise seen from the quad's front.
    void Quad(Vertex const& a, Vertex const& b, Vertex const& c, Vertex const& d);
    void Box(float x0, float y0, float z0, float x1, float y1, float z1, std::uint32_t colour, float u, float v);
    // One primitive of this geometry in a layout with the method's name.
    Primitive Make(std::string const& method, Layout layout, std::vector<std::string> const& textures = {}) const;
    // The bounding sphere (centre, radius) of the vertices.
    void Sphere(float out[4]) const;
};

}  // namespace modelfile
