// The offline results' cache file on arbitrary bytes: read from a folder of
// the fuzzer's own, it leaves a consistent manager (or the static entries
// only) and its texts can be built.
#include "client/core/framework/zexception.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/utf.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

std::string Folder()
{
    static std::string const folder = [] {
        std::string f = TemporaryFolderUntilExit("ob2-ogrd-fuzz-");
        if (f.empty())
            __builtin_trap();
        return f;
    }();
    return folder;
}

// Players 1 to 3 and team 5 with players 1 and 2.
COBPermanentData& Store()
{
    static COBPermanentData* store = [] {
        SPermanentDataSetup setup;
        setup.nation = 0;
        setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
        setup.loadThreads = 1;
        auto* s = new COBPermanentData(std::move(setup));
        for (int id = 1; id <= 3; ++id)
            s->m_players.GetOrAdd(id);
        s->m_teams.GetOrAdd(5).squad.Add(1);
        s->m_teams.GetOrAdd(5).squad.Add(2);
        return s;
    }();
    return *store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    const std::string folder = Folder();
    std::ofstream(folder + "/ogrd.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    COfflineGameResultMgr mgr(&Store(), platform::Utf8ToUtf16(folder));
    mgr.AddStaticInfo(1, 3, 7, 1, u"a");
    mgr.AddStaticInfo(2, 2, 3000, 0, u"b");
    try {
        mgr.LoadLocalFile();
    } catch (const ZException&) {
        mgr.Clear();
    }
    for (std::int32_t player = 0; player <= 3; ++player) {
        mgr.GetTrainingBonus(player);
        mgr.GetRolloverText(player, 1);
        mgr.GetRolloverText(player, 2);
    }
    // What loaded is written and read back the same.
    if (mgr.GetChecksum() != 0) {
        FuzzReached();
        const ZXStringW text = mgr.GetDefinitionText();
        COfflineGameResultMgr again(&Store(), platform::Utf8ToUtf16(folder));
        again.AddStaticInfo(1, 3, 7, 1, u"a");
        again.AddStaticInfo(2, 2, 3000, 0, u"b");
        if (!again.InitDynamicInfo(text) || again.GetChecksum() != mgr.GetChecksum())
            __builtin_trap();
    }
    return 0;
}
