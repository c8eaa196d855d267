#include "platform/d3d9/d3dx9.h"

#include "platform/d3d9/d3dximage.h"

#include "platform/base/paths.h"
#include "platform/base/utf.h"
#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/shellfolders.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    std::memset(out, 0, sizeof *out);
    for (int i = 0; i < 4; ++i)
        out->m[i][i] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, D3DXMATRIX const* a, D3DXMATRIX const* b)
{
    D3DXMATRIX r {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a->m[i][k] * b->m[k][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar)
{
    D3DXMatrixIdentity(out);
    out->m[0][0] = 2.0f / width;
    out->m[1][1] = 2.0f / height;
    out->m[2][2] = 1.0f / (zFar - zNear);
    out->m[3][2] = zNear / (zNear - zFar);
    return out;
}

namespace {

D3DXVECTOR3 Sub(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3DXVECTOR3 Cross(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3DXVECTOR3 Normalize(D3DXVECTOR3 v)
{
    float l = std::sqrt(Dot(v, v));
    return l > 0 ? D3DXVECTOR3 {v.x / l, v.y / l, v.z / l} : v;
}

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

bool ReadWholeFile(char16_t const* path, std::vector<std::uint8_t>& out, size_t cap)
{
    std::string native = platform::NativePath(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(native.c_str(), "rb"), &std::fclose);
    if (!f)
        return false;
    out.clear();
    std::uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (out.size() + n > cap)
            return false;
        out.insert(out.end(), buf, buf + n);
    }
    return true;
}

// An uncompressed 24- or 32-bit BMP as 0xAARRGGBB pixels, top row first
// (32-bit files keep their alpha byte).
}  // namespace

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, D3DXVECTOR3 const* eye, D3DXVECTOR3 const* at, D3DXVECTOR3 const* up)
{
    D3DXVECTOR3 z = Normalize(Sub(*at, *eye));
    D3DXVECTOR3 x = Normalize(Cross(*up, z));
    D3DXVECTOR3 y = Cross(z, x);
    D3DXMatrixIdentity(out);
    out->m[0][0] = x.x, out->m[1][0] = x.y, out->m[2][0] = x.z;
    out->m[0][1] = y.x, out->m[1][1] = y.y, out->m[2][1] = y.z;
    out->m[0][2] = z.x, out->m[1][2] = z.y, out->m[2][2] = z.z;
    out->m[3][0] = -Dot(x, *eye);
    out->m[3][1] = -Dot(y, *eye);
    out->m[3][2] = -Dot(z, *eye);
    return out;
}

HRESULT D3DXSaveSurfaceToFileW(char16_t const* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               void const* palette, RECT const* sourceRect)
{
    auto* s = dynamic_cast<d3d9impl::Surface*>(surface);
    if (!path || !s || format != D3DXIFF_BMP || palette || sourceRect)
        return D3DERR_INVALIDCALL;
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!s->ReadArgb(pixels, w, h) || w == 0 || h == 0)
        return D3DERR_INVALIDCALL;
    std::uint32_t rowBytes = (w * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> file;
    file.reserve(54 + static_cast<size_t>(rowBytes) * h);
    file.push_back('B');
    file.push_back('M');
    Put32(file, 54 + rowBytes * h);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, w);
    Put32(file, h);
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, rowBytes * h);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    for (UINT y = h; y-- > 0;) {
        std::uint32_t const* row = pixels.data() + static_cast<size_t>(y) * w;
        for (UINT x = 0; x < w; ++x) {
            file.push_back(static_cast<std::uint8_t>(row[x]));
            file.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            file.push_back(static_cast<std::uint8_t>(row[x] >> 16));
        }
        for (UINT p = w * 3; p < rowBytes; ++p)
            file.push_back(0);
    }
    std::string native = platform::NativePath(path);
    std::FILE* f = std::fopen(native.c_str(), "wb");
    if (!f)
        return D3DERR_INVALIDCALL;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(native.c_str());
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT D3DXGetImageInfoFromFileInMemory(void const* data, UINT size, D3DXIMAGE_INFO* info)
{
    if (!data || !info)
        return D3DERR_INVALIDCALL;
    return d3dximage::ReadInfo(static_cast<std::uint8_t const*>(data), size, *info) ? D3D_OK : D3DXERR_INVALIDDATA;
}

HRESULT D3DXGetImageInfoFromFileW(char16_t const* path, D3DXIMAGE_INFO* info)
{
    std::vector<std::uint8_t> file;
    if (!path || !info)
        return D3DERR_INVALIDCALL;
    if (!ReadWholeFile(path, file, 256u << 20))
        return D3DXERR_INVALIDDATA;
    return D3DXGetImageInfoFromFileInMemory(file.data(), static_cast<UINT>(file.size()), info);
}

namespace {

bool HasAlpha(D3DFORMAT f)
{
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_A8 ||
           f == D3DFMT_A8L8 || f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5 || f == D3DFMT_P8;
}

// The format a texture of the file gets: the one asked for (or the file's
// own), or the nearest one the device takes.
D3DFORMAT ChooseFormat(D3DFORMAT asked, D3DFORMAT file, DWORD usage, bool cube)
{
    D3DFORMAT f = asked == D3DFMT_UNKNOWN || asked == static_cast<D3DFORMAT>(D3DX_DEFAULT) ||
                          asked == static_cast<D3DFORMAT>(D3DX_FROM_FILE)
                      ? file
                      : asked;
    // Block formats cannot be made from other pixels here.
    if (d3d9impl::IsBlockFormat(f) && f != file)
        f = D3DFMT_UNKNOWN;
    if (f == D3DFMT_P8 && file != D3DFMT_P8)
        f = D3DFMT_UNKNOWN;
    bool autoMips = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    if (f != D3DFMT_UNKNOWN && d3d9impl::TextureFormatAllowed(f) && !(autoMips && d3d9impl::IsBlockFormat(f)) &&
        !(cube && f == D3DFMT_P8))
        return f;
    return HasAlpha(file) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

UINT SizeOf(UINT asked, UINT file)
{
    return asked == 0 || asked == D3DX_DEFAULT || asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE ? file
                                                                                                           : asked;
}

UINT LevelsOf(UINT asked, UINT fileLevels, UINT w, UINT h)
{
    UINT full = 1;
    for (; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (asked == D3DX_FROM_FILE)
        return std::min(fileLevels, full);
    if (asked == 0 || asked == D3DX_DEFAULT)
        return full;
    return std::min(asked, full);
}

// Copies rows of a level of bytes into a locked rectangle.
void CopyRows(D3DLOCKED_RECT const& lr, std::uint8_t const* bits, UINT rowBytes, UINT rows)
{
    for (UINT y = 0; y < rows; ++y)
        std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + static_cast<std::size_t>(y) * lr.Pitch,
                    bits + static_cast<std::size_t>(y) * rowBytes, rowBytes);
}

// Fills every level of one face (of a texture or a cube) from the image.
template <class Lock, class Unlock>
HRESULT FillFace(d3dximage::Image const& im, UINT face, D3DFORMAT format, UINT width, UINT height, UINT levels,
                 bool bilinear, D3DCOLOR colorKey, Lock lock, Unlock unlock)
{
    std::vector<std::uint32_t> previous;
    UINT pw = 0, ph = 0;
    for (UINT l = 0; l < levels; ++l) {
        UINT w = std::max(1u, width >> l), h = std::max(1u, height >> l);
        D3DLOCKED_RECT lr;
        if (lock(l, lr) != D3D_OK)
            return D3DERR_INVALIDCALL;
        bool fileLevel = l < im.levels && std::max(1u, im.width >> l) == w && std::max(1u, im.height >> l) == h;
        HRESULT hr = D3D_OK;
        if (fileLevel && format == im.format && !colorKey) {
            CopyRows(lr, im.Surface(face, l).data(), d3d9impl::RowPitchOf(format, w), d3d9impl::RowsOf(format, h));
            previous.clear();
        } else {
            std::vector<std::uint32_t> argb;
            if (fileLevel) {
                d3d9impl::LevelToArgb(im.format, im.Surface(face, l).data(), w, h, nullptr, argb);
            } else if (previous.empty()) {
                std::vector<std::uint32_t> top;
                UINT sl = std::min(l, im.levels - 1);
                UINT sw = std::max(1u, im.width >> sl), sh = std::max(1u, im.height >> sl);
                d3d9impl::LevelToArgb(im.format, im.Surface(face, sl).data(), sw, sh, nullptr, top);
                argb = d3dximage::Resample(top, sw, sh, w, h, bilinear && l == 0);
            } else {
                argb = d3dximage::Resample(previous, pw, ph, w, h, false);
            }
            if (colorKey)
                for (std::uint32_t& p : argb)
                    if (p == colorKey)
                        p = 0;
            if (!d3dximage::FromArgb(format, argb.data(), w, h, static_cast<std::uint8_t*>(lr.pBits),
                                     static_cast<UINT>(lr.Pitch)))
                hr = D3DERR_INVALIDCALL;
            previous = std::move(argb);
        }
        // The next level is made from this one when the file lacks it.
        if (previous.empty() && l + 1 < levels && l + 1 >= im.levels) {
            d3d9impl::LevelToArgb(im.format, im.Surface(face, l).data(), w, h, nullptr, previous);
        }
        pw = w, ph = h;
        unlock(l);
        if (hr != D3D_OK)
            return hr;
    }
    return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, void const* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture)
{
    if (!device || !data || !texture || palette)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    d3dximage::Image im;
    if (!d3dximage::Decode(static_cast<std::uint8_t const*>(data), size, im) || im.faces != 1)
        return D3DXERR_INVALIDDATA;
    UINT w = SizeOf(width, im.width), h = SizeOf(height, im.height);
    UINT levels = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 0 : LevelsOf(mipLevels, im.levels, w, h);
    D3DFORMAT f = ChooseFormat(format, im.format, usage, false);
    // Compressed levels are only copied, never made.
    if (d3d9impl::IsBlockFormat(f))
        levels = std::min(levels, im.levels);
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(w, h, levels, usage, f, pool, &t, nullptr);
    if (hr != D3D_OK)
        return hr;
    hr = FillFace(
        im, 0, f, w, h, t->GetLevelCount(), filter == D3DX_FILTER_LINEAR, colorKey,
        [&](UINT l, D3DLOCKED_RECT& lr) { return t->LockRect(l, &lr, nullptr, 0); },
        [&](UINT l) { t->UnlockRect(l); });
    if (hr != D3D_OK) {
        t->Release();
        return hr;
    }
    if (info)
        d3dximage::ReadInfo(static_cast<std::uint8_t const*>(data), size, *info);
    *texture = t;
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, void const* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                                PALETTEENTRY* palette, IDirect3DCubeTexture9** texture)
{
    if (!device || !data || !texture || palette)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    d3dximage::Image im;
    if (!d3dximage::Decode(static_cast<std::uint8_t const*>(data), size, im) || im.faces != 6)
        return D3DXERR_INVALIDDATA;
    UINT e = SizeOf(edge, im.width);
    UINT levels = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 0 : LevelsOf(mipLevels, im.levels, e, e);
    D3DFORMAT f = ChooseFormat(format, im.format, usage, true);
    if (d3d9impl::IsBlockFormat(f))
        levels = std::min(levels, im.levels);
    IDirect3DCubeTexture9* t = nullptr;
    HRESULT hr = device->CreateCubeTexture(e, levels, usage, f, pool, &t, nullptr);
    if (hr != D3D_OK)
        return hr;
    for (UINT face = 0; face < 6 && hr == D3D_OK; ++face) {
        auto cf = static_cast<D3DCUBEMAP_FACES>(face);
        hr = FillFace(
            im, face, f, e, e, t->GetLevelCount(), filter == D3DX_FILTER_LINEAR, colorKey,
            [&](UINT l, D3DLOCKED_RECT& lr) { return t->LockRect(cf, l, &lr, nullptr, 0); },
            [&](UINT l) { t->UnlockRect(cf, l); });
    }
    if (hr != D3D_OK) {
        t->Release();
        return hr;
    }
    if (info)
        d3dximage::ReadInfo(static_cast<std::uint8_t const*>(data), size, *info);
    *texture = t;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, char16_t const* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                     IDirect3DTexture9** texture)
{
    if (!device || !path || !texture || palette)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(path, file, 256u << 20))
        return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<UINT>(file.size()), width, height,
                                               mipLevels, usage, format, pool, filter, mipFilter, colorKey, info,
                                               nullptr, texture);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, PALETTEENTRY const*, RECT const* destRect,
                                  void const* source, D3DFORMAT sourceFormat, UINT sourcePitch,
                                  PALETTEENTRY const* sourcePalette, RECT const* sourceRect, DWORD filter,
                                  D3DCOLOR colorKey)
{
    D3DSURFACE_DESC d;
    if (!dest || !source || !sourceRect || dest->GetDesc(&d) != D3D_OK)
        return D3DERR_INVALIDCALL;
    RECT sr = *sourceRect;
    RECT dr {0, 0, static_cast<LONG>(d.Width), static_cast<LONG>(d.Height)};
    if (destRect)
        dr = *destRect;
    if (sr.left < 0 || sr.top < 0 || sr.right <= sr.left || sr.bottom <= sr.top || dr.left < 0 || dr.top < 0 ||
        dr.right <= dr.left || dr.bottom <= dr.top || dr.right > static_cast<LONG>(d.Width) ||
        dr.bottom > static_cast<LONG>(d.Height))
        return D3DERR_INVALIDCALL;
    UINT sw = static_cast<UINT>(sr.right - sr.left), sh = static_cast<UINT>(sr.bottom - sr.top);
    UINT dw = static_cast<UINT>(dr.right - dr.left), dh = static_cast<UINT>(dr.bottom - dr.top);
    bool block = d3d9impl::IsBlockFormat(sourceFormat);
    if (block && ((sr.left | sr.top) & 3))
        return D3DERR_INVALIDCALL;
    if (d3d9impl::RowPitchOf(sourceFormat, sw) == 0 || sourcePitch < d3d9impl::RowPitchOf(sourceFormat, sw))
        return D3DERR_INVALIDCALL;
    auto const* src = static_cast<std::uint8_t const*>(source);
    std::size_t offset = block ? static_cast<std::size_t>(sr.top / 4) * sourcePitch +
                                     static_cast<std::size_t>(sr.left / 4) * d3d9impl::RowPitchOf(sourceFormat, 4)
                               : static_cast<std::size_t>(sr.top) * sourcePitch +
                                     static_cast<std::size_t>(sr.left) * D3DFormatBytes(sourceFormat);
    src += offset;
    D3DLOCKED_RECT lr;
    if (dest->LockRect(&lr, &dr, 0) != D3D_OK)
        return D3DERR_INVALIDCALL;
    HRESULT hr = D3D_OK;
    if (sourceFormat == d.Format && sw == dw && sh == dh && !colorKey) {
        UINT rowBytes = d3d9impl::RowPitchOf(sourceFormat, sw);
        UINT rows = d3d9impl::RowsOf(sourceFormat, sh);
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + static_cast<std::size_t>(y) * lr.Pitch,
                        src + static_cast<std::size_t>(y) * sourcePitch, rowBytes);
    } else {
        std::vector<std::uint32_t> argb;
        if (!d3dximage::ToArgb(sourceFormat, src, sourcePitch, sw, sh, sourcePalette, argb)) {
            hr = D3DERR_INVALIDCALL;
        } else {
            argb = d3dximage::Resample(argb, sw, sh, dw, dh, filter == D3DX_FILTER_LINEAR);
            if (colorKey)
                for (std::uint32_t& p : argb)
                    if (p == colorKey)
                        p = 0;
            if (!d3dximage::FromArgb(d.Format, argb.data(), dw, dh, static_cast<std::uint8_t*>(lr.pBits),
                                     static_cast<UINT>(lr.Pitch)))
                hr = D3DERR_INVALIDCALL;
        }
    }
    dest->UnlockRect();
    return hr;
}

