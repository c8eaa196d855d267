// The dynamic player textures: names, jersey numbers, hair, faces, boards
// and dirt overlays.
#include "engine/render/players/playertextures.h"

#include "engine/data/text/strops.h"
#include "engine/data/text/textutil.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/xml/config.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/world/worlddef.h"
#include "platform/d3d9/d3dx9.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace GWLAB {

namespace {

PlayerTextureServices g_defaultServices;
// This pointer is non-null at all times: it starts on the defaults and the setter maps null back
// to them, so the board code calls through it without a test.
PlayerTextureServices* g_services = &g_defaultServices;

// The slot is the number at the start of the file text. Text with no leading number reads as 0,
// which is a valid slot, and a number outside the player range is turned away later, in Compose.
std::int32_t SlotOf(const TextureDesc& desc) { return std::atoi(desc.file); }

// Ids 0 to 64 index the colour table; an id outside that range gives 0, which the name texture
// draws as black.
std::uint32_t ColourOfId(std::int32_t id) { return id >= 0 && id < 65 ? g_wvColourTable[id] : 0; }

// The shirt text: UTF-8 decoded, upper-cased through the engine's case
// table.
std::u16string UpperWide(const char* utf8)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = p + std::strlen(utf8);
    while (p < end) {
        // The decoder moves p forward itself, so the loop has no step of its own. A decoded zero
        // ends the text early.
        std::uint32_t c = EngineText::DecodeUtf8(&p, end);
        if (!c) break;
        out.push_back(char16_t(c));
    }
    // Source and destination are the same buffer, so the conversion is done in place and the
    // length stays as decoded.
    WideToUpper(out.c_str(), out.data());
    return out;
}

}  // namespace

// Only the pointer is stored, so the services object has to outlive its use here. Passing null
// puts the built-in defaults back.
void SetPlayerTextureServices(PlayerTextureServices* services)
{
    g_services = services ? services : &g_defaultServices;
}

