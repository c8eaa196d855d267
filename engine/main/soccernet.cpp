// The networking session's stand-in and the installed session.
#include "engine/main/soccernet.h"

namespace SoccerNet {

namespace {
Core g_standIn;
Core* g_current = &g_standIn;
}  // namespace

Core& Core::Current() { return *g_current; }
void Core::Install(Core* core) { g_current = core ? core : &g_standIn; }
bool Core::Installed() { return g_current != &g_standIn; }

}  // namespace SoccerNet
