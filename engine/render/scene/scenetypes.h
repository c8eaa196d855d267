#pragma once
// The small records a scene's nodes keep: a parameter bound to a variable,
// the texture objects and their textures, a model's texture bindings, its
// texture animations and its geometry switches.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GWLAB {

struct MeshPrimitives;

// A constant that a name resolving to no variable reads instead.
extern std::int32_t const g_sceneMinusOne;
extern float const g_sceneMinusOneFloat;

struct SceneParameter {
    std::int32_t const* variable = &g_sceneMinusOne;
    std::int32_t last = -1;
};

struct SceneTexObjTexture {
    char pattern[64] = {};
    std::vector<SceneParameter*> params;
};

struct SceneTexObj {
    char name[64] = {};
    std::int32_t page = 0;
    std::vector<SceneTexObjTexture*> textures;
    void* pageSet = nullptr;
};

struct ModelTextureBinding {
    char material[80] = {};
    char shape[30] = {};
    char resolvedName[80] = {};
    char namePattern[80] = {};
    char pathPrefix[80] = {};
    std::vector<SceneParameter*> params;
    std::int32_t textureType = 0;  // 0 2d, 1 cube, 2 dynamic
    std::int32_t condition = 0;
    std::int32_t slot = 0;
    std::int32_t mipLevel = -1;
    std::int32_t addressU = 1, addressV = 1, addressW = 1;
    std::int32_t minFilter = 2, magFilter = 2, mipFilter = 2;
    std::int32_t mipBias = 0;
    std::int32_t maxAnisotropy = 1;
    // The group's path parameters (shared by the group's textures).
    std::vector<SceneParameter*>* pathParams = nullptr;
    char pathPattern[80] = {};
};

struct TextureAnimation {
    std::string shape;
    std::vector<std::pair<std::string, std::string>> frames;  // (link_to, frameid)
    std::int32_t const* variable = &g_sceneMinusOne;
};

struct GeoEnable {
    char geometry[256] = {};
    MeshPrimitives* geo = nullptr;
    std::int32_t const* variable = nullptr;
    std::int32_t last = 0;
    bool Changed() const { return variable && *variable != last; }
};

// The pattern with the current values of up to six parameters (none: the
// pattern copied; more than six: nothing), then made an asset path.
void FormatPattern(std::vector<SceneParameter*> const& params, char const* pattern, std::size_t size, char* output);
// The folded hash of the parameter values ("%d_%d..." made an asset path).
std::uint32_t ParameterKey(std::vector<SceneParameter*> const& params);
// Whether any parameter's variable differs from its last used value, and
// taking the current values as the last used ones.
bool ParametersChanged(std::vector<SceneParameter*> const& params);
void SnapshotParameters(std::vector<SceneParameter*> const& params);

}  // namespace GWLAB
