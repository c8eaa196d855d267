/*
 * Keeps three independent values in file-local globals and hands them back through setter and
 * getter pairs. Values are stored as given, without clamping, and read false or 0 until set.
 */
#include "engine/render/device/devicesettings.h"

namespace GWLAB {

namespace {
bool g_softwareVertexProcessing = false;
int g_simultaneousRenderTargets = 0;
int g_maxAnisotropy = 0;
}  // namespace

void SetSoftwareVertexProcessingSetting(bool on)
{
    g_softwareVertexProcessing = on;
}

bool SoftwareVertexProcessingSetting()
{
    return g_softwareVertexProcessing;
}

void SetSimultaneousRenderTargets(int count)
{
    g_simultaneousRenderTargets = count;
}

int SimultaneousRenderTargets()
{
    return g_simultaneousRenderTargets;
}

void SetMaxAnisotropy(int value)
{
    g_maxAnisotropy = value;
}

int MaxAnisotropy()
{
    return g_maxAnisotropy;
}

}  // namespace GWLAB
