// Team and player asset paths, the custom asset table and kit emblem
// stamping.
#include "engine/render/world/assetpath.h"

#include "engine/platform/data/datafile.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/sys/print.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {

namespace {

// Turns bare asset names into paths that can be opened, and blends a tinted emblem into loaded kit
// images. ResolveAssetPath picks a candidate path by name prefix, using the teams in the
// CustomAssets table, and copies it over the name if the file exists. ApplyKitDecorations finds
// the table's decoration for a kit's owner or team and lets StampDecoration blend it in. The
// render items in this array tie an owner to a viewer slot, so SetPlayerRenderItem must register
// them before a viewer's kit can be matched.
void const* g_playerItems[25] = {};

bool Exists(char const* path)
{
    return path && *path && DATAFILE_resolvePath(&DATAFILE_manager(), path) != nullptr;
}

bool StartsWith(char const* s, char const* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The team's folder confined to the asset root; empty when refused.
std::string TeamFolder(CustomTeamAsset const& t)
{
    char out[kCustomFolderSize];
    if (!ConfineCustomFolder(t.folder, out, sizeof out)) {
        if (t.folder[0])
            PRINT_printf(PRINT_GRAPHICS, "GWLAB: custom asset folder \"%.127s\" refused\n", t.folder);
        return {};
    }
    return out;
}

CustomTeamAsset const* TeamById(std::int32_t id)
{
    for (CustomTeamAsset const& t : CustomAssets().teams)
        if (t.teamId == id)
            return &t;
    return nullptr;
}

// A field counts as set from 0 upwards. The struct's default of -1 fails the test, while the zeros
// written by ResetCustomTeamAssets pass it.
bool AnyTeam(std::int32_t CustomTeamAsset::*field)
{
    for (CustomTeamAsset const& t : CustomAssets().teams)
        if (t.*field >= 0)
            return true;
    return false;
}

std::string Format(char const* pattern, char const* text, int a, int b, int c)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, text, a, b, c);
    return buffer;
}

// Tries the match team's custom kit before a stock one. For t75__0_1_123.fsh, with team 123 set to
// kitKind 0 and customKitId 7 in folder mods/a, it first tries mods/a/t75/t75__0_1_7.fsh; without
// that file it gives data/teams/t75/t75__0_1_1.fsh. Stock paths are returned untested, since
// ResolveAssetPath tests the final candidate.
std::string KitCandidate(char* name, std::size_t size)
{
    int type = 0, second = 0, team = 0;
    if (std::sscanf(name, "t75__%d_%d_%d", &type, &second, &team) != 3)
        return "data/teams/t75/" + std::string(name);
    if (type == 5) {
        // The officials wear the kit of team 6004.
        team = 6004;
        // This rewrites the caller's buffer itself, so the changed name stays there even when
        // ResolveAssetPath finds no file for it.
        std::snprintf(name, size, "t75__%d_%d_%d.fsh", 5, second, team);
    }
    std::string const standard = "data/teams/t75/" + std::string(name);
    if (!AnyTeam(&CustomTeamAsset::customKitId))
        return standard;
    CustomTeamAsset const* t = TeamById(team);
    if (!t || t->customKitId < 0)
        return standard;
    std::string const folder = TeamFolder(*t);
    if (!folder.empty()) {
        std::string custom =
            Format("%s/t75/t75__%d_%d_%d.fsh", folder.c_str(), type == 2 ? 2 : t->kitKind, second, t->customKitId);
        if (Exists(custom.c_str()))
            return custom;
    }
    if (type == 2 || type == 4)
        return Format("%s/t75/t75__%d_%d_%d.fsh", "data/teams", 2, second, 5001);
    return Format("%s/t75/t75__%d_%d_%d.fsh", "data/teams", type, second, 1);
}

// Swaps the team id in the name for the custom id held in the given field. With team 55 in folder
// mods/a and customEmblemId 9, t122__55.fsh gives mods/a/t122/t122__9.fsh. The custom path is
// returned untested; if ResolveAssetPath finds no such file, the name stays bare.
std::string NumberedCandidate(char const* name, char const* prefix, char const* customForm,
                              std::int32_t CustomTeamAsset::*field)
{
    std::string const standard = "data/teams/" + std::string(prefix) + "/" + name;
    if (!AnyTeam(field))
        return standard;
    int id = 0;
    std::string const scan = std::string(prefix) + "__%d";
    if (std::sscanf(name, scan.c_str(), &id) != 1)
        return standard;
    CustomTeamAsset const* t = TeamById(id);
    if (!t || t->*field < 0)
        return standard;
    std::string const folder = TeamFolder(*t);
    if (folder.empty())
        return standard;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, customForm, folder.c_str(), t->*field);
    return buffer;
}

}  // namespace

