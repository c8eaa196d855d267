#pragma once
// The in-game guide's Lua scripter: one Lua 5.1 state with the base, table,
// math and string libraries. A script exchanges values with the client
// through the global tables NumberData and StringData and defines the
// function whose number result the guide uses.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

using LuaNumberMap = ZMap<ZXStringW, std::int32_t, ZXStringW>;
using LuaStringMap = ZMap<ZXStringW, ZXStringW, ZXStringW>;

class COBLuaScripter : public TAutoSingleton<COBLuaScripter>
{
public:
    COBLuaScripter();
    virtual ~COBLuaScripter();
    COBLuaScripter(const COBLuaScripter&) = delete;
    COBLuaScripter& operator=(const COBLuaScripter&) = delete;

    // Runs the chunk, hands both maps' values to its tables, calls the
    // function and takes the tables' values back into the maps. Returns
    // the function's result truncated to an int (0 when it is no number),
    // or -1, with both maps unchanged, when the chunk does not load, raises,
    // or leaves NumberData or StringData missing or not a table. The Lua
    // stack is left as it was.
    int RunScript(const char* script, std::size_t length, const ZXStringW& function, LuaNumberMap& numbers,
                  LuaStringMap& strings);
    // StringData[key] of the table on top of the stack (a missing value is
    // the empty text), translated through the string table outside nation
    // 0. Only within RunScript's protected part.
    ZXStringW GetStringData(const char* key);

    // The nation whose texts are translated (the process's by default).
    void SetNation(int nation) { m_nation = nation; }
    int StackDepth() const;

private:
    static constexpr int kProcessNation = -2; // asked on the first translation
    lua_State* m_state;
    int m_nation = kProcessNation;
};

// UTF-8 copy of a wide text from the general pool (the caller frees it with
// ZMemoryPool::Free), or null for a null text. A text whose UTF-8 form
// would not fit into 1024 bytes gives the empty text.
char* WideToUtf8Alloc(const char16_t* text);

// A Lua number as an int: truncated toward zero; NaN and values outside the
// int range give INT32_MIN, as the processor's truncating conversion does.
std::int32_t LuaNumberToInt(double v);
