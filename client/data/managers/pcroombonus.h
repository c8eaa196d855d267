#pragma once
// The PC-room messages: the bonus table's entries of the server-entry reply,
// the PC-room record (message 179 and the server-entry reply) and the
// booster's bonus percentages.
#include "client/core/app/pcroom.h"
#include "client/core/framework/zmap.h"
#include "client/data/static/features.h"

class CClientSocket;
class CInPacket;

// u8 into byte 1, u8 into byte 0, u8 into bytes 2 to 5, then the two times.
void ReadPCRoomInfo(CInPacket& in, BYTE* record); // kPCRoomRecordBytes bytes

// With feature switch 15 on: 20 for kinds 0 and 1, 50 for kind 2; else 0.
int GetBoosterBonusPercent(int kind, const ZMap<eFeatures, int, eFeatures>* features = nullptr);

// Message 179 into the application's record.
void RegisterPCRoomHandler(CClientSocket& socket);
