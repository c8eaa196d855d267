#include "peerwire/comm/protocol.h"

#include <cstring>

void SSWriteHeader(std::uint8_t* out, const SSPacketHeader& h) {
  out[0] = h.command;
  SSPutU16(out + 1, h.length);
  SSPutU32(out + 3, h.channelId);
  out[7] = h.sender;
}

bool SSReadHeader(const std::uint8_t* data, std::size_t len, SSPacketHeader& out) {
  if (data == nullptr || len < kSSHeaderSize) return false;
  out.command = data[0];
  out.length = SSGetU16(data + 1);
  out.channelId = SSGetU32(data + 3);
  out.sender = data[7];
  return true;
}

int SSPayloadSize(std::uint8_t command) {
  switch (command) {
    case SSPROTO_CMD_CONNECT_REQUEST:
    case SSPROTO_CMD_CONNECT_RESPONSE: return static_cast<int>(kSSConnectSize);
    case SSPROTO_CMD_KEEP_CONNECTION:
    case SSPROTO_CMD_KEEP_ALIVE:
    case SSPROTO_CMD_FINISH_LOADING_REQUEST:
    case SSPROTO_CMD_FINISH_LOADING_RESPONSE: return 0;
    case SSPROTO_CMD_NETWORKINFO_REQUEST:
    case SSPROTO_CMD_NETWORKINFO_RESPONSE: return static_cast<int>(kSSProbeSize);
    case SSPROTO_CMD_SYNCDATA: return static_cast<int>(kSSSyncDataFixed);
    case SSPROTO_CMD_MISSINGSYNCDATA_REQUEST: return static_cast<int>(kSSMissingRequestSize);
    case SSPROTO_CMD_CHATTING: return static_cast<int>(kSSChatSize);
    case SSPROTO_CMD_SYNCINFO: return static_cast<int>(kSSSyncInfoSize);
    case SSPROTO_CMD_EXIT:
    case SSPROTO_CMD_ADDUSER: return static_cast<int>(kSSNameSize);
    case SSPROTO_CMD_DESYNC: return static_cast<int>(kSSDesyncSize);
    case SSPROTO_CMD_STATS_QUERY: return 0;  // read as far as it arrived
    default:
      if (command >= SSPROTO_CMD_HP_REGISTER && command <= SSPROTO_CMD_HP_SUB_SIGNON)
        return static_cast<int>(kSSUserInfoSize);
      return -1;
  }
}

const char* SSCommandName(std::uint8_t command) {
  static const char* const names[] = {
      "SSPROTO_CMD_CONNECT_REQUEST",        "SSPROTO_CMD_CONNECT_RESPONSE",
      "SSPROTO_CMD_KEEP_CONNECTION",        "SSPROTO_CMD_KEEP_ALIVE",
      "SSPROTO_CMD_NETWORKINFO_REQUEST",    "SSPROTO_CMD_NETWORKINFO_RESPONSE",
      "SSPROTO_CMD_FINISH_LOADING_REQUEST", "SSPROTO_CMD_FINISH_LOADING_RESPONSE",
      "SSPROTO_CMD_SYNCDATA",               "SSPROTO_CMD_MISSINGSYNCDATA_REQUEST",
      "SSPROTO_CMD_CHATTING",               "SSPROTO_CMD_SYNCINFO",
      "SSPROTO_CMD_EXIT",                   "SSPROTO_CMD_ADDUSER",
      "SSPROTO_CMD_DESYNC"};
  return command <= SSPROTO_CMD_DESYNC ? names[command] : "Unknown Command";
}

void SSPutText(std::uint8_t* field, std::size_t fieldSize, const char* text, bool terminated) {
  std::memset(field, 0, fieldSize);
  if (text == nullptr || fieldSize == 0) return;
  std::size_t limit = terminated ? fieldSize - 1 : fieldSize;
  std::size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  std::memcpy(field, text, n);
}

void SSGetText(char* out, const std::uint8_t* field, std::size_t fieldSize) {
  std::size_t n = 0;
  while (n < fieldSize && field[n] != 0) ++n;
  std::memcpy(out, field, n);
  out[n] = '\0';
}

std::size_t SSEncodeConnect(std::uint8_t* out, std::uint8_t toIndex, const char* fromName, const char* toName) {
  out[0] = toIndex;
  SSPutText(out + 1, 33, fromName);
  SSPutText(out + 34, 33, toName);
  return kSSConnectSize;
}

std::size_t SSEncodeProbe(std::uint8_t* out, const SSProbeRecord& r) {
  out[0] = r.target;
  SSPutU32(out + 1, r.sequence);
  SSPutU32(out + 5, r.sendTime);
  return kSSProbeSize;
}

std::size_t SSEncodeSyncData(std::uint8_t* out, std::uint8_t n, std::uint32_t firstId,
                             const std::uint8_t* blocks, std::size_t blockSize) {
  out[0] = n;
  SSPutU32(out + 1, firstId);
  std::size_t bytes = static_cast<std::size_t>(n) * blockSize;
  if (bytes != 0 && blocks != nullptr) std::memcpy(out + 5, blocks, bytes);
  return kSSSyncDataFixed + bytes;
}

