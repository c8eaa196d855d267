#pragma once
// The few utility-library calls the program makes: matrices, saving a
// surface as BMP, reading image files (DDS, JPEG, Targa, BMP) into textures
// and cube textures, and loading surfaces from memory with conversion.
#include "platform/d3d9/d3d9.h"

struct D3DXVECTOR3 {
    float x, y, z;
};

using D3DXMATRIX = D3DMATRIX;

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, D3DXMATRIX const* a, D3DXMATRIX const* b);
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, D3DXVECTOR3 const* eye, D3DXVECTOR3 const* at, D3DXVECTOR3 const* up);

enum D3DXIMAGE_FILEFORMAT : DWORD { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4 };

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
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FROM_FILE = 0xFFFFFFFDu;

// Writes the surface (a render target, a texture level or a plain surface of
// a 32-bit or 16-bit format) as a 24-bit BMP file; only D3DXIFF_BMP is
// written. The palette and the source rectangle must be null.
HRESULT D3DXSaveSurfaceToFileW(char16_t const* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               void const* palette, RECT const* sourceRect);

// Size, levels, format (as stored: JPEG X8R8G8B8, 24-bit Targa and BMP
// R8G8B8), resource type and file type. D3DXERR_INVALIDDATA for a file it
// cannot read.
HRESULT D3DXGetImageInfoFromFileW(char16_t const* path, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileInMemory(void const* data, UINT size, D3DXIMAGE_INFO* info);

// A texture from an image file. Width and height 0, D3DX_DEFAULT or
// D3DX_DEFAULT_NONPOW2 keep the file's size; another size resamples (box
// filter, or bilinear with D3DX_FILTER_LINEAR). Levels 0 or D3DX_DEFAULT
// make the full chain, D3DX_FROM_FILE the file's own; levels the file lacks
// are made with a box filter. Format D3DFMT_UNKNOWN keeps the file's; a
// format the device does not take, or a compressed one asked of a file
// that is not already in it, becomes X8R8G8B8 (opaque files) or A8R8G8B8.
// A non-zero colour key turns pixels of that colour transparent black.
// The palette argument must be null. D3DXERR_INVALIDDATA for bad files.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, void const* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);
// The same for a cube-map file (a DDS file with all six faces).
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, void const* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, char16_t const* path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                     IDirect3DTexture9** texture);

// Loads a rectangle of pixels in memory into a rectangle of a surface (null
// rectangles: the whole surface, the source rectangle is required). Equal
// formats and sizes copy (DXT whole blocks, P8 indices); otherwise pixels
// are converted (a P8 source through its palette) and resampled.
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, PALETTEENTRY const* destPalette, RECT const* destRect,
                                  void const* source, D3DFORMAT sourceFormat, UINT sourcePitch,
                                  PALETTEENTRY const* sourcePalette, RECT const* sourceRect, DWORD filter,
                                  D3DCOLOR colorKey);