// Accepts 1 to 103 characters with no slash, backslash or colon and no two dots in a row, so the
// name adds no folder step when joined to a path. The dot test covers the whole name: "a..b.dds"
// is refused as well as "../b.dds".
bool IsPlainBoardName(const std::string& name)
{
    if (name.empty() || name.size() > 103) return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

// Decodes an image file through Direct3D into tightly packed rows in system memory. A zero w or h
// leaves that dimension to the loader. When the file is missing or does not decode, out and the
// two sizes are left untouched, which lets callers keep the picture they already have.
bool DecodeImageFile(const char* path, std::uint32_t w, std::uint32_t h, std::uint32_t format,
                     std::vector<std::uint8_t>* out, std::uint32_t* outW, std::uint32_t* outH)
{
    IDirect3DDevice9* device = GWGL::GetDeviceHolder().Device();
    if (!path || !device || !FILE_exists(path)) return false;
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet(path, &size, 0);
    if (!data) return false;
    IDirect3DTexture9* t = nullptr;
    // One mip level is enough because only level 0 is read back. The scratch pool gives a texture
    // that the CPU can lock and that is not meant for drawing.
    const HRESULT hr = GWGL::GetDeviceHolder().CreateTextureFromFileInMemory(
        data, UINT(size), w ? w : D3DX_DEFAULT, h ? h : D3DX_DEFAULT, 1, 0, D3DFORMAT(format), D3DPOOL_SCRATCH,
        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &t);
    // The file's bytes are freed before the result is looked at, so the failure return below does
    // not leak them.
    FILE_free(data);
    if (hr != D3D_OK || !t) return false;
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    // Every format other than A4R4G4B4 is taken as four bytes per texel, so a caller asking for
    // another 16-bit format needs a case here.
    const std::size_t bpp = format == D3DFMT_A4R4G4B4 ? 2 : 4;
    D3DLOCKED_RECT lr{};
    bool ok = false;
    if (t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        out->assign(std::size_t(d.Width) * d.Height * bpp, 0);
        // Rows are copied one at a time because the locked pitch may be larger than the row's own
        // bytes. The output has no padding, and callers index it as y * width + x.
        for (UINT y = 0; y < d.Height; ++y)
            std::memcpy(out->data() + std::size_t(y) * d.Width * bpp,
                        static_cast<const std::uint8_t*>(lr.pBits) + std::size_t(y) * std::size_t(lr.Pitch),
                        std::size_t(d.Width) * bpp);
        t->UnlockRect(0);
        ok = true;
    }
    t->Release();
    if (outW) *outW = d.Width;
    if (outH) *outH = d.Height;
    return ok;
}

// --- Name ------------------------------------------------------------------

GeoPrimPlayerNameTexture::GeoPrimPlayerNameTexture(const TextureDesc& desc)
    : GeoPrimDynamicTextureBase(desc, 128, 32, D3DFMT_A8R8G8B8, 32)
{
    slot = SlotOf(desc);
    const std::uint32_t h = ConfigHash(desc.type);
    // The type's hash chooses which placement this texture serves. Compose compares it with the
    // kit's namePlacement and draws the name only when the two agree.
    placement = h == ConfigHash("Tnme") ? 1 : h == ConfigHash("Lnme") ? 2 : 0;
}

// Draws the short name into a buffer of one coverage byte per texel, shrinking the type until it
// fits, and then lets Upload turn coverage into colour and alpha. A slot outside the player table
// changes nothing.
void GeoPrimPlayerNameTexture::Compose()
{
    if (slot < 0 || slot >= WV_PEOPLE) return;
    if (pixels.empty()) pixels.assign(128 * 32, 0);
    const WV_WORLD_DEF& w = WV_world();
    const WV_PLAYER_DEF& p = w.player[slot];
    const int kitIndex = p.kitIndex >= 0 && p.kitIndex < WV_KITS ? p.kitIndex : 0;
    const WV_KIT_DEF& kit = w.kit[kitIndex];
    std::u16string text = UpperWide(p.shortName);
    // Only the text is dropped, not the call: the cleared buffer is still uploaded, so a name
    // drawn earlier disappears when the kit's placement changes.
    if (kit.namePlacement != placement) text.clear();
    nameColour = ColourOfId(kit.nameColour);
    const FontServices* fonts = GetFontServices();
    std::fill(pixels.begin(), pixels.end(), 0);
    textWidth = 0;
    pointSize = 25;
    if (fonts && fonts->render && !text.empty()) {
        std::int32_t tw = 0, th = 0;
        // Used both to measure and to draw. The buffer is cleared on each call, so that a try at a
        // larger size leaves no marks around a smaller one. tw and th receive the size of the
        // text.
        auto render = [&](std::int32_t size, std::int32_t x, std::int32_t bw, std::int32_t bh) {
            std::fill(pixels.begin(), pixels.end(), 0);
            fonts->render(kit.kitFont, text.c_str(), size, 128, 32, pixels.data(), &tw, &th, nullptr, x, false, 0, bw,
                          bh, 0, -1);
        };
        render(pointSize, 0, 0, 0);
        while ((tw >= 128 - 8 || th >= 32 - 2) && pointSize > 2) render(--pointSize, 0, 0, 0);
        // The tries above start at 25 points and go down until the text is under 120 wide and 30
        // high, or the size is 2. This last pass centres it: a text 100 wide starts at x = (128 -
        // 100) / 2 = 14.
        render(pointSize, (128 - tw) / 2, 128, 32);
        textWidth = tw;
    }
    Upload();
}

void GeoPrimPlayerNameTexture::Upload()
{
    D3DLOCKED_RECT lr;
    if (!texture2D || pixels.size() < 128 * 32 || texture2D->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD) != D3D_OK)
        return;
    // The lock discards the old contents, so every texel has to be written, including the empty
    // ones, which become 0.
    for (int y = 0; y < 32; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + std::size_t(y) * lr.Pitch);
        for (int x = 0; x < 128; ++x) {
            const std::uint8_t c = pixels[std::size_t(y) * 128 + std::size_t(x)];
            row[x] = c ? std::uint32_t(std::uint8_t(2 * c)) << 24 | (nameColour & 0xffffffu) : 0;
        }
    }
    texture2D->UnlockRect(0);
    // The smaller mip levels are rebuilt from level 0, so this has to come after the unlock;
    // otherwise the name would be out of date at a distance.
    if (!noAutoMips) {
        texture2D->AddDirtyRect(nullptr);
        texture2D->GenerateMipSubLevels();
    }
}

// --- Jersey number ---------------------------------------------------------

