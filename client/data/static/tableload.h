#pragma once
// One table load: reads "db\<file>" through the store's source and hands
// out a reader over its text; logs a cut record or field once per table.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/dbtable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COBPermanentData;

// A read error inside a loader that reports it itself: the error line
// (with the loader's name) and a warning box naming the table and code.
void ReportTableReadError(const char* loader, const char* file, std::uint32_t code);

// Appends the gathered elements at once (a ZArray grows by one element
// per Add: loaders gather large tables in a vector first).
template <class T>
void AppendAll(ZArray<T>& out, std::vector<T>& in)
{
    const int n0 = out.GetCount();
    out.SetSize(n0 + static_cast<int>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i)
        out[n0 + static_cast<int>(i)] = std::move(in[i]);
}

template <class T>
void AssignArray(ZArray<T>& out, std::vector<T> in)
{
    out.RemoveAll();
    AppendAll(out, in);
}

// Tables whose records or fields may be longer than most: the training
// regions' records and fields hold up to 2047 characters, the fields of the
// formation information and of the position and formation weight tables up
// to 511.
constexpr int kTrainingRegionTextLimit = 2047;
constexpr int kWeightTableFieldLimit = 511;

class CTableLoad
{
public:
    CTableLoad(const COBPermanentData& store, const char* file, int recordLimit = CDbTableReader::kDefaultRecordLimit,
               int fieldLimit = CDbTableReader::kDefaultFieldLimit, char16_t recordTerminator = u'~',
               char16_t fieldTerminator = u'|');
    ~CTableLoad();
    // False (with "can't open file [%s]" unless told not to) when the entry
    // is missing.
    bool Open(bool logMissing = true);
    // The same, also for an empty entry (for the tables that need rows);
    // some of those tables' lines end without a line break.
    bool OpenNonEmpty(bool lineBreak = true);
    CDbTableReader& Reader() { return *m_reader; }
    // The table's text, for a loader that shares it out among threads
    // (valid after Open until the load ends).
    ZXStringW& Text() { return m_text; }
    // A reader of the loader's own met a record or field over its limit.
    void NoteCut() { m_cut = true; }

    // Cuts the text (after Open) at record ends into at most n parts of
    // about equal length, for parts read on their own threads.
    void CutIntoParts(int n);
    int PartCount() const { return static_cast<int>(m_cuts.size()) - 1; }
    // A reader of part i alone (same limits and terminators). A part's
    // reader that stops because its table ended (EndedTable) ends the
    // table for every later part too.
    std::unique_ptr<CDbTableReader> PartReader(int i) const;
    const char* File() const { return m_file; }

private:
    const COBPermanentData& m_store;
    const char* m_file;
    int m_recordLimit, m_fieldLimit;
    char16_t m_recordTerminator, m_fieldTerminator;
    ZXStringW m_text;
    std::unique_ptr<CDbTableReader> m_reader;
    bool m_cut = false;
    std::vector<const char16_t*> m_cuts; // where each part starts, then the end
};
