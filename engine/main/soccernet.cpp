// The networking session's stand-in and the installed session.
#include "engine/main/soccernet.h"

namespace SoccerNet {

namespace {
Session g_standIn;
Session* g_current = &g_standIn;
}  // namespace

Session& Session::Current() { return *g_current; }
void Session::Install(Session* core) { g_current = core ? core : &g_standIn; }
bool Session::Installed() { return g_current != &g_standIn; }

}  // namespace SoccerNet
