// The quick-result table is read at the back end's start, from the file the
// engine's configuration names under "SIM_TABLE_PATH".
#include "engine/main/startup.h"
#include "engine/platform/xml/config.h"
#include "engine/sim/match/manage/quickresult.h"

namespace {

void LoadQuickResultTable() {
  const char* path = GWLAB::Config::Instance().GetGlobal()->Find("SIM_TABLE_PATH");
  OrbaSimEngine::LoadTable(path);
}

struct QuickTableRegistration {
  QuickTableRegistration() { MAIN_setSeam("quick-result table", &LoadQuickResultTable); }
} g_quickTableRegistration;

}  // namespace
