#pragma once
// The peer wire format: an 8-byte header {u8 command, u16 payload length,
// u32 channel id, u8 sender index} and a payload whose layout the command
// fixes. Everything is little-endian and packed; the helpers below write and
// read byte by byte so that no struct layout or host order leaks onto the
// wire. Every reader takes the number of bytes that really arrived and
// refuses a payload shorter than its command's record.
#include <cstddef>
#include <cstdint>

enum SSProtoCommand : std::uint8_t {
  SSPROTO_CMD_CONNECT_REQUEST = 0,
  SSPROTO_CMD_CONNECT_RESPONSE = 1,
  SSPROTO_CMD_KEEP_CONNECTION = 2,
  SSPROTO_CMD_KEEP_ALIVE = 3,
  SSPROTO_CMD_NETWORKINFO_REQUEST = 4,
  SSPROTO_CMD_NETWORKINFO_RESPONSE = 5,
  SSPROTO_CMD_FINISH_LOADING_REQUEST = 6,
  SSPROTO_CMD_FINISH_LOADING_RESPONSE = 7,
  SSPROTO_CMD_SYNCDATA = 8,
  SSPROTO_CMD_MISSINGSYNCDATA_REQUEST = 9,
  SSPROTO_CMD_CHATTING = 10,
  SSPROTO_CMD_SYNCINFO = 11,
  SSPROTO_CMD_EXIT = 12,
  SSPROTO_CMD_ADDUSER = 13,
  SSPROTO_CMD_DESYNC = 14,
  SSPROTO_CMD_HP_REGISTER = 15,
  SSPROTO_CMD_HP_REGISTER_ACK = 16,
  SSPROTO_CMD_HP_MAIN_PROBE = 17,
  SSPROTO_CMD_HP_MAIN_PROBE_ACK = 18,
  SSPROTO_CMD_HP_SUB_PROBE = 19,
  SSPROTO_CMD_HP_SUB_REPORT = 20,
  SSPROTO_CMD_HP_ADDRESS_REPORT = 21,
  SSPROTO_CMD_HP_PEER_REQUEST = 22,
  SSPROTO_CMD_HP_PEER_ADDRESS = 23,
  SSPROTO_CMD_HP_SUB_SIGNON = 24,
  SSPROTO_CMD_STATS_QUERY = 25,
};

constexpr std::size_t kSSHeaderSize = 8;
constexpr std::size_t kSSConnectSize = 67;
constexpr std::size_t kSSProbeSize = 9;
constexpr std::size_t kSSSyncDataFixed = 5;          // n and the first sync id
constexpr std::size_t kSSMaxSyncBlockBytes = 2035;   // n*S of a reply never exceeds this
constexpr std::size_t kSSMissingRequestSize = 7;
constexpr std::size_t kSSChatSize = 167;
constexpr std::size_t kSSSyncInfoSize = 8;
constexpr std::size_t kSSNameSize = 33;              // EXIT and ADDUSER
constexpr std::size_t kSSDesyncSize = 4;
constexpr std::size_t kSSUserInfoSize = 40;
constexpr std::size_t kSSStatsQuerySize = 1024;
constexpr std::size_t kSSTcpMessageSize = kSSHeaderSize + kSSUserInfoSize;  // 48
// The largest packet of the protocol: a sync-data packet with 2035 bytes of
// blocks. Receive buffers hold at least this much.
constexpr std::size_t kSSLargestPacket = kSSHeaderSize + kSSSyncDataFixed + kSSMaxSyncBlockBytes;

// Little-endian field access at a byte offset.
// A fixed-width text copy: at most n characters of src, the rest of the n
// zero (so dst ends with a NUL only where src was shorter than n).
inline void SSCopyFixed(char* dst, const char* src, std::size_t n) {
  std::size_t k = 0;
  for (; k < n && src[k] != 0; ++k) dst[k] = src[k];
  for (; k < n; ++k) dst[k] = 0;
}

inline void SSPutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void SSPutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t SSGetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t SSGetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct SSPacketHeader {
  std::uint8_t command = 0;
  std::uint16_t length = 0;  // payload bytes, header not counted
  std::uint32_t channelId = 0;
  std::uint8_t sender = 0;
};

void SSWriteHeader(std::uint8_t* out, const SSPacketHeader& h);
// False when fewer than 8 bytes arrived.
bool SSReadHeader(const std::uint8_t* data, std::size_t len, SSPacketHeader& out);

// Fixed payload size of a command; for sync data the fixed part (5) only.
// -1 for a number the protocol does not know.
int SSPayloadSize(std::uint8_t command);

// The command's log name; numbers outside 0..14 are "Unknown Command".
const char* SSCommandName(std::uint8_t command);

