/*
 * Keeps a list of texture names without duplicates, and a fixed table of image sprites that two
 * groups share and the HUD draws by position. Building a group loads its images through the
 * current host, which fills each sprite's handle and size; drawing finds the sprite by group and
 * position, sets its place and colour and passes it back to the host. The host turns the handle
 * into an engine sprite from a pool. A built group stays as it is until the table is cleared, and
 * clearing the name list leaves the table alone.
 */
#include "engine/bridge/matchtextures.h"

#include "engine/bridge/setupservices.h"
#include "engine/platform/notice/onscreenmessage.h"
#include "engine/render/textures/sprites.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace GWC {
namespace {

// A name's index is its place here, and it holds until the next reset because names are only
// appended.
std::vector<std::string> g_textures;

HudImageHost g_baseHost;
HudImageHost* g_imageHost = &g_baseHost;

// Both groups share the one slot array: a group's position p is slot start + p. A null slot is a
// position without an image.
struct Table {
    std::unique_ptr<HudSprite> slots[kHudImageSlots];
    std::int32_t start[2] {};
    std::int32_t count[2] {};
} g_table;

// Six names take 1 + 12 + 4 * 24 = 109 positions, which with a full list of 320 textures makes the
// table's 429 slots.
std::int32_t FramesOf(std::int32_t nameIndex)
{
    return nameIndex == 0 ? 1 : nameIndex == 1 ? 12 : 24;
}

HudSprite* SlotAt(std::int32_t group, std::int32_t position)
{
    const std::int32_t slot = g_table.start[group] + position;
    return slot >= 0 && slot < kHudImageSlots ? g_table.slots[slot].get() : nullptr;
}

void Place(HudSprite& s, float x, float y, std::uint32_t colour)
{
    s.colour = colour;
    // Truncation goes towards zero, so 10.9 becomes 10 and -0.5 becomes 0.
    s.x = std::trunc(x);
    s.y = std::trunc(y);
    g_imageHost->Draw(s);
}

} // namespace

void MatchTextures_Reset()
{
    g_textures.clear();
}

std::int32_t MatchTextures_Count()
{
    return std::int32_t(g_textures.size());
}

char const* MatchTextures_Name(std::int32_t index)
{
    return index >= 0 && index < MatchTextures_Count() ? g_textures[std::size_t(index)].c_str() : nullptr;
}

std::int32_t MatchTextures_Find(char const* name)
{
    if (!name)
        return -1;
    for (std::size_t i = 0; i < g_textures.size(); ++i)
        if (TheSetupServices().LanguageCompare(g_textures[i].c_str(), name) == 0)
            return std::int32_t(i);
    return -1;
}

std::int32_t MatchTextures_Add(char const* name)
{
    // The search comes before the limit, so a name already listed still gets its index when the
    // list is full.
    const std::int32_t found = MatchTextures_Find(name);
    if (found >= 0)
        return found;
    if (!name || g_textures.size() >= std::size_t(kMatchTextureMax))
        return -1;
    if (!TheSetupServices().DataFileExists(name))
        return -1;
    g_textures.emplace_back(name);
    return std::int32_t(g_textures.size()) - 1;
}

