#pragma once
// The client's pack files. The region folder next to the program holds
// OBD?????.pak files; each is scanned once at start-up into an index of
// entry name -> offset and size, and entries are read by path.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using PackBytes = std::vector<std::uint8_t>;

class CPack {
public:
    struct SChunk {
        std::uint32_t offset;
        std::uint32_t size;
    };
    CPack() = default;
    ~CPack();
    CPack(CPack const&) = delete;
    CPack& operator=(CPack const&) = delete;

    // Scans the pack. False for a missing, empty or unreadable file, a
    // wrong magic, a version above 1, a name of odd length (version 1) or a
    // negative or impossible size. A file cut inside an entry opens with
    // the complete entries before it.
    bool Open(std::u16string const& path);
    // The entry's bytes as stored (scrambled); null when absent or closed.
    std::unique_ptr<PackBytes> ReadEntry(std::u16string const& name);
    bool IsOpen() const { return m_file != nullptr; }
    std::uint16_t Version() const { return m_version; }
    size_t EntryCount() const { return m_entries.size(); }
    std::unordered_map<std::u16string, SChunk> const& Entries() const { return m_entries; }

private:
    std::u16string m_path;
    std::uint16_t m_version = 255;
    std::FILE* m_file = nullptr;
    std::unordered_map<std::u16string, SChunk> m_entries;
};

// Reads a pack index from memory (the same rules as CPack::Open); used by
// CPack and by the fuzz target.
bool ParsePackIndex(std::uint8_t const* data, size_t size, std::uint16_t& version,
                    std::unordered_map<std::u16string, CPack::SChunk>& entries);

class CPackMan {
public:
    // The instance, created on first use for the program's folder.
    static CPackMan* GetInstance();
    // Tests: forget the instance (the next GetInstance builds a new one).
    static void ResetInstance();

    explicit CPackMan(std::u16string const& programFolder);
    // The entry's stored bytes; null when absent.
    std::unique_ptr<PackBytes> Find(std::u16string_view path);
    // Descrambled and decoded; length in characters, 0 when absent.
    int ReadText(std::u16string_view path, std::u16string& out);
    // "lua\reference.lua" as UTF-8 without its mark; 0 unless marked.
    int ReadScriptReference(std::string& out);
    std::u16string const& RegionFolder() const { return m_regionFolder; }
    size_t PackCount() const { return m_packs.size(); }

private:
    std::u16string m_regionFolder;
    std::map<unsigned, std::shared_ptr<CPack>> m_packs;
};

// Decodes descrambled text bytes: UTF-16LE after FF FE, UTF-8 after
// EF BB BF, otherwise the system code page.
std::u16string DecodePackText(PackBytes const& bytes);
// A file on disk (not a pack) that starts with the UTF-8 mark, without it;
// 0 otherwise.
int LoadUtf8TextFile(std::u16string const& path, std::string& out);

void CreatePackManager();
int ReadPackText(std::u16string_view path, std::u16string& out);
