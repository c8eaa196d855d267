#include "client/data/static/dbtable.h"

#include "client/core/framework/zxstring.h"

#include <algorithm>

const char16_t* DbReadToken(const char16_t* cursor, char16_t* out, int limit, char16_t terminator, int* length,
                            bool* cut)
{
    int n = 0;
    for (;;) {
        char16_t c = *cursor;
        if (c == terminator || c == u'\n') {
            ++cursor;
            break;
        }
        if (c == 0)
            break;
        if (c != u'\r') {
            if (n < limit)
                out[n++] = c;
            else if (cut)
                *cut = true;
        }
        ++cursor;
    }
    out[n] = 0;
    if (length)
        *length = n;
    return cursor;
}

CDbTableReader::CDbTableReader(const char16_t* text, int recordLimit, int fieldLimit, char16_t recordTerminator,
                               char16_t fieldTerminator)
    : m_cursor(text ? text : u""), m_recordLimit(std::max(recordLimit, 1)), m_fieldLimit(std::max(fieldLimit, 1)),
      m_recordTerminator(recordTerminator), m_fieldTerminator(fieldTerminator),
      m_record(new char16_t[static_cast<size_t>(m_recordLimit) + 1]),
      m_field(new char16_t[static_cast<size_t>(m_fieldLimit) + 1])
{
    m_record[0] = 0;
    m_fieldCursor = m_record;
}

CDbTableReader::~CDbTableReader()
{
    delete[] m_record;
    delete[] m_field;
}

bool CDbTableReader::NextRecord()
{
    int n = 0;
    m_cursor = DbReadToken(m_cursor, m_record, m_recordLimit, m_recordTerminator, &n, &m_cut);
    m_fieldCursor = m_record;
    if (n == 0)
        return false;
    ++m_records;
    return true;
}

std::u16string_view CDbTableReader::NextField()
{
    int n = 0;
    m_fieldCursor = DbReadToken(m_fieldCursor, m_field, m_fieldLimit, m_fieldTerminator, &n, &m_cut);
    return std::u16string_view(m_field, static_cast<size_t>(n));
}

std::int32_t CDbTableReader::NextInt()
{
    NextField();
    return WStrToInt(m_field);
}

void CDbTableReader::Skip(int n)
{
    for (int i = 0; i < n; ++i)
        NextField();
}