void JerseyDigitCell(int digit, int* x, int* width)
{
    // Left edges of the ten digit cells, indexed without a check, so digit must be 0 to 9. Cells 4
    // and 9 are one texel wider to close the gaps: 204 + 52 = 256, where cell 5 starts, and 460 +
    // 52 = 512.
    static constexpr int kX[10] = {0, 51, 102, 153, 204, 256, 307, 358, 409, 460};
    *x = kX[digit];
    *width = digit == 4 || digit == 9 ? 52 : 51;
}

GeoPrimPlayerJerseyNumberTexture::GeoPrimPlayerJerseyNumberTexture(const TextureDesc& desc)
    : GeoPrimDynamicTextureBase(desc, 64, 64, D3DFMT_A4R4G4B4, 16)
{
    slot = SlotOf(desc);
}

// Builds the number from digit cells of a sheet whose path depends on the kit's number colour. If
// the path cannot be formed or the sheet does not decode, an all-zero, transparent image is
// uploaded.
void GeoPrimPlayerJerseyNumberTexture::Compose()
{
    if (slot < 0 || slot >= WV_PEOPLE) return;
    if (pixels.empty()) pixels.assign(64 * 64 * 2, 0);
    drawn.clear();
    const WV_WORLD_DEF& w = WV_world();
    const WV_PLAYER_DEF& p = w.player[slot];
    std::int32_t number = p.jerseyNumber;
    // A negative number leaves the buffer and the texture as they were; only the list of drawn
    // digits has been emptied by now.
    if (number < 0) return;
    // The two-digit layout has no cell for a tens digit of 10 or more: a
    // larger number shows its last two digits.
    if (number > 99) number %= 100;
    const int kitIndex = p.kitIndex >= 0 && p.kitIndex < WV_KITS ? p.kitIndex : 0;
    char sheet[129] = {};
    const char* format = Config::Instance().GetGlobal()->Find("jerseynumber");
    const bool named = ConfigFormatInts(sheet, sizeof sheet, format, 1, int(w.kit[kitIndex].jerseyNumberColorID));
    std::vector<std::uint16_t> work(64 * 64, 0);
    // Each entry is a digit and its left edge. A single digit at 16 fills columns 16 to 47, the
    // middle of 64. Two digits fill 4 to 35 and 28 to 59, so they share columns 28 to 35, where
    // the units digit, copied second, replaces the tens digit. Number 123 arrives here as 23 and
    // gives {2, 4}, {3, 28}.
    if (number >= 10)
        drawn = {{number / 10, 4}, {number % 10, 28}};
    else
        drawn = {{number, 16}};
    std::vector<std::uint8_t> image;
    std::uint32_t sw = 0, sh = 0;
    if (named && DecodeImageFile(sheet, 0, 0, D3DFMT_A4R4G4B4, &image, &sw, &sh)) {
        const auto* src = reinterpret_cast<const std::uint16_t*>(image.data());
        for (const auto& [digit, dx] : drawn) {
            int cx = 0, cw = 0;
            JerseyDigitCell(digit, &cx, &cw);
            // The cell (cw x 64) scaled into its 32 x 64 rectangle.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Nearest-texel scaling in x only; rows map one to one. For digit 3 the last
                    // column, x = 31, reads 153 + 31 * 51 / 32 = 202, still inside its cell, which
                    // ends at 203.
                    const std::uint32_t sx = std::uint32_t(cx + x * cw / 32), sy = std::uint32_t(y * 64 / 64);
                    const int tx = dx + x;
                    // Texels that fall outside a smaller sheet are skipped and stay transparent.
                    if (sx < sw && sy < sh && tx >= 0 && tx < 64) work[std::size_t(y) * 64 + std::size_t(tx)] = src[sy * sw + sx];
                }
        }
    }
    std::memcpy(pixels.data(), work.data(), pixels.size());
    Upload();
}

// --- Hair ------------------------------------------------------------------

GeoPrimGenericHairTexture::GeoPrimGenericHairTexture(const TextureDesc& desc)
    : GeoPrimDynamicTextureBase(desc, 256, 256, D3DFMT_A8R8G8B8, 32)
{
    if (desc.params.size() > 0) kept = desc.params[0];
    if (desc.params.size() > 1) hairColour = desc.params[1];
}