BOOL SHGetSpecialFolderPathW(HWND, char16_t* path, int folder, BOOL create)
{
    if (!path || (folder & ~CSIDL_FLAG_CREATE) != CSIDL_PERSONAL)
        return FALSE;
    std::string dir;
    if (char const* e = std::getenv("OB2_DOCUMENTS_DIR"); e && *e)
        dir = e;
    else if (char const* x = std::getenv("XDG_DOCUMENTS_DIR"); x && *x)
        dir = x;
    else if (char const* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/Documents";
    else
        return FALSE;
    if ((create || (folder & CSIDL_FLAG_CREATE)) && !CreateFolderTree(dir))
        return FALSE;
    std::u16string w = platform::Utf8ToUtf16(dir);
    if (w.size() >= 260)
        return FALSE;
    std::memcpy(path, w.c_str(), (w.size() + 1) * sizeof(char16_t));
    return TRUE;
}

int SHCreateDirectoryExW(HWND, char16_t const* path, void const*)
{
    if (!path || !*path)
        return 161;  // ERROR_BAD_PATHNAME
    std::string native = platform::NativePath(path);
    struct stat st {};
    if (stat(native.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? static_cast<int>(ERROR_ALREADY_EXISTS_SHELL) : 183;
    return CreateFolderTree(native) ? 0 : 3;  // ERROR_PATH_NOT_FOUND
}
