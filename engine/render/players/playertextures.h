#pragma once
// The dynamic player and stadium textures composed at run time from the
// match's data: shirt names and jersey numbers, hair tinted to the player's
// colour, generic faces from skin and facial-hair layers, advertising
// boards with the match's custom strips, and the kits' dirt overlays. The
// texture manager makes them through InstallPlayerTextures' factory.
#include "engine/render/textures/texturemanager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GWLAB {

// What the textures read of the match set-up.
class PlayerTextureServices {
public:
    virtual ~PlayerTextureServices() = default;
    // 0: the base boards with custom strips; 2: the world-cup boards.
    virtual std::int32_t BoardMode() { return 0; }
    // The custom strip name of a board (0 to 2) and strip (0 to 2).
    virtual std::string CustomBoardName(int board, int strip) { return {}; }
};
void SetPlayerTextureServices(PlayerTextureServices* services);

// A custom board name is a plain file name: not empty, at most 103
// characters, no path separator, drive letter or "..".
bool IsPlainBoardName(const std::string& name);

// Decodes an image file to width x height A8R8G8B8 or X8R8G8B8 (or
// A4R4G4B4 in 16-bit words) through the image layer; false when the file is
// missing or does not decode.
bool DecodeImageFile(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                     std::vector<std::uint8_t>* out, std::uint32_t* outWidth = nullptr, std::uint32_t* outHeight = nullptr);

constexpr std::uint32_t kHairColours[12] = {0xffad8846, 0xff252525, 0xff766e54, 0xff392d1d, 0xffa49c79, 0xff615a4a,
                                            0xff695742, 0xff604c45, 0xffffffff, 0xff929398, 0xff445d37, 0xff4b4a6c};

class GeoPrimPlayerNameTexture final : public GeoPrimDynamicTextureBase {
public:
    explicit GeoPrimPlayerNameTexture(const TextureDesc& desc);
    void Compose() override;
    void Upload() override;
    std::int32_t DynamicKind() const override { return 1; }
    std::int32_t PlayerSlot() const override { return slot; }
    std::uint32_t nameColour = 0;
    std::int32_t slot = 0;
    std::int32_t placement = 0;
    std::int32_t pointSize = 0;   // the size the last compose drew at
    std::int32_t textWidth = 0;
};

class GeoPrimPlayerJerseyNumberTexture final : public GeoPrimDynamicTextureBase {
public:
    explicit GeoPrimPlayerJerseyNumberTexture(const TextureDesc& desc);
    void Compose() override;
    std::int32_t DynamicKind() const override { return 2; }
    std::int32_t PlayerSlot() const override { return slot; }
    std::int32_t slot = 0;
    // The digits the last compose drew, with their destination x.
    std::vector<std::pair<int, int>> drawn;
};
// Digit d's cell in the number sheet: x and width.
void JerseyDigitCell(int digit, int* x, int* width);

class GeoPrimGenericHairTexture final : public GeoPrimDynamicTextureBase {
public:
    explicit GeoPrimGenericHairTexture(const TextureDesc& desc);
    void Compose() override;
    std::int32_t DynamicKind() const override { return 4; }
    const std::int32_t* kept = nullptr;
    const std::int32_t* hairColour = nullptr;
};

class GeoPrimGenericFaceTexture final : public GeoPrimDynamicTextureBase {
public:
    explicit GeoPrimGenericFaceTexture(const TextureDesc& desc);
    void Compose() override;
    std::int32_t DynamicKind() const override { return 6; }
    // Sideburns, hair colour, facial-hair type, skin variation, skin tone,
    // eyebrows.
    const std::int32_t* params[6] = {};
    std::int32_t cached[6] = {-1, -1, -1, -1, -1, -1};
    std::int32_t composes = 0;  // compositions made
    std::vector<std::string> layers;  // the files of the last composition
};

class GeoPrimAdboardTexture final : public GeoPrimDynamicTextureBase {
public:
    explicit GeoPrimAdboardTexture(const TextureDesc& desc);
    void Compose() override;
    std::int32_t DynamicKind() const override { return 7; }
    std::int32_t board = 0;
};

class GeoPrimPlayerDirtTexture final : public GeoPrimDynamicTextureBase {
public:
    explicit GeoPrimPlayerDirtTexture(const TextureDesc& desc);
    ~GeoPrimPlayerDirtTexture() override;
    std::int32_t Release() override;
    void Bind(int stage) override;
    void CreateDeviceTexture(bool) override {}
    void Compose() override {}
    void Upload() override {}
    void OnDeviceLost() override {}
    void OnDeviceReset() override {}
    std::int32_t DynamicKind() const override { return 5; }
    void ApplyDirt(std::int32_t playerId, const std::int32_t* dirtWords) override;

    std::int32_t region = 0;
    std::uint8_t onJersey = 0;
    std::int32_t playerId = -1;
    TextureBase* blank = nullptr;
    TextureBase* jerseyDirt[3] = {};
    TextureBase* shortsDirt[3] = {};
    TextureBase* selected = nullptr;
};

// The factory the texture manager makes the dynamic textures through.
GeoPrimDynamicTextureBase* MakePlayerTexture(std::int32_t kind, const TextureDesc& desc);
void InstallPlayerTextures();

}  // namespace GWLAB
