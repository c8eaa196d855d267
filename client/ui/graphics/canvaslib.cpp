/*
 * Finds pictures in the packs, decodes them and caches the canvases by path. GetEntry picks the
 * path, looks in the index and on a miss calls Load, which reads the entry, descrambles it and
 * hands it to Decode to inflate and parse. The list owns the entries and the index holds plain
 * pointers into it, so both must change together, as they do in GetEntry and Drop. Entry and
 * canvas pointers given out stay good only until the entry is dropped, unless the caller takes its
 * own reference to the canvas.
 */
#include "client/ui/graphics/canvaslib.h"

#include "client/core/app/options.h"
#include "client/core/app/pack.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zfilter.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace {

// Never 0, the value lastUse starts with; the timer itself passes through 0 when it wraps.
std::uint32_t Now()
{
    std::uint32_t t = timeGetTime();
    return t ? t : 1;
}

std::u16string ImageEntryName(std::u16string const& path)
{
    return u"img\\" + path;
}

}  // namespace

CCanvasLib::CCanvasLib() : m_created(Now()) {}

CCanvasLib::~CCanvasLib()
{
    // The index goes first because its pointers lead into the list.
    m_index.clear();
    m_entries.RemoveAll();
}

ZRef<COBGraphCanvas> CCanvasLib::Decode(std::uint8_t const* data, size_t size)
{
    if (!data || size < 4)
        return nullptr;
    // Low byte first. The top byte is cast because shifting a value of 128 or more by 24 would
    // overflow an int.
    std::uint32_t raw = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    // zlib cannot expand more than about 1032 times: a larger raw size is a
    // lie, refused before anything is allocated for it.
    if (raw == 0 || raw > kMaxImageBytes || raw / 1032 > size)
        return nullptr;
    // The buffer is a member that keeps its capacity between loads, and the stream below reads
    // straight from it, so two calls of Decode must not overlap.
    m_inflated.resize(raw);
    uLongf got = raw;
    // The inflated data must be exactly the stored size.
    if (uncompress(m_inflated.data(), &got, data + 4, static_cast<uLong>(size - 4)) != Z_OK || got != raw)
        return nullptr;
    ZArrayStream stream(m_inflated.data(), raw);
    ZArchive archive(&stream, true);
    ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
    if (canvas->Serialize(archive) != 0)
        return nullptr;
    return canvas;
}

namespace {

ZXStringW ToZ(std::u16string const& s) { return ZXStringW(s.c_str(), static_cast<int>(s.size())); }

bool HasEntry(std::u16string const& name)
{
    CPackMan* packs = CPackMan::GetInstance();
    return packs && packs->Find(ToZ(name));
}

// The entry's stored (still scrambled) bytes in one contiguous buffer.
bool ReadEntry(std::u16string const& name, std::vector<std::uint8_t>& out)
{
    CPackMan* packs = CPackMan::GetInstance();
    if (!packs)
        return false;
    ZRef<CMemoryChunk> chunk = packs->Find(ToZ(name));
    if (!chunk)
        return false;
    out.resize(chunk->GetLength());
    return chunk->Read(out.data(), static_cast<std::uint32_t>(out.size())) == out.size();
}

} // namespace

ZRef<COBGraphCanvas> CCanvasLib::Load(std::u16string const& path)
{
    if (path.empty())
        return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!ReadEntry(ImageEntryName(path), bytes))
        return nullptr;
    ScramblerSettings const& s = CurrentScramblerSettings();
    // Descrambles in place, and before Decode, because the raw size in the first four bytes is
    // scrambled as well.
    PackDescramble(bytes.data(), bytes.data(), bytes.size(), s.packDataSeed, s);
    return Decode(bytes.data(), bytes.size());
}

CCanvasLib::CanvasEntry* CCanvasLib::GetEntry(char16_t const* pathArg, CPane* pane)
{
    std::uint32_t now = Now();
    std::u16string path = pathArg ? pathArg : u"";
    CDynOptions const* live = CDynOptions::Instance();
    if (!path.empty() && live && live->skin >= 5) {
        // The suffix goes before the first dot: "common\_cursor.tga" becomes
        // "common\_cursor_opq.tga".
        size_t dot = path.find(u'.');
        std::u16string opaque = dot == std::u16string::npos ? path + u"_opq"
                                                            : path.substr(0, dot) + u"_opq" + path.substr(dot);
        // A variant already in the index spares the search through the packs.
        if (m_index.count(opaque) || HasEntry(ImageEntryName(opaque)))
            path = opaque;
    }
    CanvasEntry* entry;
    auto it = m_index.find(path);
    if (it != m_index.end()) {
        entry = it->second;
    } else {
        // A failed load leaves no entry, so the next request for the path tries again.
        ZRef<COBGraphCanvas> canvas = Load(path);
        if (!canvas)
            return nullptr;
        entry = m_entries.AddTailNew();
        entry->canvas = canvas;
        entry->path = path;
        m_index.emplace(path, entry);
    }
    if (pane) {
        // Each pane is listed once however often it asks, which is why Release needs to erase just
        // one element.
        if (std::find(entry->users.begin(), entry->users.end(), pane) == entry->users.end())
            entry->users.push_back(pane);
    } else {
        entry->lastUse = now;
    }
    return entry;
}

COBGraphCanvas* CCanvasLib::GetCanvas(char16_t const* path, CPane* pane)
{
    CanvasEntry* e = GetEntry(path, pane);
    return e ? e->canvas.get() : nullptr;
}

int CCanvasLib::GetImageWidth(char16_t const* path)
{
    CanvasEntry* e = GetEntry(path, nullptr);
    if (!e)
        return 0;
    // Read before Drop, which destroys the entry. An entry that an earlier call without a pane
    // left in the cache has no users either, so it is dropped here too.
    int width = e->canvas ? e->canvas->GetWidth() : 0;
    if (e->users.empty())
        Drop(e);
    return width;
}

void CCanvasLib::Drop(CanvasEntry* entry)
{
    // Must come first: the path used as the key lives in the entry that RemoveAt destroys.
    m_index.erase(entry->path);
    m_entries.RemoveAt(entry);
}

void CCanvasLib::Release(CPane* pane)
{
    for (CanvasEntry* pos = m_entries.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the entry can be dropped, so the walk never steps from a
        // removed one.
        CanvasEntry* e = m_entries.GetNext(pos);
        if (!pane) {
            Drop(e);
            continue;
        }
        // Entries without users hold no match and are skipped, so they stay until a call with a
        // null pane.
        auto u = std::find(e->users.begin(), e->users.end(), pane);
        if (u == e->users.end())
            continue;
        e->users.erase(u);
        if (e->users.empty())
            Drop(e);
    }
}
