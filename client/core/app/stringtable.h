#pragma once
// The localized string table: Korean source texts to their translations,
// read at start-up from the edition's file and, outside Korea, replaced by
// the server's transfer (message 159), which is then saved. Screens reach
// it through SLocalizedText (localizedtext.h) and Translate.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CInPacket;

struct OBLocalString {
    ZXString<char16_t> source;
    ZXString<char16_t> translation;
};

class CStringTable : public TAutoSingleton<CStringTable> {
public:
    // The file the edition reads ("stringtable.dat" and its siblings) and
    // the one a transfer is saved as, whatever the edition.
    static std::u16string FileNameForNation(int nation);
    static constexpr char16_t const* kSavedFileName = u"stringtable.dat";

    // Fills the table from the edition's file (the user's copy first, else
    // the shipped one); a missing file leaves it empty, a damaged one keeps
    // the pairs read before the damage.
    void LoadFile();
    // Fills the table from the bytes of a string-table file; false when they
    // ended early or held a negative count or length (the pairs before stay).
    bool LoadBytes(unsigned char const* data, std::size_t size);
    // Takes one message 159 (defined with the client's message handlers).
    void OnServerChunk(CInPacket& packet);
    // Adds one pair of a transfer and saves the file once the count reaches
    // the total the transfer announced.
    void BeginTransfer(std::uint32_t total);
    void TakeTransferredPair(ZXString<char16_t> const& source, ZXString<char16_t> const& translation);
    void FinishChunk(std::uint32_t total);

    // The translation of a run-time text (an empty translation included),
    // else the text itself.
    ZXString<char16_t> Translate(ZXString<char16_t> const& source) const;
    // The translation of a literal, cached by its address.
    ZXString<char16_t> LookupCached(char16_t const* literal);

    // The file encoding of a list of pairs: the count, then each pair.
    static std::vector<unsigned char> EncodePairs(std::int32_t count, ZList<OBLocalString> const& pairs);

    std::int32_t GetCount() const { return count; }
    std::uint32_t GetPairCount() const { return table.GetCount(); }
    std::uint32_t GetBucketCount() const { return table.GetBucketCount(); }
    int GetReceivedCount() const { return received.GetCount(); }

    // Tests: forget that a transfer was ever started in this process.
    static void ResetTransferFlagForTesting();

private:
    ZMap<ZXString<char16_t>, ZXString<char16_t>> table;
    ZMap<char16_t const*, ZXString<char16_t>> cache;
    ZList<OBLocalString> received;
    std::int32_t count = 0;
};
