#pragma once
// Text files on disk read whole into a wide string, decoded as the packs'
// texts are (the UTF-16LE or UTF-8 mark, else the system code page), and
// the test whether a path names anything.
#include "client/core/framework/zxstring.h"

class ZISeekableStream;

// True when the path (wildcards allowed) matches at least one entry; false
// on any failure, an empty or malformed path included.
bool FileExists(const char16_t* path);

// The stream's whole content as text. The length must fit in 32 bits and
// its decoded form in the conversion's counts, else ZException 8
// (ERROR_NOT_ENOUGH_MEMORY) before anything is taken; a stream shorter
// than its length throws ZException 38. The text is emptied first, so it
// stays empty when either throws.
void ReadTextStream(ZXStringW& out, ZISeekableStream& stream);
// The same for a file, opened as ZFileStream::OpenRead opens it (its
// exceptions pass to the caller) and closed again in every case.
void ReadTextFile(ZXStringW& out, const char16_t* path);