CustomAssetTable& CustomAssets()
{
    static CustomAssetTable table;
    return table;
}

// The render items and viewerActive are left alone. matchSetUp goes on, which lets
// ResolveAssetPath look in CustomAdboards for boards above 32.
void ResetCustomTeamAssets()
{
    CustomAssetTable& t = CustomAssets();
    for (CustomTeamAsset& team : t.teams) {
        team.folder[0] = 0;
        team.teamId = team.customKitId = team.kitKind = team.customEmblemId = team.customT13Id = 0;
    }
    for (KitDecoration& d : t.decorations)
        d = KitDecoration {};
    for (bool& c : t.changed)
        c = false;
    t.matchSetUp = true;
}

bool ConfineCustomFolder(char const* folder, char* out, std::size_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = 0;
    if (!folder || !*folder)
        return false;
    std::string f(folder);
    for (char& c : f)
        if (c == '\\')
            c = '/';
    if (f[0] == '/' || (f.size() >= 2 && f[1] == ':'))
        return false;
    std::string clean;
    std::size_t start = 0;
    while (start <= f.size()) {
        std::size_t end = f.find('/', start);
        if (end == std::string::npos)
            end = f.size();
        std::string const part = f.substr(start, end - start);
        // Whole components are compared, so a name such as a..b passes, while a/../b is refused
        // although it would stay below the root.
        if (part == "..")
            return false;
        if (!part.empty() && part != ".") {
            if (!clean.empty())
                clean += '/';
            clean += part;
        }
        start = end + 1;
    }
    // The + 1 is the terminator: with a size of 128 the longest accepted folder has 127
    // characters. Input such as ./ leaves nothing and is refused too.
    if (clean.empty() || clean.size() + 1 > size)
        return false;
    std::memcpy(out, clean.c_str(), clean.size() + 1);
    return true;
}

char* ResolveAssetPath(char* name, std::size_t size)
{
    if (!name || size == 0)
        return name;
    std::string candidate;
    if (StartsWith(name, "t75__")) {
        candidate = KitCandidate(name, size);
    } else if (StartsWith(name, "t122__")) {
        candidate = NumberedCandidate(name, "t122", "%s/t122/t122__%d.fsh", &CustomTeamAsset::customEmblemId);
    } else if (StartsWith(name, "t13__")) {
        candidate = NumberedCandidate(name, "t13", "%s/t13/t13__%d_0_0.fsh", &CustomTeamAsset::customT13Id);
    } else if (StartsWith(name, "t223__")) {
        int board = 0;
        // With a match set-up applied, t223__33.fsh is looked up as CustomAdboards/t223__33.fsh.
        // Board 32 and below keep the bare name, and the final copy then changes nothing.
        if (CustomAssets().matchSetUp && std::sscanf(name, "t223__%d", &board) == 1 && board > 32)
            candidate = "CustomAdboards/" + std::string(name);
        else
            candidate = name;
    } else if (StartsWith(name, "t70__")) {
        candidate = "data/teams/t70/" + std::string(name);
    } else if (StartsWith(name, "t80__")) {
        candidate = "data/teams/t80/" + std::string(name);
    } else if (StartsWith(name, "m228__") || StartsWith(name, "t21__")) {
        candidate = "data/heads/" + std::string(name);
    } else {
        return name;
    }
    // A missing candidate leaves the buffer as it is. The candidate is a string of its own, so the
    // copy does not overlap its source; a path longer than size - 1 is cut.
    if (!candidate.empty() && Exists(candidate.c_str()))
        std::snprintf(name, size, "%s", candidate.c_str());
    return name;
}

int StampCount(KitDecoration const& d)
{
    if (d.emblemId <= 0)
        return 0;
    int n = 0;
    for (std::uint8_t s : d.slots)
        n += s != 0;
    return n;
}

bool SameDecoration(KitDecoration const& a, KitDecoration const& b)
{
    // Two records that stamp nothing are equal whatever their folders or emblems, so going from
    // one to the other is no change.
    if (std::strncmp(a.folder, b.folder, kDecorationFolderSize) != 0 || a.emblemId != b.emblemId)
        return StampCount(a) == 0 && StampCount(b) == 0;
    for (int i = 0; i < 4; ++i) {
        if (a.slots[i] != b.slots[i])
            return false;
        if (a.slots[i] && a.colours[i] != b.colours[i])
            return false;
    }
    return true;
}

void SetViewerDecoration(KitDecoration const* record, int index, bool force)
{
    if (!record || index < 0 || index > 2)
        return;
    CustomAssetTable& t = CustomAssets();
    // The comparison has to come before the copy, or the record would be compared with itself and
    // no change would be seen.
    bool const same = SameDecoration(*record, t.decorations[index]);
    t.decorations[index] = *record;
    t.changed[index] = force || !same;
}

