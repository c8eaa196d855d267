#include "client/bridge/bridgesettings.h"

SBridgeSettings& BridgeSettings()
{
    static SBridgeSettings settings;
    return settings;
}
