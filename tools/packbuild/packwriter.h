#pragma once
// Writes pack files as the client reads them: entries grouped into the pack
// their path selects, names (version 1) and contents scrambled.
#include <cstdint>
#include <string>
#include <vector>

struct PackSource {
    std::u16string path; // entry path, backslashes between folders
    std::string data;    // contents as they are to be read (unscrambled)
};

// One pack file's bytes holding the given entries, in their order.
std::string BuildPackFile(std::vector<PackSource> const& entries, int version);

// How the client reads an entry's text, and so how it is stored.
enum class PackTextForm {
    Bytes,       // not text: stored as it stands
    Marked,      // the pack's text reader: UTF-16LE after its mark, UTF-8
                 // after its mark, else the nation's code page
    Utf8Mark,    // a reader that takes only UTF-8 after the mark
};

// The form the reader of the entry at this path (lower case, backslashes)
// takes.
PackTextForm PackTextFormOf(std::u16string const& entryPath);

// A text source (UTF-8, a leading mark optional; or UTF-16LE after its
// mark) in the form its reader takes: a UTF-16LE source is kept, ASCII
// text stands as it is where the reader takes the code page (it reads the
// same in every one), any other UTF-8 text gets the UTF-8 mark. False
// with a message for a source that is not well-formed UTF-8 or UTF-16LE,
// or whose form the reader does not take.
bool StoreTextEntry(std::string const& source, PackTextForm form, std::string& out, std::string& error);

// Every regular file below sourceFolder becomes an entry (its relative path
// in lower case with backslashes), text entries stored as StoreTextEntry
// makes them; writes OBD?????.pak files into
// outFolder. Returns the number of packs written, -1 on an error (message
// in error).
// Tests of the client's readers that need an entry's bytes exactly as
// they wrote them (a text without its mark, in a code page) pass
// kPackTextsAsGiven.
enum class PackTextStorage { kAsTheirReadersTake, kPackTextsAsGiven };
int BuildPacksFromFolder(std::string const& sourceFolder, std::string const& outFolder, int version,
                         std::string& error, PackTextStorage texts = PackTextStorage::kAsTheirReadersTake);
// The same over several folders, as one tree; a name two of them hold is
// refused.
int BuildPacksFromFolders(std::vector<std::string> const& sourceFolders, std::string const& outFolder, int version,
                          std::string& error, PackTextStorage texts = PackTextStorage::kAsTheirReadersTake);

// A language pack's bytes from its UTF-8 source text (a byte-order mark is
// dropped): UTF-16LE, scrambled with the language-file seed.
std::string BuildLanguagePack(std::string const& utf8);

// Every <table>.txt of sourceFolder (not below it) becomes <table>.pak in
// outFolder. Returns the number of packs written, -1 on an error.
int BuildLanguagePacksFromFolder(std::string const& sourceFolder, std::string const& outFolder, std::string& error);

// An uncompressed 24- or 32-bit BMP as an image entry of the packs: the
// canvas file's size, then the zlib stream of the canvas (A8R8G8B8; 24-bit
// pictures are opaque). False with a message for anything else.
bool BmpToImageEntry(std::string const& bmp, std::string& out, std::string& error);