std::size_t SSEncodeMissingRequest(std::uint8_t* out, const SSMissingRequest& r) {
  out[0] = r.askedIndex;
  SSPutU32(out + 1, r.firstId);
  SSPutU16(out + 5, r.count);
  return kSSMissingRequestSize;
}

std::size_t SSEncodeChat(std::uint8_t* out, std::uint8_t flag, std::uint32_t value, const char* name, const char* text) {
  out[0] = flag;
  SSPutU32(out + 1, value);
  SSPutText(out + 5, 33, name);
  SSPutText(out + 38, 129, text);
  return kSSChatSize;
}

std::size_t SSEncodeSyncInfo(std::uint8_t* out, std::uint32_t first, std::uint32_t second) {
  SSPutU32(out, first);
  SSPutU32(out + 4, second);
  return kSSSyncInfoSize;
}

std::size_t SSEncodeName(std::uint8_t* out, const char* name) {
  SSPutText(out, kSSNameSize, name);
  return kSSNameSize;
}

std::size_t SSEncodeDesync(std::uint8_t* out) {
  SSPutU32(out, 10);
  return kSSDesyncSize;
}

std::size_t SSEncodeUserInfo(std::uint8_t* out, const SSUserInfo& u) {
  SSPutText(out, 32, u.name, false);
  SSPutU32(out + 32, u.address);
  SSPutU16(out + 36, u.port1);
  SSPutU16(out + 38, u.port2);
  return kSSUserInfoSize;
}

std::size_t SSEncodeStatsQuery(std::uint8_t* out, const char* text) {
  SSPutText(out, kSSStatsQuerySize, text, false);
  return kSSStatsQuerySize;
}

bool SSParseConnect(const std::uint8_t* p, std::size_t len, SSConnectRecord& out) {
  if (p == nullptr || len < kSSConnectSize) return false;
  out.toIndex = p[0];
  SSGetText(out.fromName, p + 1, 33);
  SSGetText(out.toName, p + 34, 33);
  return true;
}

bool SSParseProbe(const std::uint8_t* p, std::size_t len, SSProbeRecord& out) {
  if (p == nullptr || len < kSSProbeSize) return false;
  out.target = p[0];
  out.sequence = SSGetU32(p + 1);
  out.sendTime = SSGetU32(p + 5);
  return true;
}

bool SSParseSyncData(const std::uint8_t* p, std::size_t len, std::size_t blockSize, SSSyncDataView& out) {
  if (p == nullptr || len < kSSSyncDataFixed) return false;
  std::size_t bytes = static_cast<std::size_t>(p[0]) * blockSize;
  if (bytes > kSSMaxSyncBlockBytes || bytes > len - kSSSyncDataFixed) return false;
  out.count = p[0];
  out.firstId = SSGetU32(p + 1);
  out.blocks = p + kSSSyncDataFixed;
  return true;
}

bool SSParseMissingRequest(const std::uint8_t* p, std::size_t len, SSMissingRequest& out) {
  if (p == nullptr || len < kSSMissingRequestSize) return false;
  out.askedIndex = p[0];
  out.firstId = SSGetU32(p + 1);
  out.count = SSGetU16(p + 5);
  return true;
}

bool SSParseChat(const std::uint8_t* p, std::size_t len, SSChatRecord& out) {
  if (p == nullptr || len < kSSChatSize) return false;
  out.flag = p[0];
  out.value = SSGetU32(p + 1);
  // The wire fields hold 32 and 128 characters and their NUL; a sender that
  // filled them wholly is cut there.
  SSGetText(out.name, p + 5, 32);
  SSGetText(out.text, p + 38, 128);
  return true;
}

bool SSParseSyncInfo(const std::uint8_t* p, std::size_t len, SSSyncInfoRecord& out) {
  if (p == nullptr || len < kSSSyncInfoSize) return false;
  out.first = SSGetU32(p);
  out.second = SSGetU32(p + 4);
  return true;
}

bool SSParseName(const std::uint8_t* p, std::size_t len, char (&out)[34]) {
  if (p == nullptr || len < kSSNameSize) return false;
  SSGetText(out, p, 32);
  return true;
}

bool SSParseUserInfo(const std::uint8_t* p, std::size_t len, SSUserInfo& out) {
  if (p == nullptr || len < kSSUserInfoSize) return false;
  SSGetText(out.name, p, 32);
  out.address = SSGetU32(p + 32);
  out.port1 = SSGetU16(p + 36);
  out.port2 = SSGetU16(p + 38);
  return true;
}

std::size_t SSParseStatsQuery(const std::uint8_t* p, std::size_t len, std::uint16_t headerLength, char (&out)[1025]) {
  std::memset(out, 0, sizeof out);
  if (p == nullptr) return 0;
  std::size_t n = headerLength;
  if (n > len) n = len;
  if (n > kSSStatsQuerySize) n = kSSStatsQuerySize;
  SSGetText(out, p, n);
  return n;
}

bool SSCheckPacket(const std::uint8_t* data, std::size_t len, SSPacketHeader& header) {
  if (!SSReadHeader(data, len, header)) return false;
  int need = SSPayloadSize(header.command);
  if (need < 0) return true;
  return len - kSSHeaderSize >= static_cast<std::size_t>(need);
}