// Copies a NUL-padded text field: at most field-1 characters and a NUL when
// terminated, otherwise up to the whole field (terminated = false lets a
// 32-byte name fill its field). The rest of the field is zero.
void SSPutText(std::uint8_t* field, std::size_t fieldSize, const char* text, bool terminated = true);
// Reads a text field that may lack its terminator: the result is cut at the
// field and always terminated (out must hold fieldSize + 1 bytes).
void SSGetText(char* out, const std::uint8_t* field, std::size_t fieldSize);

// Payload records. Names read from the wire are always NUL-terminated here.
struct SSConnectRecord {        // commands 0 and 1
  std::uint8_t toIndex = 0;
  char fromName[34] = {};
  char toName[34] = {};
};
struct SSProbeRecord {          // commands 4 and 5
  std::uint8_t target = 0;
  std::uint32_t sequence = 0;
  std::uint32_t sendTime = 0;
};
struct SSSyncDataView {         // command 8: n blocks of S bytes from firstId
  std::uint8_t count = 0;
  std::uint32_t firstId = 0;
  const std::uint8_t* blocks = nullptr;
};
struct SSMissingRequest {       // command 9
  std::uint8_t askedIndex = 0;
  std::uint32_t firstId = 0;
  std::uint16_t count = 0;
};
struct SSChatRecord {           // command 10
  std::uint8_t flag = 0;
  std::uint32_t value = 0;
  char name[34] = {};
  char text[130] = {};
};
struct SSSyncInfoRecord {       // command 11
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};
struct SSUserInfo {             // body of commands 15..24
  char name[33] = {};           // 32 characters may fill the wire field
  std::uint32_t address = 0;    // first octet most significant
  std::uint16_t port1 = 0;
  std::uint16_t port2 = 0;
};

// Encoders write exactly the command's payload size and return it.
std::size_t SSEncodeConnect(std::uint8_t* out, std::uint8_t toIndex, const char* fromName, const char* toName);
std::size_t SSEncodeProbe(std::uint8_t* out, const SSProbeRecord& r);
// Writes n, the first id and n*blockSize bytes of blocks; returns 5 + n*S.
std::size_t SSEncodeSyncData(std::uint8_t* out, std::uint8_t n, std::uint32_t firstId,
                             const std::uint8_t* blocks, std::size_t blockSize);
std::size_t SSEncodeMissingRequest(std::uint8_t* out, const SSMissingRequest& r);
std::size_t SSEncodeChat(std::uint8_t* out, std::uint8_t flag, std::uint32_t value, const char* name, const char* text);
std::size_t SSEncodeSyncInfo(std::uint8_t* out, std::uint32_t first, std::uint32_t second);
std::size_t SSEncodeName(std::uint8_t* out, const char* name);   // EXIT, ADDUSER
std::size_t SSEncodeDesync(std::uint8_t* out);
std::size_t SSEncodeUserInfo(std::uint8_t* out, const SSUserInfo& u);
std::size_t SSEncodeStatsQuery(std::uint8_t* out, const char* text);

// Parsers take the payload (after the header) and the bytes that arrived
// after the header; they fail on a payload shorter than the record.
bool SSParseConnect(const std::uint8_t* p, std::size_t len, SSConnectRecord& out);
bool SSParseProbe(const std::uint8_t* p, std::size_t len, SSProbeRecord& out);
// Fails when 5 + n*blockSize exceeds len, or the blocks exceed 2035 bytes.
bool SSParseSyncData(const std::uint8_t* p, std::size_t len, std::size_t blockSize, SSSyncDataView& out);
bool SSParseMissingRequest(const std::uint8_t* p, std::size_t len, SSMissingRequest& out);
bool SSParseChat(const std::uint8_t* p, std::size_t len, SSChatRecord& out);
bool SSParseSyncInfo(const std::uint8_t* p, std::size_t len, SSSyncInfoRecord& out);
bool SSParseName(const std::uint8_t* p, std::size_t len, char (&out)[34]);
bool SSParseUserInfo(const std::uint8_t* p, std::size_t len, SSUserInfo& out);
// Copies the query text: no more than the header's length, the bytes that
// arrived and 1024; out holds 1025 bytes and is always terminated. Never fails.
std::size_t SSParseStatsQuery(const std::uint8_t* p, std::size_t len, std::uint16_t headerLength, char (&out)[1025]);

// A whole packet: header and a payload long enough for its command. For
// sync data only the fixed part is checked here (the block size is the
// receiver's). Unknown commands pass with their header alone.
bool SSCheckPacket(const std::uint8_t* data, std::size_t len, SSPacketHeader& header);