void SetPlayerRenderItem(int playerIndex, void const* renderItem)
{
    if (playerIndex >= 0 && playerIndex < 25)
        g_playerItems[playerIndex] = renderItem;
}

void const* PlayerRenderItem(int playerIndex)
{
    return playerIndex >= 0 && playerIndex < 25 ? g_playerItems[playerIndex] : nullptr;
}

bool IsViewerDecorationChanged(void const* renderItem, bool recount)
{
    CustomAssetTable& t = CustomAssets();
    if (!t.viewerActive || !renderItem)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (g_playerItems[i] != renderItem)
            continue;
        // Recounting raises the flag again for a decoration already applied, so that
        // ApplyKitDecorations stamps it once more.
        if (recount)
            t.changed[i] = StampCount(t.decorations[i]) > 0;
        return t.changed[i];
    }
    return false;
}

// Codes start at 1 because 0 marks an empty slot, hence the - 1 at the lookup. Code 10 gives x
// 300, y 286, 56 x 28, flipped; codes 10 to 18 are the flipped ones.
bool StampPlacementOf(int code, StampPlacement* out)
{
    static constexpr StampPlacement kTable[24] = {
        {140, 358, 72, 34, false}, {225, 358, 64, 30, false}, {300, 358, 72, 34, false}, {140, 408, 74, 34, false},
        {220, 408, 72, 32, false}, {300, 408, 74, 34, false}, {140, 458, 74, 34, false}, {220, 458, 74, 34, false},
        {300, 458, 74, 34, false}, {300, 286, 56, 28, true},  {220, 286, 72, 28, true},  {150, 286, 56, 28, true},
        {300, 232, 74, 34, true},  {220, 232, 72, 32, true},  {140, 232, 74, 34, true},  {300, 184, 74, 34, true},
        {220, 184, 74, 34, true},  {140, 184, 74, 34, true},  {206, 120, 40, 32, false}, {158, 120, 40, 32, false},
        {102, 120, 40, 32, false}, {298, 120, 40, 32, false}, {346, 120, 40, 32, false}, {402, 120, 40, 32, false},
    };
    if (code < 1 || code > 24 || !out)
        return false;
    *out = kTable[code - 1];
    return true;
}

namespace {

// Divides by 255 with shifts, rounding down, for values up to 255 * 255: 65025 gives (65025 + 254
// + 1) >> 8 = 255, and 254 gives 0.
std::uint32_t Div255(std::uint32_t v)
{
    return (v + (v >> 8) + 1) >> 8;
}

// Blends the tinted, scaled emblem into a 512 x 512 B, G, R, A image.
void StampSlot(std::uint8_t* kit, SHAPE const* emblem, StampPlacement const& p, std::uint32_t tint)
{
    int const ew = SHAPE_width(emblem), eh = SHAPE_height(emblem);
    std::uint8_t const* src = SHAPE_pixels(emblem);
    std::uint32_t const ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    for (int r = 0; r < p.h; ++r)
        for (int k = 0; k < p.w; ++k) {
            // Columns are mirrored for every placement, rows only for flipped ones. With an emblem
            // 128 wide and a box of 72, k = 0 takes sc = 71 and reads column 71 * 128 / 72 = 126.
            int const sc = p.w - 1 - k, sr = p.flip ? p.h - 1 - r : r;
            // Nearest sample of the emblem scaled to w x h.
            int const ex = sc * ew / p.w, ey = sr * eh / p.h;
            std::uint8_t const* e = src + (std::size_t(ey) * std::size_t(ew) + std::size_t(ex)) * 4;
            // The tint is packed A, R, G, B from the top byte down, so pixel byte 0, blue, pairs
            // with its lowest byte. A tint of 0xffffffff keeps the emblem's colours, and an alpha
            // of 0 leaves the kit pixel unchanged.
            std::uint32_t const b = e[0] * tb / 255, g = e[1] * tg / 255, rr = e[2] * tr / 255, a = e[3] * ta / 255;
            int const x = p.x + k, y = p.y + r;
            if (x < 0 || x >= 512 || y < 0 || y >= 512)
                continue;
            std::uint8_t* d = kit + (std::size_t(y) * 512 + std::size_t(x)) * 4;
            d[0] = std::uint8_t(Div255(b * a + d[0] * (255 - a)));
            d[1] = std::uint8_t(Div255(g * a + d[1] * (255 - a)));
            d[2] = std::uint8_t(Div255(rr * a + d[2] * (255 - a)));
        }
}

}  // namespace