void GeoPrimGenericHairTexture::Compose()
{
    if (pixels.empty()) pixels.assign(256 * 256 * 4, 0);
    std::vector<std::uint8_t> image;
    if (!DecodeImageFile(fileName, 256, 256, D3DFMT_X8R8G8B8, &image) &&
        !DecodeImageFile("data2/misc/textures/missingTexture.dds", 256, 256, D3DFMT_X8R8G8B8, &image)) {
        Upload();
        return;
    }
    const std::int32_t id = hairColour ? *hairColour : -1;
    const bool tint = id >= 0 && id < 12;  // ids outside the table leave the texture untinted
    const std::uint32_t c = tint ? kHairColours[id] : 0;
    for (std::size_t i = 0; i + 3 < image.size() && i + 3 < pixels.size(); i += 4) {
        if (!tint) {
            std::memcpy(&pixels[i], &image[i], 4);
            continue;
        }
        // Bytes lie in the order blue, green, red, alpha, so the colour's low byte scales blue.
        // The shift divides by 256: a texel of 200 under a channel of 128 becomes 100. Alpha comes
        // from the table colour, since the picture was decoded to a format without alpha.
        pixels[i] = std::uint8_t((image[i] * (c & 0xff)) >> 8);
        pixels[i + 1] = std::uint8_t((image[i + 1] * ((c >> 8) & 0xff)) >> 8);
        pixels[i + 2] = std::uint8_t((image[i + 2] * ((c >> 16) & 0xff)) >> 8);
        pixels[i + 3] = std::uint8_t(c >> 24);
    }
    Upload();
}

// --- Face ------------------------------------------------------------------

namespace {
// The position in each of these tables is the parameter's value and the words are parts of file
// names, so both order and spelling matter: hair 2 is "darkbrown". The tables' lengths match the
// range checks in Compose.
constexpr const char* kFaceHairColours[7] = {"black", "blonde", "darkbrown", "lightblonde",
                                             "lightbrown", "mediumbrown", "red"};
constexpr const char* kSideburns[3] = {"none", "med", "long"};
constexpr const char* kFacialHair[10] = {"none", "chin_beard", "chin_strap", "goatee", "med_beard",
                                         "broom", "goatee2", "thin_beard", "stubble_full", "tuft"};

// Lays an A8R8G8B8 overlay over the buffer texel by texel.
void LayOver(std::vector<std::uint8_t>& buffer, const std::vector<std::uint8_t>& overlay)
{
    for (std::size_t i = 0; i + 3 < buffer.size() && i + 3 < overlay.size(); i += 4) {
        // Alpha 0 keeps the buffer, 255 replaces it, and values between mix the two: 200 over 100
        // at alpha 128 gives (200 * 128 + 100 * 127) / 255 = 150.
        const unsigned a = overlay[i + 3];
        if (a == 255) {
            std::memcpy(&buffer[i], &overlay[i], 4);
        } else if (a > 0) {
            for (int c = 0; c < 3; ++c)
                buffer[i + std::size_t(c)] =
                    std::uint8_t((overlay[i + std::size_t(c)] * a + buffer[i + std::size_t(c)] * (255 - a)) / 255);
            buffer[i + 3] = std::uint8_t(a);
        }
    }
}
}  // namespace

GeoPrimGenericFaceTexture::GeoPrimGenericFaceTexture(const TextureDesc& desc)
    : GeoPrimDynamicTextureBase(desc, 256, 256, D3DFMT_X8R8G8B8, 32)
{
    // Parameters beyond the sixth are ignored. One that is not set reads as -1 in Compose, which
    // the range check there refuses, so a face needs all six.
    for (std::size_t i = 0; i < 6 && i < desc.params.size(); ++i) params[i] = desc.params[i];
}

