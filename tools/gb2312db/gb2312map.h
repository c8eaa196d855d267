#pragma once
// The GB2312 code-page map as the font configuration reads it: one record
// per character of the GB2312 rows, the character and its two-byte code in
// hexadecimal ("4E00|D2BB~"), from the system's GB2312 conversion.
#include <string>

std::string MakeGB2312MapText(int* count);
