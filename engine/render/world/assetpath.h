#pragma once
// Team and player asset naming: bare asset names with a numbered prefix
// ("t75__0_1_123.fsh" for a kit) become paths under the default team and
// head folders, or under a custom folder of one of the two match teams; and
// the stamping of a custom emblem onto kit images. Render thread only.
#include <cstddef>
#include <cstdint>

#include "engine/platform/shape/shape.h"

namespace GWLAB {

constexpr int kCustomFolderSize = 128;
constexpr int kDecorationFolderSize = 256;

struct CustomTeamAsset {
    std::int32_t teamId = -1;
    char folder[kCustomFolderSize] = {};
    std::int32_t customKitId = -1;
    std::int32_t kitKind = 0;
    std::int32_t customEmblemId = -1;
    std::int32_t customT13Id = -1;
};

struct KitDecoration {
    char folder[kDecorationFolderSize] = {};
    std::int32_t emblemId = -1;
    std::uint8_t slots[4] = {};
    std::uint32_t colours[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
};

struct CustomAssetTable {
    CustomTeamAsset teams[2];
    KitDecoration decorations[5];  // 0..2 the lobby viewer's players, 3 and 4 the match teams
    bool changed[3] = {};
    bool matchSetUp = false;       // a match set-up has been applied
    bool viewerActive = false;     // the lobby viewer shows its players
};
CustomAssetTable& CustomAssets();

// The match set-up's reset: folders empty, ids 0, decorations cleared.
void ResetCustomTeamAssets();
// A custom folder as the paths use it: separators made '/', a trailing
// separator dropped; false (and out empty) for an absolute path, a drive
// letter or a ".." component, which would reach outside the asset root.
bool ConfineCustomFolder(char const* folder, char* out, std::size_t size);

// Rewrites name (a buffer of size characters) in place into the path to
// open and returns it; a name with none of the prefixes stays as it is.
char* ResolveAssetPath(char* name, std::size_t size);

// Stamp count: 0 without an emblem, else the used slots.
int StampCount(KitDecoration const& d);
bool SameDecoration(KitDecoration const& a, KitDecoration const& b);
void SetViewerDecoration(KitDecoration const* record, int index, bool force);
// The per-player render item table's first three entries are the viewer's
// players; renderItem is matched against them.
bool IsViewerDecorationChanged(void const* renderItem, bool recount);
// Per-player render items (the player nodes register theirs here).
void SetPlayerRenderItem(int playerIndex, void const* renderItem);
void const* PlayerRenderItem(int playerIndex);

// The placement of one slot code (1..24): x, y, width, height, flip.
struct StampPlacement {
    int x, y, w, h;
    bool flip;
};
bool StampPlacementOf(int code, StampPlacement* out);
// Stamps the decoration into every 512 x 512 image of a loaded kit shape
// file (in place, keeping the file's byte layout); returns the images
// stamped. An image whose compressed result would change its size is left
// unstamped, with a log line.
int StampDecoration(KitDecoration const& decoration, SHAPE* shapeFile, std::size_t fileSize);
// The loaded kit shapes of a scene object: each "t75__" file whose scene
// entry has three parameters (the first the kit's team id) gets its
// decoration (the viewer player's or the match team's).
struct LoadedKitShape {
    char const* fileName;
    SHAPE* data;
    std::size_t size;
    int parameterCount;
    std::int32_t kitTeamId;
};
void ApplyKitDecorations(LoadedKitShape* shapes, int count, void const* ownerRenderItem);

}  // namespace GWLAB
