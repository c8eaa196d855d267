#pragma once
// Shared by the log-in screens' tests: a connection that records what the
// screen sends (the options' own message 118 left out).
#include "client/core/app/sentrecorder_test_support.h"

#include <cstdint>
#include <vector>

// The options sent back (118) when the file's differ from the server's
// are the options' own business.
class CRecordingConnection : public CSentRecorder {
protected:
    bool Ignores(WORD id) const override { return id == 118; }
};
