#pragma once
// The client's pack files. The region folder next to the program holds
// OBD?????.pak files; each is scanned once at start-up into an index of
// entry name -> offset and size, and entries are handed out by path as
// CMemoryChunk copies of their stored (scrambled) bytes.
#include "client/core/framework/zfilestream.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zstream.h"
#include "client/core/framework/zparts.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPack : public ZRefCounted {
public:
    struct SChunk {
        std::uint32_t offset = 0; // file offset of the entry's first data byte
        std::uint32_t size = 0;   // number of data bytes
    };
    using EntryMap = ZMap<ZXStringW, SChunk, ZXStringW>;

    // Scans the pack; true at once when it is already open. False for a
    // missing, empty or unreadable file, a wrong magic, a version above 1, a
    // name of odd length (version 1), or a negative count or one larger than
    // the file. A file cut inside an entry opens with the complete entries
    // before it.
    bool Open(const ZXStringW& path);
    // Once open, a pack may be read from several threads at once: the two
    // reads below never use the file stream's position.
    //
    // A copy of the entry's stored bytes, positioned at 0; null when the
    // pack is not open or holds no entry of exactly that name.
    ZRef<CMemoryChunk> ReadEntry(const ZXStringW& name);
    // n stored bytes of the entry from its byte from into dst; false when
    // the pack is not open or the file no longer holds them.
    bool ReadEntryBytes(const SChunk& entry, std::uint32_t from, void* dst, std::uint32_t n);

    bool IsOpen() const { return m_file != nullptr; }
    std::uint16_t Version() const { return m_version; }
    const ZXStringW& Path() const { return m_path; }
    const EntryMap& Entries() const { return m_entries; }

private:
    ZXStringW m_path;
    std::uint16_t m_version = 255;
    ZRef<ZRefCountedDummy<ZFileStream>> m_file;
    EntryMap m_entries;
};

// Scans a pack index from a stream positioned at the file's start, by the
// rules of CPack::Open; entries gets what was read. Shared with the fuzz
// target, which feeds it memory.
bool ReadPackIndex(ZISeekableStream& stream, std::uint16_t& version, CPack::EntryMap& entries);

using PartRunner = ZPartRunner;

class CPackMan : public TAutoSingleton<CPackMan> {
public:
    // The holder's instance finds the region folder next to the program.
    CPackMan();
    explicit CPackMan(const ZXStringW& programFolder);
    ~CPackMan();
    // Tests: delete the instance (the next GetInstance builds a new one).
    static void ResetInstance();

    // The entry's stored bytes; null when absent.
    ZRef<CMemoryChunk> Find(const ZXStringW& path);
    // Descrambled and decoded; length in characters, 0 when absent.
    int ReadText(const ZXStringW& path, ZXStringW& out);
    // The same text; a large UTF-16 entry is read and descrambled in pieces
    // that run as parts of the runner. An exception of the runner's own
    // passes through with out left empty.
    int ReadText(const ZXStringW& path, ZXStringW& out, const PartRunner& run);
    // "lua\reference.lua" as UTF-8 without its mark; 0 unless marked.
    int ReadScriptReference(ZXStringA& out);

    const ZXStringW& RegionFolder() const { return m_regionFolder; }
    std::uint32_t PackCount() const { return m_packs.GetCount(); }

private:
    int ReadTextWith(const ZXStringW& path, ZXStringW& out, const PartRunner* run);

    ZXStringW m_regionFolder;
    ZMap<unsigned int, ZRef<CPack>, unsigned int> m_packs;
};

// Decodes descrambled text bytes: UTF-16LE after FF FE, UTF-8 after
// EF BB BF, otherwise the system code page.
ZXStringW DecodePackText(const std::uint8_t* bytes, std::uint32_t size);
// A file on disk (not a pack) that starts with the UTF-8 mark, without it;
// 0 for an unreadable or empty file or one without the mark.
int LoadUtf8TextFile(const ZXStringW& path, ZXStringA& out);

// A name from outside (a server message, the catalogue) that may name an
// entry inside the pack data: not empty, no ".." component, not rooted
// ('\\' or '/' first), no drive or other ':' and no NUL.
bool IsPackRelativeName(std::u16string_view name);

void CreatePackManager();
// An entry's descrambled bytes; false when absent.
bool ReadPackEntry(const std::u16string& path, std::vector<std::uint8_t>& out);
// CPackMan::ReadText on the instance, into a standard string.
int ReadPackText(const ZXStringW& path, std::u16string& out);
