#pragma once
// One table load: reads "db\<file>" through the store's source and hands
// out a reader over its text; logs a cut record or field once per table.
#include "client/core/framework/zxstring.h"
#include "client/data/static/dbtable.h"

#include <memory>
#include <string>

class COBPermanentData;

class CTableLoad
{
public:
    CTableLoad(const COBPermanentData& store, const char* file, int recordLimit = CDbTableReader::kDefaultRecordLimit,
               int fieldLimit = CDbTableReader::kDefaultFieldLimit, char16_t recordTerminator = u'~',
               char16_t fieldTerminator = u'|');
    ~CTableLoad();
    // False (with "can't open file [%s]") when the entry is missing.
    bool Open();
    CDbTableReader& Reader() { return *m_reader; }
    const char* File() const { return m_file; }

private:
    const COBPermanentData& m_store;
    const char* m_file;
    int m_recordLimit, m_fieldLimit;
    char16_t m_recordTerminator, m_fieldTerminator;
    ZXStringW m_text;
    std::unique_ptr<CDbTableReader> m_reader;
};
