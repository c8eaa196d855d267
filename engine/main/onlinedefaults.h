#pragma once
// The deployment values among the online defaults: the peer-play servers
// and the two account names. Placeholders from the documentation address
// range; a deployment's settings file or command line replaces them.
inline constexpr const char* kCommHostAccount = "ob2host";
inline constexpr const char* kCommClientAccount = "ob2client";
inline constexpr const char* kCommLobbyServer = "192.0.2.50";
inline constexpr const char* kCommServerAlpha = "192.0.2.51";
inline constexpr const char* kCommServerBeta1 = "192.0.2.52";
inline constexpr const char* kCommServerBeta2 = "192.0.2.53";
inline constexpr const char* kCommServerProduction = "192.0.2.54";
