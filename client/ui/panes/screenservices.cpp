// The services full screens reach, and the pane-class tests the subsystems
// install.
#include "client/ui/panes/screenservices.h"

#include <array>
#include <cstddef>

namespace {

IScreenServices* g_screenServices = nullptr;
std::array<PaneClassTest, static_cast<std::size_t>(EPaneClass::Count)> g_paneClassTests {};

} // namespace

void SetScreenServices(IScreenServices* services)
{
    g_screenServices = services;
}

IScreenServices& ScreenServices()
{
    static IScreenServices defaults;
    return g_screenServices ? *g_screenServices : defaults;
}

void SetPaneClassTest(EPaneClass kind, PaneClassTest test)
{
    g_paneClassTests[static_cast<std::size_t>(kind)] = test;
}

bool IsPaneOfClass(CPane const* pane, EPaneClass kind)
{
    PaneClassTest t = g_paneClassTests[static_cast<std::size_t>(kind)];
    return pane && t && t(pane);
}
