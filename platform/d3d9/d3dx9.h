#pragma once
// The few utility-library calls the program makes: matrices, saving a
// surface as BMP and loading an image file into a texture (uncompressed BMP
// only: no other image files ship with the program).
#include "platform/d3d9/d3d9.h"

struct D3DXVECTOR3 {
    float x, y, z;
};

using D3DXMATRIX = D3DMATRIX;

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, D3DXMATRIX const* a, D3DXMATRIX const* b);
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, D3DXVECTOR3 const* eye, D3DXVECTOR3 const* at, D3DXVECTOR3 const* up);

enum D3DXIMAGE_FILEFORMAT : DWORD { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3 };

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;

// Writes the surface (a render target, a texture level or a plain surface of
// a 32-bit or 16-bit format) as a 24-bit BMP file; only D3DXIFF_BMP is
// written. The palette and the source rectangle must be null.
HRESULT D3DXSaveSurfaceToFileW(char16_t const* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               void const* palette, RECT const* sourceRect);

HRESULT D3DXGetImageInfoFromFileW(char16_t const* path, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileInMemory(void const* data, UINT size, D3DXIMAGE_INFO* info);
// Loads an uncompressed 24- or 32-bit BMP into an A8R8G8B8 texture of the
// file's size (width, height, levels and format must be the file's own or
// D3DX_DEFAULT; no filtering, no colour key).
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, char16_t const* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                     IDirect3DTexture9** texture);