// Stacks the face from files: skin first, then sideburns, facial hair and brows, each laid over
// the result so far. Changing the order changes which layer covers which.
void GeoPrimGenericFaceTexture::Compose()
{
    if (pixels.empty()) pixels.assign(256 * 256 * 4, 0);
    std::int32_t v[6];
    for (int i = 0; i < 6; ++i) v[i] = params[i] ? *params[i] : -1;
    if (std::memcmp(v, cached, sizeof v) == 0) return;
    // Stored before the range check, so a refused set is remembered too and is not looked at again
    // until a value changes.
    std::memcpy(cached, v, sizeof v);
    const std::int32_t sideburns = v[0], hair = v[1], facial = v[2], variation = v[3], tone = v[4], brows = v[5];
    if (sideburns < 0 || sideburns > 2 || hair < 0 || hair > 6 || facial < 0 || facial > 9 || variation < 0 ||
        variation > 2 || tone < 1 || tone > 10 || brows < 0 || brows > 3)
        return;
    ++composes;
    layers.clear();
    char path[160];
    std::snprintf(path, sizeof path, "data2/players/heads/textures/skintone_%d/variation_%d.dds", int(tone),
                  int(variation));
    layers.emplace_back(path);
    std::vector<std::uint8_t> image;
    if (DecodeImageFile(path, 256, 256, D3DFMT_X8R8G8B8, &image)) pixels = image;
    // The path is listed before decoding, so layers records what was asked for, in order, even
    // when a file is absent and adds nothing to the picture.
    auto overlay = [&](const char* file) {
        layers.emplace_back(file);
        if (DecodeImageFile(file, 256, 256, D3DFMT_A8R8G8B8, &image)) LayOver(pixels, image);
    };
    // Value 0 is "none" and has no file, so the layer is skipped; facial hair works the same way.
    // Brows have no such value, and brows 0 loads a file.
    if (sideburns != 0) {
        std::snprintf(path, sizeof path, "data2/players/heads/textures/shared/%s_sideburns_%s.dds",
                      kFaceHairColours[hair], kSideburns[sideburns]);
        overlay(path);
    }
    if (facial != 0) {
        std::snprintf(path, sizeof path, "data2/players/heads/textures/shared/%s_%s.dds", kFaceHairColours[hair],
                      kFacialHair[facial]);
        overlay(path);
    }
    std::snprintf(path, sizeof path, "data2/players/heads/textures/shared/%s_brows_%d.dds", kFaceHairColours[hair],
                  int(brows));
    overlay(path);
    Upload();
}

// --- Advertising board -----------------------------------------------------

GeoPrimAdboardTexture::GeoPrimAdboardTexture(const TextureDesc& desc)
    : GeoPrimDynamicTextureBase(desc, 256, 64, D3DFMT_X8R8G8B8, 32)
{
    // The fourth character of the file name; anything but a, b or c is board 0.
    const char c = std::strlen(desc.file) >= 4 ? desc.file[3] : 0;
    board = c == 'b' ? 1 : c == 'c' ? 2 : 0;
}

// Mode 0 shows the standard board with up to three custom strips over it, mode 2 the second set of
// boards, and another mode an all-zero picture.
void GeoPrimAdboardTexture::Compose()
{
    // A filled buffer means the board is already composed. The work is done once per object, so
    // later changes of mode or custom names do not reach it.
    if (!pixels.empty()) return;
    pixels.assign(256 * 64 * 4, 0);
    static constexpr const char* kBase[3] = {"adba.dds", "adbb.dds", "adbc.dds"};
    static constexpr const char* kWorldCup[3] = {"wc10_a.dds", "wc10_b.dds", "wc10_c.dds"};
    std::vector<std::uint8_t> image;
    const std::int32_t mode = g_services->BoardMode();
    if (mode == 0) {
        const std::string base = std::string("data2/adboard/") + kBase[board];
        if (DecodeImageFile(base.c_str(), 256, 64, D3DFMT_X8R8G8B8, &image)) pixels = image;
        // Strips are 22 rows high but start 21 apart, at rows 0, 21 and 42, so the last ends
        // exactly at row 63. Rows 21 and 42 are shared, and the later strip wins. A strip that is
        // refused or does not decode leaves the base board showing.
        for (int strip = 0; strip < 3; ++strip) {
            const std::string name = g_services->CustomBoardName(board, strip);
            // Only a plain file name is looked for in the custom folder.
            if (!IsPlainBoardName(name)) continue;
            const std::string path = "CustomAdboards/" + name;
            if (!DecodeImageFile(path.c_str(), 256, 22, D3DFMT_X8R8G8B8, &image)) continue;
            std::memcpy(pixels.data() + std::size_t(21 * strip) * 256 * 4, image.data(), 256 * 22 * 4);
        }
    } else if (mode == 2) {
        const std::string base = std::string("data2/adboard/") + kWorldCup[board];
        if (DecodeImageFile(base.c_str(), 256, 64, D3DFMT_X8R8G8B8, &image)) pixels = image;
    }
    Upload();
}

// --- Dirt ------------------------------------------------------------------

