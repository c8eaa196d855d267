#pragma once
// The checks of the safety-lock password recovery forms: the choice of the
// identity check, the phone number form (the server then texts a code) and
// the code form. Each returns the box to show, or sends the request and
// returns an empty text; invalid input never leaves the client.
#include "client/core/framework/zxstring.h"

class CPane;
class CSafetyLockClient;

// The identity-check methods in list order; only the phone check runs in
// the client.
enum : int { kRecoveryByPhone = 0, kRecoveryByResidentNumber = 1, kRecoveryByFax = 2 };
ZXStringW GetRecoveryMethodText(int method);
// OK of the choice: method -1 when nothing is selected. Empty with
// openPhoneForm set for the phone check, else the box to show.
ZXStringW CheckRecoveryChoice(int method, bool& openPhoneForm);

// The carriers in list order: the text shown and the code sent.
constexpr int kCarrierCount = 3;
ZXStringW GetCarrierText(int carrier);
ZXStringW GetCarrierCode(int carrier);
// OK of the phone number form: carrier -1 when none is selected; the three
// parts of the number as typed. Sends the carrier code and the number.
ZXStringW SubmitPhoneNumber(CSafetyLockClient& client, CPane* popup, int carrier, const ZXStringW& part1,
                            const ZXStringW& part2, const ZXStringW& part3);
// OK of the code form: six digits are sent.
ZXStringW SubmitAuthCode(CSafetyLockClient& client, CPane* popup, const ZXStringW& code);
// The phone form's text when message 180 reports the reset done (kind 13).
ZXStringW GetRecoveryDoneText();
