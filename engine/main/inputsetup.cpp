// The input start-up step.
#include "engine/main/inputsetup.h"

#include <memory>

#include "engine/main/inputfetcher.h"
#include "engine/main/packagemarshaller.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/sys/print.h"

namespace {
// Built at every start; a pad plugged in later stays unlisted until the
// next one.
std::unique_ptr<OrbaInput::PCDeviceManager> g_devices;
}  // namespace

void MAIN_initInput() {
  auto devices = std::make_unique<OrbaInput::PCDeviceManager>(OrbaInput::ControllerConfig::Current());
  OrbaInput::PackageMarshaller& marshaller = OrbaInput::TheMarshaller();
  OrbaInput::DazuriInputFetcher& fetcher = OrbaInput::TheFetcher();
  marshaller.Bind(&fetcher, devices.get());
  g_devices = std::move(devices);
  // Until a peer session opens the users it plays with, the local user's
  // own input drives the match.
  fetcher.OpenUser(SoccerNet::Core::Current().GetLocalIndex());
  InputSystem::InputMarshaller::Install(&marshaller);
  for (int slot = 0; slot < OrbaInput::kDeviceSlots; ++slot)
    PRINT_printf(PRINT_INPUT, "Input: slot %d \"%s\"\n", slot, g_devices->GetPoller(slot)->Info().name);
}

InputSystem::DeviceManager* MAIN_deviceManager() { return g_devices.get(); }
