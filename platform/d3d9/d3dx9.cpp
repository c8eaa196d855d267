#include "platform/d3d9/d3dx9.h"

#include "platform/base/paths.h"
#include "platform/base/utf.h"
#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/shellfolders.h"
#include "platform/paths/paths.h"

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
std::uint32_t Get32(std::uint8_t const* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Get16(std::uint8_t const* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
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
bool DecodeBmp(std::vector<std::uint8_t> const& file, std::vector<std::uint32_t>& pixels, UINT& width, UINT& height)
{
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return false;
    std::uint32_t offset = Get32(&file[10]);
    std::uint32_t header = Get32(&file[14]);
    std::int32_t w = static_cast<std::int32_t>(Get32(&file[18]));
    std::int32_t h = static_cast<std::int32_t>(Get32(&file[22]));
    std::uint16_t bits = Get16(&file[28]);
    std::uint32_t compression = Get32(&file[30]);
    if (header < 40 || w <= 0 || h == 0 || h == INT32_MIN || (bits != 24 && bits != 32) || compression != 0)
        return false;
    bool topDown = h < 0;
    std::uint64_t absH = static_cast<std::uint64_t>(topDown ? -static_cast<std::int64_t>(h) : h);
    std::uint64_t rowBytes = (static_cast<std::uint64_t>(w) * (bits / 8) + 3) / 4 * 4;
    if (static_cast<std::uint64_t>(w) * absH > (1u << 26) || offset > file.size() ||
        rowBytes * absH > file.size() - offset)
        return false;
    width = static_cast<UINT>(w);
    height = static_cast<UINT>(absH);
    pixels.resize(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        UINT srcRow = topDown ? y : height - 1 - y;
        std::uint8_t const* p = file.data() + offset + srcRow * rowBytes;
        for (UINT x = 0; x < width; ++x) {
            std::uint8_t const* q = p + static_cast<size_t>(x) * (bits / 8);
            std::uint32_t a = bits == 32 ? q[3] : 0xffu;
            pixels[static_cast<size_t>(y) * width + x] = a << 24 | q[2] << 16 | q[1] << 8 | q[0];
        }
    }
    return true;
}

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
    std::vector<std::uint8_t> file(static_cast<std::uint8_t const*>(data), static_cast<std::uint8_t const*>(data) + size);
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!DecodeBmp(file, pixels, w, h))
        return D3DXERR_INVALIDDATA;
    info->Width = w;
    info->Height = h;
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = Get16(&file[28]) == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = D3DXIFF_BMP;
    return D3D_OK;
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

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, char16_t const* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT, D3DPOOL pool, DWORD, DWORD,
                                     D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                     IDirect3DTexture9** texture)
{
    if (!device || !path || !texture || palette || colorKey)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::vector<std::uint8_t> file;
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!ReadWholeFile(path, file, 256u << 20) || !DecodeBmp(file, pixels, w, h))
        return D3DXERR_INVALIDDATA;
    if ((width && width != D3DX_DEFAULT && width != w) || (height && height != D3DX_DEFAULT && height != h) ||
        (mipLevels > 1 && mipLevels != D3DX_DEFAULT))
        return D3DERR_INVALIDCALL;
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(w, h, 1, usage, D3DFMT_A8R8G8B8, pool, &t, nullptr);
    if (hr != D3D_OK)
        return hr;
    D3DLOCKED_RECT lr;
    if (t->LockRect(0, &lr, nullptr, 0) != D3D_OK) {
        t->Release();
        return D3DERR_INVALIDCALL;
    }
    for (UINT y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch,
                    pixels.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
    t->UnlockRect(0);
    if (info)
        D3DXGetImageInfoFromFileW(path, info);
    *texture = t;
    return D3D_OK;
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
