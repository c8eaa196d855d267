#pragma once
// The image cache: every picture of the screens is a canvas file, zlib
// compressed, in the pack files under "img\". Each is loaded once and
// shared; the cache remembers which panes use it and frees it when the last
// of them lets go.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/ui/graphics/canvas.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CPane;

class CCanvasLib : public TAutoSingleton<CCanvasLib> {
public:
    // Inflated images larger than this are refused.
    static constexpr std::uint32_t kMaxImageBytes = 128u << 20;

    struct CanvasEntry {
        ZRef<COBGraphCanvas> canvas;
        std::vector<CPane*> users;
        std::uint32_t lastUse = 0;
        std::u16string path;
    };

    CCanvasLib();
    ~CCanvasLib();

    // Null for an empty path or an image that cannot be loaded. From the live
    // option "Skin" 5 on, a picture with an opaque variant ("name_opq.ext")
    // in the packs loads that variant.
    CanvasEntry* GetEntry(char16_t const* path, CPane* pane);
    COBGraphCanvas* GetCanvas(char16_t const* path, CPane* pane);
    // Loads without a pane; an entry nobody uses is dropped again at once.
    int GetImageWidth(char16_t const* path);
    // Takes the pane off every entry; entries left without users go. A null
    // pane empties the cache.
    void Release(CPane* pane);

    size_t GetCount() const { return m_index.size(); }

    // The canvas in one image entry's bytes (raw size, then zlib data of a
    // canvas file); null when they do not hold one.
    ZRef<COBGraphCanvas> Decode(std::uint8_t const* data, size_t size);

private:
    ZRef<COBGraphCanvas> Load(std::u16string const& path);
    void Drop(CanvasEntry* entry);

    ZList<CanvasEntry> m_entries;
    std::unordered_map<std::u16string, CanvasEntry*> m_index;
    std::uint32_t m_created;
    // Shared by every load.
    std::vector<std::uint8_t> m_inflated;
};
