#pragma once
// The notice shown wherever the client cannot reach a game server: a failed
// connect or hello, a failed channel move, the log-in's time-outs. Kept
// apart so that screens take it without the connection's headers.
inline constexpr char16_t kCannotConnectText[] = u"서버에 접속할 수 없습니다.";