namespace {

// The engine's sprites behind the table: a sprite's texture field is its
// place in the pool plus one (0 for none).
std::vector<std::unique_ptr<GWLAB::ImageSprite>>& SpritePool()
{
    static std::vector<std::unique_ptr<GWLAB::ImageSprite>> pool;
    return pool;
}

// Null for handle 0, for one past the pool and for a place already released.
GWLAB::ImageSprite* PooledSprite(HudSprite const& s)
{
    auto& pool = SpritePool();
    return s.texture > 0 && std::size_t(s.texture) <= pool.size() ? pool[std::size_t(s.texture) - 1].get() : nullptr;
}

bool LoadInto(char const* file, char const* tag, HudSprite& out)
{
    if (!file || !*file)
        return false;
    auto sprite = std::make_unique<GWLAB::ImageSprite>();
    sprite->SetImage(file, tag);
    // An image without a size counts as not loaded; the sprite is dropped and the caller's record
    // stays untouched.
    if (sprite->GetImageWidth() <= 0.0f || sprite->GetImageHeight() <= 0.0f)
        return false;
    out.width = std::int32_t(sprite->GetImageWidth());
    out.height = std::int32_t(sprite->GetImageHeight());
    auto& pool = SpritePool();
    std::size_t at = 0;
    // The first released place is used again, and the pool never shrinks, so other handles stay
    // valid. With places 0 and 2 taken, the new sprite goes to 1 and its handle is 2.
    while (at < pool.size() && pool[at])
        ++at;
    if (at == pool.size())
        pool.emplace_back();
    pool[at] = std::move(sprite);
    out.texture = std::int32_t(at) + 1;
    return true;
}

} // namespace

bool HudImageHost::LoadWhole(char const* file, HudSprite& out)
{
    // The image's tag comes from the file's name.
    return LoadInto(file, nullptr, out);
}

bool HudImageHost::LoadFrame(char const* file, char const* frame, HudSprite& out)
{
    return LoadInto(file, frame, out);
}

void HudImageHost::Release(HudSprite& s)
{
    if (PooledSprite(s))
        SpritePool()[std::size_t(s.texture) - 1].reset();
    // With the handle at 0 a second release does nothing.
    s.texture = 0;
}

void HudImageHost::Draw(HudSprite const& s)
{
    GWLAB::ImageSprite* sprite = PooledSprite(s);
    if (!sprite)
        return;
    sprite->colour = s.colour;
    sprite->SetPosition(s.x, s.y);
    sprite->Draw();
}

// Null brings back the engine's own host. Clearing releases sprites through the host set at that
// moment, so change hosts while the table is empty.
void SetHudImageHost(HudImageHost* host)
{
    g_imageHost = host ? host : &g_baseHost;
}

HudImageHost& TheHudImageHost()
{
    return *g_imageHost;
}

void HudImages_Build(std::int32_t group, std::int32_t count, char const* const* names)
{
    if (group < 0 || group > 1 || g_table.count[group] >= 1)
        return;
    // The group built first starts at slot 0 and the other follows it: after 5 textures in group
    // 0, group 1 starts at slot 5.
    std::int32_t next = g_table.start[group] = g_table.count[0] + g_table.count[1];
    if (group == 0) {
        for (std::int32_t i = 0; i < count && next < kHudImageSlots; ++i, ++next) {
            // An empty name or a failed load still uses up its position, so positions keep
            // matching the indices of the names.
            if (!names[i] || !*names[i])
                continue;
            auto s = std::make_unique<HudSprite>();
            if (g_imageHost->LoadWhole(names[i], *s))
                g_table.slots[next] = std::move(s);
        }
        g_table.count[0] = count;
        return;
    }
    // Every name reserves its positions; the count reaches to the end of the
    // last image that is there, so an image after an empty name is drawable.
    std::int32_t extent = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t frames = FramesOf(i);
        const bool present = names[i] && *names[i];
        for (std::int32_t k = 1; k <= frames; ++k, ++next) {
            if (!present || next >= kHudImageSlots)
                continue;
            auto s = std::make_unique<HudSprite>();
            bool loaded = false;
            if (frames == 1) {
                loaded = g_imageHost->LoadWhole(names[i], *s);
            } else {
                char frame[8];
                // Frame tags count from one: k = 1 gives "0001" and k = 24 gives "0024".
                std::snprintf(frame, sizeof frame, "00%02d", int(k));
                loaded = g_imageHost->LoadFrame(names[i], frame, *s);
            }
            if (loaded)
                g_table.slots[next] = std::move(s);
        }
        // With the exit image, no help box and one overlay the extent is 1 + 12 + 24 = 37; with
        // the exit image alone it is 1.
        if (present)
            extent = next - g_table.start[1];
    }
    g_table.count[1] = extent;
}

