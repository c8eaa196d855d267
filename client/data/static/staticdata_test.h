#pragma once
// Fixtures of the static data tests: tables held in memory, a chosen nation
// and feature map, and the log lines a test produced.
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ruletables_fixture.h"
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        GetLog().Init(CLog::kChannels);
        CLog::SetLineSink([this](int, std::string const& line) { lines.push_back(line); });
    }
    ~LogCapture() { CLog::SetLineSink(nullptr); }
    int Count(std::string const& text) const
    {
        int n = 0;
        for (auto const& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }
    // Lines that end with the text exactly (no line break after it).
    int CountEnding(std::string const& text) const
    {
        int n = 0;
        for (auto const& l : lines)
            n += l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
        return n;
    }
    void Clear() { lines.clear(); }
};

// A store over tables given as text (file name -> UTF-16 text).
struct TestWorld {
    std::map<std::u16string, std::u16string> tables;
    ZMap<eFeatures, int, eFeatures> features;
    int nation = 0;
    int loadThreads = 0; // the store's default
    // Entries whose reading throws ZException with the given code.
    std::map<std::u16string, std::uint32_t> throwing;
    // Texts copied in parts through the store's runner, as a pack source
    // reads a large entry.
    bool readInParts = false;
    // Each store feeds an offline result store of its own, whose cached
    // file lies in a folder that does not exist.
    std::vector<std::unique_ptr<COfflineGameResultMgr>> offlineResults;

    explicit TestWorld(int n = 0) : nation(n) { FillFeatureMap(features, n); }
    void Set(char16_t const* file, std::u16string text) { tables[std::u16string(u"db\\") + file] = std::move(text); }
    // The rule and text tables' small fixture.
    void SetRuleTables()
    {
        for (auto const& [file, text] : RuleTablesFixture())
            Set(file.c_str(), text);
    }
    std::unique_ptr<COBPermanentData> Make()
    {
        SPermanentDataSetup s;
        s.nation = nation;
        s.features = &features;
        s.loadThreads = loadThreads;
        offlineResults.push_back(std::make_unique<COfflineGameResultMgr>(nullptr, u"/nonexistent/ob2-test-state"));
        s.offlineResults = offlineResults.back().get();
        auto* t = &tables;
        auto* bad = &throwing;
        const bool parts = readInParts;
        s.source = [t, bad, parts](const ZXStringW& entry, ZXStringW& text, const ZPartRunner& run) {
            const std::u16string name(entry.c_str(), static_cast<size_t>(entry.GetLength()));
            if (auto b = bad->find(name); b != bad->end())
                throw ZException(b->second);
            auto it = t->find(name);
            if (it == t->end())
                return false;
            if (!parts || it->second.empty()) {
                text = ZXStringW(it->second.c_str(), static_cast<int>(it->second.size()));
                return true;
            }
            const std::u16string& from = it->second;
            char16_t* to = text.GetBuffer(static_cast<int>(from.size()), false);
            run(3, [&](int part) {
                const std::size_t a = from.size() * static_cast<std::size_t>(part) / 3;
                const std::size_t b = from.size() * static_cast<std::size_t>(part + 1) / 3;
                std::copy(from.begin() + static_cast<std::ptrdiff_t>(a), from.begin() + static_cast<std::ptrdiff_t>(b), to + a);
            });
            text.ReleaseBuffer(static_cast<int>(from.size()));
            return true;
        };
        return std::make_unique<COBPermanentData>(std::move(s));
    }
};

inline std::u16string W(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// Counts the loaders' warning boxes while alive (answered at once).
struct WarningBoxCount {
    int boxes = 0;
    WarningBoxCount()
    {
        SetMessageBoxResponder([this](std::u16string_view, std::u16string_view caption, UINT) {
            boxes += caption == u"ZOZarave Error";
            return IDOK;
        });
    }
    ~WarningBoxCount() { SetMessageBoxResponder(nullptr); }
};

// Everything LoadAll's steps fill, in map order, as text; and a digest of
// such a text (64-bit FNV-1a).
std::string DumpStore(const COBPermanentData& s);
std::uint64_t Fnv1a64(std::string_view text);
