#pragma once
// The server's transfer of the string table (message 159).
class CClientSocket;

// Message 159 goes to the string table outside the Korean edition; in both
// it is then offered to the panes.
void RegisterStringTableHandler(CClientSocket& socket);
