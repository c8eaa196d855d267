// The match's textures: the referee, the items' run-time fields and the
// heads-up image table built from the entitlement textures and the fixed
// images.
#include "engine/bridge/tarnsetup.h"

#include "engine/bridge/matchtextures.h"
#include "engine/bridge/setupservices.h"
#include "engine/platform/sys/print.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace GWC {

static_assert(offsetof(Tarn::CParMatch, refereeID) == 0x27490 && offsetof(Tarn::CParMatch, refereeName) == 0x27494);
static_assert(offsetof(Tarn::CParMatch, overlayImages) == 0x2A9C4 && offsetof(Tarn::CParMatch, useOverlayImages) == 0x2ADC4);
static_assert(offsetof(Tarn::SItem, text) == 0x598);

void ParvelTarnCallback::ApplyTextures(std::int32_t, std::int32_t)
{
    if (!m_record)
        return;
    Tarn::CParMatch& m = *m_record;
    MatchSetupState& st = TheMatchSetup();
    SetupServices& services = TheSetupServices();

    // 1. Referee.
    // The referee id is an unsigned word: a value with the top bit set is
    // not 0 or 1.
    const std::uint32_t referee = std::uint32_t(m.refereeID);
    st.description.referee = referee <= 1 ? -1005 - std::int32_t(referee) : -1006;
    st.description.refereeName.assign(m.refereeName, strnlen(m.refereeName, sizeof m.refereeName));

    // 2. The items' run-time fields.
    for (TeamObject& t : st.teams)
        for (Tarn::SItem& item : t.items) {
            item.counter = 0;
            std::memset(item.pad, 0, 5); // the word and the byte after the texture name
            if (item.state != 0) {
                const std::string texture(item.text, strnlen(item.text, sizeof item.text));
                if (!services.DataFileExists(texture.c_str()))
                    PRINT_printf(PRINT_GENERAL, "Item texture %s missing\n", texture.c_str());
            }
        }

    // 3. The entitlement textures.
    std::vector<char const*> list;
    for (std::int32_t i = 0; i < MatchTextures_Count(); ++i)
        list.push_back(MatchTextures_Name(i));
    HudImages_Build(0, std::int32_t(list.size()), list.data());

    // 4. The fixed images; the overlay paths are the client's and must name
    // data files.
    char const* exit = services.ConfigPath("fixed_textures", services.IsChinese() ? "exit_chi" : "exit");
    char const* help = m.hasPracticeScenario ? services.ConfigPath("fixed_textures", "newb") : nullptr;
    std::string fixed[6] = {exit ? exit : "", help ? help : ""};
    std::int32_t count = 2;
    if (m.useOverlayImages) {
        for (int i = 0; i < 4; ++i) {
            char const* path = m.overlayImages[i];
            if (IsConfinedDataPath(path, sizeof m.overlayImages[i]) && services.ShellFileExists(path))
                fixed[2 + i] = path;
        }
        count = 6;
    }
    char const* names[6];
    for (int i = 0; i < 6; ++i)
        names[i] = fixed[i].c_str();
    HudImages_Build(1, count, names);

    // 5.
    st.choreographyFlag = false;
}

} // namespace GWC
