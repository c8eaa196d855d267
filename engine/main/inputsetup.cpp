// The input start-up steps.
#include "engine/main/inputsetup.h"

#include <memory>

#include "engine/main/inputfetcher.h"
#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/startup.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/input/vibration.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/print.h"
#include "engine/vectorui/flow/enginehelpers.h"

namespace {
// Chosen and built at every start; a pad plugged in later stays unlisted
// until the next one.
std::unique_ptr<OrbaInput::ControllerConfig> g_config, g_previousConfig;
std::unique_ptr<OrbaInput::PCDeviceManager> g_devices;

// The device kind of a slot for the engine's slot cursor; -1 (no kind) while
// no devices are listed.
std::int32_t SlotKind(int slot) {
  InputSystem::DevicePoller* poller = g_devices ? g_devices->GetPoller(slot) : nullptr;
  return poller ? poller->Info().kind : -1;
}

}  // namespace

// The devices the input system runs with (those MAIN_initInput bound to the
// marshaller): the same pads whatever step switches their table.
void MAIN_applyMappingTable(unsigned table) {
  if (InputSystem::DeviceManager* devices = OrbaInput::TheMarshaller().Devices())
    OrbaInput::ApplyControllerMappingTable(*devices, OrbaInput::ControllerConfig::Current(), table);
}

void MAIN_loadControllerConfig() {
  std::unique_ptr<OrbaInput::ControllerConfig> config = OrbaInput::ChooseControllerConfigFile();
  if (!config) PRINT_printf(PRINT_SYSTEM, "BE: no controller configuration; pads have no mappings\n");
  else PRINT_printf(PRINT_SYSTEM, "BE: controller configuration %s, %u sections\n", config->Path().c_str(), config->EntryCount());
  // The devices of an earlier start point into the earlier tables until
  // they are built again.
  g_previousConfig = std::move(g_config);
  g_config = std::move(config);
  OrbaInput::ControllerConfig::SetCurrent(g_config.get());
}

void MAIN_initInput() {
  auto devices = std::make_unique<OrbaInput::PCDeviceManager>(OrbaInput::ControllerConfig::Current());
  OrbaInput::PackageMarshaller& marshaller = OrbaInput::TheMarshaller();
  OrbaInput::DazuriInputFetcher& fetcher = OrbaInput::TheFetcher();
  g_devices = std::move(devices);
  DeviceSlotIterator& cursor = DEVICE_slotCursor();
  cursor = DeviceSlotIterator();
  cursor.slotKind = &SlotKind;
  OrbaInput::StartInputSystem(&fetcher, g_devices.get());
  g_previousConfig.reset();
  // Until a peer session opens the users it plays with, the local user's
  // own input drives the match.
  fetcher.OpenUser(SoccerNet::Session::Current().GetLocalIndex());
  InputSystem::InputMarshaller::Install(&marshaller);
  for (int slot = 0; slot < OrbaInput::kDeviceSlots; ++slot)
    PRINT_printf(PRINT_INPUT, "Input: slot %d \"%s\"\n", slot, g_devices->GetPoller(slot)->Info().name);
  // Pad vibration: the devices' effects, made once the devices are listed.
  VIBRATION_init();
}

InputSystem::DeviceManager* MAIN_deviceManager() { return g_devices.get(); }

void MAIN_shutdownFrontEndInput() {
  // The marshaller lets go of the devices before they are deleted; the
  // loop's input falls back to the stand-in until a start builds them again.
  InputSystem::InputMarshaller::Install(nullptr);
  OrbaInput::TheMarshaller().Bind(nullptr, nullptr);
  g_devices.reset();
  OrbaInput::ControllerConfig::SetCurrent(nullptr);
  g_config.reset();
  g_previousConfig.reset();
}

void MAIN_applyMenuMappingTable() { MAIN_applyMappingTable(0); }
void MAIN_applyMatchMappingTable() { MAIN_applyMappingTable(2); }

void MAIN_resetInputAssigner() { OrbaInput::InitControllerSlotTables(); }

void MAIN_initHighlightMode() {
  OrbaInput::AssignPadRecords();
  MOUSE_setstate(5, 0);
}

void MAIN_installInputSeams() {
  MAIN_setSeam("controller configuration", MAIN_loadControllerConfig);
  MAIN_setSeam("device manager and input fetcher", MAIN_initInput);
  MAIN_setSeam("controller mapping table", MAIN_applyMenuMappingTable);
  MAIN_setSeam("controller mapping table 2", MAIN_applyMatchMappingTable);
  MAIN_setSeam("input assigner reset", MAIN_resetInputAssigner);
  MAIN_setSeam("highlight mode", MAIN_initHighlightMode);
  MAIN_setSeam("front-end input shutdown", MAIN_shutdownFrontEndInput);
}