GeoPrimPlayerDirtTexture::GeoPrimPlayerDirtTexture(const TextureDesc& desc)
    : GeoPrimDynamicTextureBase(desc, 0, 0, D3DFMT_A8R8G8B8, 32)
{
    // Without a file name the texture belongs to no player yet; -1 lets ApplyDirt bind it to the
    // first id it is given.
    playerId = desc.file[0] ? std::atoi(desc.file) : -1;
    TextureManager* m = GetTextureManager();
    // Without a texture manager every overlay is null, which Bind allows for. What is fetched here
    // is released in the destructor.
    auto get = [m](const char* file) -> TextureBase* {
        if (!m) return nullptr;
        TextureDesc d;
        d.SetName(file);
        d.SetFile(file);
        return m->GetTexture(d);
    };
    blank = get("data2/misc/textures/blnk.dds");
    char file[64];
    for (int k = 0; k < 3; ++k) {
        std::snprintf(file, sizeof file, "data2/players/bodies/textures/JerseyDirt%d.dds", k + 1);
        jerseyDirt[k] = get(file);
        std::snprintf(file, sizeof file, "data2/players/bodies/textures/ShortDirt%d.dds", k + 1);
        shortsDirt[k] = get(file);
    }
    selected = blank;
    // region is the index of this texture's word in the array given to ApplyDirt, so that array
    // needs at least eight entries. onJersey picks the set of overlays; an unknown type reads word
    // 0 and uses the shorts set.
    const std::string type = desc.type;
    if (type == "JerseyDirtFront")
        region = 1, onJersey = 1;
    else if (type == "JerseyDirtBack")
        region = 3, onJersey = 1;
    else if (type == "ShortDirtFront")
        region = 7, onJersey = 0;
    else
        region = 0, onJersey = 0;
}

GeoPrimPlayerDirtTexture::~GeoPrimPlayerDirtTexture()
{
    TextureManager* m = GetTextureManager();
    if (!m) return;
    for (TextureBase* t : {blank, jerseyDirt[0], jerseyDirt[1], jerseyDirt[2], shortsDirt[0], shortsDirt[1],
                           shortsDirt[2]})
        if (t) m->ReleaseTexture(t);
}

// Lowers the count, stopping at 0, and returns it. The object is not deleted here.
std::int32_t GeoPrimPlayerDirtTexture::Release()
{
    if (count > 0) --count;
    return count;
}

// This texture composes no picture of its own; binding passes on to whichever shared overlay
// ApplyDirt selected last, or the blank one before that.
void GeoPrimPlayerDirtTexture::Bind(int stage)
{
    if (selected) selected->Bind(stage);
}

void GeoPrimPlayerDirtTexture::ApplyDirt(std::int32_t id, const std::int32_t* words)
{
    if (!words) return;
    // The first call with words claims an unbound texture; after that, calls for other players are
    // ignored.
    if (playerId == -1)
        playerId = id;
    else if (id != playerId)
        return;
    const std::int32_t w = words[region];
    // Variant 3 (bits 0 and 1 both set) names no overlay: the third is used.
    const int variant = (w & 3) > 2 ? 2 : (w & 3);
    // The low four bits decide whether there is dirt, the low two which overlay. A word of 0 or 16
    // selects the blank, 1 the second overlay, 2 the third, and 4 the first, as its low two bits
    // are 0.
    if (w & 0xf)
        selected = onJersey ? jerseyDirt[variant] : shortsDirt[variant];
    else
        selected = blank;
}

// --- Factory ---------------------------------------------------------------

GeoPrimDynamicTextureBase* MakePlayerTexture(std::int32_t kind, const TextureDesc& desc)
{
    // Each call makes a new object and hands it to the caller. A kind not listed, 3 among them,
    // gives null, so the result needs a test.
    switch (kind) {
    case 1: return new GeoPrimPlayerNameTexture(desc);
    case 2: return new GeoPrimPlayerJerseyNumberTexture(desc);
    case 4: return new GeoPrimGenericHairTexture(desc);
    case 5: return new GeoPrimPlayerDirtTexture(desc);
    case 6: return new GeoPrimGenericFaceTexture(desc);
    case 7: return new GeoPrimAdboardTexture(desc);
    default: return nullptr;
    }
}

void InstallPlayerTextures() { SetDynamicTextureFactory(&MakePlayerTexture); }

}  // namespace GWLAB