int StampDecoration(KitDecoration const& decoration, SHAPE* shapeFile, std::size_t fileSize)
{
    if (StampCount(decoration) == 0 || !shapeFile || !SHAPE_checkfsh(shapeFile, fileSize))
        return 0;
    char folder[kDecorationFolderSize];
    if (!ConfineCustomFolder(decoration.folder, folder, sizeof folder))
        return 0;
    char path[400];
    std::snprintf(path, sizeof path, "%s/t122/t122__%d.fsh", folder, decoration.emblemId);
    if (!Exists(path))
        return 0;
    SHAPE* emblemFile = SHAPE_loadfsh(path, 0);
    SHAPE* emblemImage = emblemFile && SHAPE_fshentrycount(emblemFile) > 0 ? SHAPE_fshentry(emblemFile, 0) : nullptr;
    SHAPE* emblem = emblemImage ? SHAPE_converttype(emblemImage, SHAPE_8888, 0, 0, 0) : nullptr;
    int stamped = 0;
    for (int i = 0; emblem && i < SHAPE_fshentrycount(shapeFile); ++i) {
        SHAPE* image = SHAPE_fshentry(shapeFile, i);
        if (!image || SHAPE_width(image) != 512 || SHAPE_height(image) != 512)
            continue;
        // Blending goes into an uncompressed copy; the loaded image is written only by the memcpy
        // below, once the recompressed result is known to fit.
        SHAPE* plain = SHAPE_converttype(image, SHAPE_8888, 0, 0, 0);
        if (!plain)
            continue;
        for (int s = 0; s < 4; ++s) {
            StampPlacement p;
            // Slot codes outside 1 to 24 have no placement and are skipped.
            if (decoration.slots[s] && StampPlacementOf(decoration.slots[s], &p))
                StampSlot(SHAPE_pixels(plain), emblem, p, decoration.colours[s]);
        }
        // Up to six levels, as many as the image it replaces has, so that
        // the stamped image fits its place.
        int const levels = SHAPE_levels(image) < 6 ? SHAPE_levels(image) : 6;
        SHAPE* mips = SHAPE_makemips(plain, levels);
        SHAPE* dxt = mips ? SHAPE_converttype(mips, SHAPE_DXT1, 0, 0, SHAPE_levels(mips)) : nullptr;
        std::size_t const oldSize = SHAPE_imagesize(SHAPE_code(image) & 0x7F, 512, 512, SHAPE_levels(image), false);
        std::size_t const newSize = dxt ? SHAPE_imagesize(SHAPE_DXT1, 512, 512, SHAPE_levels(dxt), false) : 0;
        std::size_t const offset = std::size_t(image - shapeFile);
        // The file is patched in place, so the result must have the old image's format and byte
        // size and end inside the file; otherwise the copy would run over the data behind it.
        if (dxt && newSize == oldSize && (SHAPE_code(image) & 0x7F) == SHAPE_DXT1 && offset + oldSize <= fileSize) {
            std::memcpy(SHAPE_pixels(image), SHAPE_pixels(dxt), newSize - 16);
            ++stamped;
        } else {
            PRINT_printf(PRINT_GRAPHICS, "GWLAB: kit image %d keeps its picture: the stamped image would not fit\n", i);
        }
        SHAPE_free(dxt);
        SHAPE_free(mips);
        SHAPE_free(plain);
    }
    SHAPE_free(emblem);
    SHAPE_free(emblemFile);
    return stamped;
}

void ApplyKitDecorations(LoadedKitShape* shapes, int count, void const* ownerRenderItem)
{
    CustomAssetTable& t = CustomAssets();
    for (int i = 0; i < count; ++i) {
        LoadedKitShape& s = shapes[i];
        if (!s.fileName || !StartsWith(s.fileName, "t75__") || s.parameterCount != 3)
            continue;
        int viewer = -1;
        if (t.viewerActive)
            for (int v = 0; v < 3; ++v)
                if (ownerRenderItem && g_playerItems[v] == ownerRenderItem)
                    viewer = v;
        // A viewer's kit is stamped only while its flag is up, and the flag then falls, since
        // blending twice into the same image would make half-transparent emblem pixels denser. It
        // never goes on to the match teams' decorations.
        if (viewer >= 0) {
            if (t.changed[viewer]) {
                StampDecoration(t.decorations[viewer], s.data, s.size);
                t.changed[viewer] = false;
            }
            continue;
        }
        for (int team = 0; team < 2; ++team) {
            CustomTeamAsset const& a = t.teams[team];
            // Decorations 3 and 4 belong to teams 0 and 1. A kit matches by custom id, counted
            // only above 0, or by the team's own id; the break gives it one decoration even if
            // both teams match.
            if ((a.customKitId > 0 && a.customKitId == s.kitTeamId) || a.teamId == s.kitTeamId) {
                StampDecoration(t.decorations[3 + team], s.data, s.size);
                break;
            }
        }
    }
}

}  // namespace GWLAB
