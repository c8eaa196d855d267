#pragma once
// The engine's input at start-up: the device manager over the controller
// configuration, the online fetcher bound to the devices' marshaller, and
// that marshaller installed as the one the game loop drives.

namespace InputSystem {
class DeviceManager;
}

// The start-up step "device manager and input fetcher".
void MAIN_initInput();
// The device manager built by it; null before.
InputSystem::DeviceManager* MAIN_deviceManager();
