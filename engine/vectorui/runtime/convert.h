#pragma once
// The four conversions of script values (text, integer, number, truth), the
// numeric-text test, the script version they consult, isNaN and Boolean.
#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/kelapi.h"

class KelValue;

// The process-wide script version: 0 until the first movie sets it (then
// read as 6); kept across runtime restarts. Only 7 changes a conversion.
KEL_API int& KelScriptVersion();
inline bool KelVersion7() { return KelScriptVersion() == 7; }

// Replaces out with the value's text.
KEL_API void ToString(KelValue* v, GWStringC& out);
KEL_API int ToInteger(KelValue* v);
// Integers come back exact (not yet rounded to single precision); string
// texts are read and rounded to single precision.
KEL_API double ToFloat(KelValue* v);
KEL_API bool ToBoolean(KelValue* v);
KEL_API bool _isNaN(KelValue* v);
// The global function Boolean (argument on top of the value stack).
KEL_API KelValue* KelBooleanFunction(KelValue* thisValue, int argc);
// The text with its terminating zero into buffer; a text that does not fit
// is cut at size - 1 bytes.
KEL_API void KelToStringBuffer(KelValue* v, char* buffer, int size);

// Whether the n bytes of s read as a number.
KEL_API bool KelIsNumericText(const char* s, int n);

// The C library readings the conversions name, in the C locale whatever the
// process locale: atoi (glibc's: a 64-bit reading cut to 32 bits), strtol in
// base 16 of a "0x" text (saturating at the 32-bit range) and atof limited
// to decimal forms (no hexadecimal, "inf" or "nan").
int KelAtoi(const char* s);
int KelHexToInt(const char* s);
double KelAtof(const char* s);
// Float to 32-bit integer: truncation; NaN and out of range give INT_MIN.
int KelFloatToInt(double x);
// "%f" and "%d" texts as the C locale prints them.
void KelFormatFloat(float x, GWStringC& out);
