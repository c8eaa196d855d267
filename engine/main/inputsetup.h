#pragma once
// The engine's input at start-up: the controller configuration chosen and
// loaded, the device manager over it, the online fetcher bound to the
// devices' marshaller, that marshaller installed as the one the game loop
// drives, and the steps that switch the pads between the menu and match
// tables and reset the controller assignment.

namespace InputSystem {
class DeviceManager;
}

// The start-up step "controller configuration".
void MAIN_loadControllerConfig();
// The start-up step "device manager and input fetcher".
void MAIN_initInput();
// The device manager built by it; null before.
InputSystem::DeviceManager* MAIN_deviceManager();
// The steps "controller mapping table" (the menus' table 0) and
// "controller mapping table 2" (the match's).
void MAIN_applyMenuMappingTable();
// Any table of the configuration (the pause and the highlight screens pick
// theirs: 0 the menus', 2 the match's).
void MAIN_applyMappingTable(unsigned table);
void MAIN_applyMatchMappingTable();
// The step "input assigner reset": every device back to no side, no pad
// record and button configuration 0.
void MAIN_resetInputAssigner();
// The loading step "highlight mode", as far as input goes: the pad records
// handed out to the devices that play a side, the mouse wheel at rest.
void MAIN_initHighlightMode();
// The shutdown step "front-end input shutdown": the device manager, the
// controller configuration and the marshaller's hold on them released.
void MAIN_shutdownFrontEndInput();
// Installs the steps above as start-up seams.
void MAIN_installInputSeams();
