#pragma once
// Serial lines: a tty device opened raw and non-blocking, its line
// settings, and bounded waits for bytes. The serial and modem transports
// use these in place of the Windows COM port calls; the descriptor plays
// the port handle.

// -1 when the device cannot be opened (missing, busy or not a tty). The
// line is taken for exclusive use, as a COM port is.
int SerialOpen(const char* device);
void SerialClose(int fd);
// True when the device could be opened right now (it is opened and closed).
bool SerialCanOpen(const char* device);

// 8 data bits, 1 stop bit, no parity, raw (no echo, no line editing, no
// character translation, no software flow control), the receiver on and
// modem control lines ignored. baud 0 keeps the line's rate; one the
// system has no constant for is refused (false). rtscts switches hardware
// flow control.
bool SerialConfigure(int fd, int baud, bool rtscts);
// Keeps the line's settings but makes it raw (a modem's line).
bool SerialMakeRaw(int fd);
// The line's rate and hardware flow control, as set.
bool SerialQuery(int fd, int* baud, bool* rtscts);
// Drops what waits in both directions.
void SerialPurge(int fd);

// Waits up to ms for bytes to read (or room to write when `write`):
// 1 ready, 0 time-out, -1 the line hung up or failed.
int SerialWait(int fd, int ms, bool write);
// Bytes read (0 none waiting), or -1 when the line hung up or failed.
int SerialRead(int fd, void* buffer, int size);
// Bytes written (0 when the line takes none now), or -1.
int SerialWrite(int fd, const void* data, int size);

// For tests: a pseudo-terminal pair, its far end (master) opened for the
// test and the near end's device path (at most `size` bytes). false when
// the system gives none.
bool SerialOpenPtyPair(int* master, char* path, int size);
