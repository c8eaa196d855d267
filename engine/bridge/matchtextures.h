#pragma once
// The images a match shows that the client decides: the list of the
// players' entitlement textures, filled while the players load, and the
// heads-up image table built from it and from the fixed images (exit image,
// beginner's help box, four overlay images), which the HUD draws by
// position. Sprites are made only while the table is built; drawing makes
// nothing and reads no file.
#include <cstdint>
#include <string>
#include <vector>

namespace GWC {

// The texture list.
constexpr int kMatchTextureMax = 320;
void MatchTextures_Reset();
std::int32_t MatchTextures_Count();
char const* MatchTextures_Name(std::int32_t index);
std::int32_t MatchTextures_Find(char const* name);
// The index of the name, added when it is new and its file exists; -1 when
// the list is full or the file missing.
std::int32_t MatchTextures_Add(char const* name);

// One image sprite of the table: the texture or frame it shows, its size,
// and what the last drawing gave it.
struct HudSprite {
    std::int32_t texture = 0;  // the texture manager's handle
    std::int32_t width = 0, height = 0;
    float x = 0, y = 0;
    std::uint32_t colour = 0xFFFFFFFFu;
};

// The texture manager and sprite drawing the table works through.
class HudImageHost {
public:
    virtual ~HudImageHost() = default;
    // The whole texture of a file, or frame `frame` ("0001" ...) of a shape
    // file. False when it cannot be loaded (the slot stays empty).
    // The engine's own host loads through the texture manager and draws
    // engine sprites; without a texture manager nothing loads.
    virtual bool LoadWhole(char const* file, HudSprite& out);
    virtual bool LoadFrame(char const* file, char const* frame, HudSprite& out);
    virtual void Release(HudSprite&);
    virtual void Draw(HudSprite const&);
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    // The HUD's horizontal centre (half its reference width).
    virtual float HudCentre() { return 320.0f; }
};
void SetHudImageHost(HudImageHost* host);
HudImageHost& TheHudImageHost();

constexpr int kHudImageSlots = 429;
// Positions of the fixed images in group 1.
enum : std::int32_t { kHudExit = 0, kHudHelpBox = 1, kHudOverlay1 = 13 };

void HudImages_Build(std::int32_t group, std::int32_t count, char const* const* names);
void HudImages_Draw(std::int32_t position, std::int32_t group, float x, float y, std::uint32_t colour,
                    std::int32_t rows);
void HudImages_Clear();
std::int32_t HudImages_Start(std::int32_t group);
std::int32_t HudImages_Count(std::int32_t group);
HudSprite const* HudImages_Slot(std::int32_t slot);

} // namespace GWC
