#pragma once
// The serial comm transport: checked frames on a serial line ("G", "S",
// length, inverted length, sequence, acknowledgement, payload, checksum,
// CR LF) with a connect handshake, cumulative acknowledgements, go-back
// resending, keep-alives and a 45 s time-out, driven by a thread of its
// own. And the modem transport, which places or answers a data call on a
// Hayes-compatible modem and then runs the serial transport on the call's
// line.
//
// Ports are named "COM1" to "COM4" (or whatever the configured list holds)
// and map to tty devices through a setting; only listed devices are ever
// opened. A modem's line is handed over as "TAPI<descriptor>:", accepted
// only for descriptors the modem transport registered.
#include <cstdint>

#include "engine/bridge/netlib/commtransport.h"

constexpr std::uint32_t kSerialConnectRequest = 1, kSerialConnectAccepted = 2, kSerialDisconnect = 3,
                        kSerialResendRequest = 4, kSerialFirstData = 101;
constexpr int kSerialHeader = 12, kSerialTrailer = 4, kSerialMaxPayload = 255, kSerialBuffer = 2048,
              kSerialWindow = 2048, kSerialSlotHeader = 16, kSerialPortText = 31;
constexpr std::uint32_t kSerialKeepAliveMs = 1000, kSerialConnectRetryMs = 1000, kSerialSilenceMs = 45000;

// Link states.
enum CommSerialState {
  kSerIdle = 1,
  kSerConnecting = 2,
  kSerListening = 3,
  kSerConnected = 4,
  kSerPortOpen = 5,
  kSerClosing = 6,
  kSerDisconnected = 7,
  kSerStop = 8,
  kSerDestroy = 9
};

CommTransport* CommSerialConstruct(int width, int inputPackets, int outputPackets);
CommTransport* CommModemConstruct(int width, int inputPackets, int outputPackets);

// "COM1=/dev/ttyS0;COM2=/dev/ttyUSB0": the port names and their devices
// (at most 8; names at most 15 characters). Modems likewise: "name=device".
void CommSerialSetPorts(const char* list);
void CommModemSetDevices(const char* list);
// One "name=device" item of those lists.
struct CommDeviceEntry {
  char name[64];
  char device[192];
};
// The well-formed items of a list (at most max; names at most nameLimit
// characters, devices at most 191); the count.
int CommParseDeviceList(const char* list, int nameLimit, CommDeviceEntry* out, int max);
// The time an AT exchange may take before the modem counts as failed.
void CommModemSetAnswerTimeout(std::uint32_t ms);
// The quiet time around the "+++" escape before a hang-up (1100 ms).
void CommModemSetGuardTime(std::uint32_t ms);

// The frame for a payload into out (at least length + 16 bytes); its size.
int CommSerialFrame(std::uint8_t* out, std::uint32_t sequence, std::uint32_t ack, const void* payload, int length);
std::uint16_t CommSerialChecksum(const std::uint8_t* bytes, int count);
// The first good frame in a receive buffer whose payload fits maxPayload:
// its offset (payload at offset + 12, length in byte offset + 2), or -1.
// *consumed: the bytes before the next possible frame start (through the
// frame when one was found); a frame still arriving is not consumed.
int CommSerialFindFrame(const std::uint8_t* buffer, int fill, int maxPayload, int* consumed);

// What tests and the modem transport read of a serial transport.
struct CommSerialView {
  int state;
  std::uint32_t linkId, expected, nextSend;
  int inputQueued, outputQueued;
  int fd;
};
bool CommSerialInspect(CommTransport* t, CommSerialView* view);
// The modem transport's hand-over of a call's line: "TAPI<fd>:" opens
// only registered descriptors, and never closes them.
void CommSerialAllowLine(int fd, bool allow);
