// The front-end flow's engine-wide state: the services table, the online
// status block, the loop words and the list of registered script functions.
#include <string>

#include "engine/platform/shell/shell.h"
#include "engine/vectorui/flow/guiflow.h"

void GuiRegisterSettingsFunctions();
void GuiRegisterPauseFunctions();
void GuiRegisterCameraFunctions();
void GuiRegisterScenarioFunctions();
void GuiRegisterTeamFunctions();

GuiFlowServices& GuiGetFlowServices() {
  static GuiFlowServices services;
  return services;
}

bool GuiPauseOwnerHere() {
  const GuiFlowServices& s = GuiGetFlowServices();
  return s.localMachineIndex && s.pauseOwnerMachine && s.localMachineIndex() == s.pauseOwnerMachine();
}

GuiDazuriFlags& GuiDazuri() {
  static GuiDazuriFlags flags;
  return flags;
}

// The engine's own loop word: what the flow writes there ends or restarts
// the running match.
std::int32_t& GuiEngineLoopState() { return g_mainLoopState; }

std::int32_t& GuiTickAccumulator() {
  static std::int32_t rate = 0;
  const GuiFlowServices& s = GuiGetFlowServices();
  if (std::int32_t* engine = s.tickRate ? s.tickRate() : nullptr) return *engine;
  return rate;
}

std::string& GuiSavedHighlightsBuffer() {
  static std::string data;
  return data;
}

void GuiRegisterFlowFunctions() {
  GuiRegisterSettingsFunctions();
  GuiRegisterPauseFunctions();
  GuiRegisterCameraFunctions();
  GuiRegisterScenarioFunctions();
  GuiRegisterTeamFunctions();
}