void HudImages_Draw(std::int32_t a, std::int32_t g, float x, float y, std::uint32_t f, std::int32_t r)
{
    if (g < 0 || g > 1 || a < 0 || a >= g_table.count[g])
        return;
    HudSprite* first = SlotAt(g, a);
    if (!first)
        return;
    if (g != 1) {
        Place(*first, x, y, f);
        return;
    }
    if (a == kHudHelpBox) {
        // The box is drawn for one row or more only: its last row's offset
        // needs one.
        if (r <= 0)
            return;
        // Entry 0 stays unused so that the index is the frame's own number.
        HudSprite* frame[13] = {};
        for (int k = 1; k <= 12; ++k)
            frame[k] = SlotAt(1, kHudHelpBox + k - 1);
        if (!frame[1])
            return;
        const float w1 = float(frame[1]->width), h1 = float(frame[1]->height);
        g_imageHost->BeginBatch();
        for (std::int32_t i = 0; i < r; ++i)
            for (int j = 0; j < 5; ++j)
                if (frame[j + 1])
                    Place(*frame[j + 1], x + w1 * float(j), y + h1 * float(i), f);
        g_imageHost->EndBatch();
        // B is the height of all r rows, where the bottom strip begins: with h1 = 20 and r = 3, L
        // is 40 and B is 60.
        const float L = h1 * float(r - 1);
        const float B = h1 + L;
        const float w6 = frame[6] ? float(frame[6]->width) : 0.0f;
        const float h6 = frame[6] ? float(frame[6]->height) : 0.0f;
        for (int j = 0; j < 5; ++j)
            if (frame[j + 6])
                Place(*frame[j + 6], x + w6 * float(j), y + B, f);
        // This frame's lower edge ends 8 above the lower edge of the bottom strip.
        if (frame[11])
            Place(*frame[11], x + 55.0f, y + (h6 + B) - (float(frame[11]->height) + 8.0f), f);
        // The box is four columns of w6 and a last one of w5 wide. With w6 = 60 and w5 = 40 the
        // text goes to 320 + 140 - 10 = 450.
        const float w5 = frame[5] ? float(frame[5]->width) : 0.0f;
        // The match flow's centred line (the help text) sits in the box.
        OnScreenMessage::Instance().SetPosition(g_imageHost->HudCentre() + (w5 + w6 * 4.0f) * 0.5f - 10.0f,
                                                h1 * float(r) + 10.0f);
        return;
    }
    // An overlay is 24 tiles in four rows of six, spaced by the first tile's size, so the position
    // must be an overlay's first: 13, 37, 61 or 85. Row 1, column 2 is tile a + 8. Missing tiles
    // leave gaps.
    if (a >= kHudOverlay1) {
        const float w = float(first->width), h = float(first->height);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 6; ++j)
                if (HudSprite* s = SlotAt(1, a + i * 6 + j))
                    Place(*s, x + w * float(j), y + h * float(i), f);
    }
}

void HudImages_Clear()
{
    for (auto& s : g_table.slots) {
        // The host needs the handle, so it releases the sprite before the record goes.
        if (s)
            g_imageHost->Release(*s);
        s.reset();
    }
    g_table.start[0] = g_table.start[1] = 0;
    // Zero counts are what let both groups be built again.
    g_table.count[0] = g_table.count[1] = 0;
}

std::int32_t HudImages_Start(std::int32_t group)
{
    return group == 0 || group == 1 ? g_table.start[group] : 0;
}

std::int32_t HudImages_Count(std::int32_t group)
{
    return group == 0 || group == 1 ? g_table.count[group] : 0;
}

// Takes a slot of the whole table, not a group's position: add HudImages_Start first. The pointer
// holds until the table is cleared.
HudSprite const* HudImages_Slot(std::int32_t slot)
{
    return slot >= 0 && slot < kHudImageSlots ? g_table.slots[slot].get() : nullptr;
}

} // namespace GWC
