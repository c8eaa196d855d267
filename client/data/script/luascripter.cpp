// The in-game guide's Lua scripter.
#include "client/data/script/luascripter.h"

#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/core/framework/zmemory.h"
#include "platform/base/utf.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kUtf8Limit = 1024;

// A script that never returns would hang the main thread: every run stops
// after this many instructions and counts as failed.
constexpr int kHookStride = 1000;
constexpr int kInstructionLimit = 10000000;
int g_instructionsLeft = 0;
bool g_limitReached = false;

void CountHook(lua_State* L, lua_Debug*)
{
    g_instructionsLeft -= kHookStride;
    if (g_instructionsLeft <= 0) {
        g_limitReached = true;
        luaL_error(L, "instruction limit reached");
    }
}

std::string ToUtf8(const ZXStringW& s)
{
    return platform::Utf16ToUtf8(std::u16string_view(s.c_str(), static_cast<std::size_t>(s.GetLength())));
}

ZXStringW FromUtf8(const char* s, std::size_t n)
{
    const std::u16string w = platform::Utf8ToUtf16(std::string_view(s, n));
    return ZXStringW(w.data(), static_cast<int>(w.size()));
}

// What the protected part of RunScript works on: keys and values already
// in UTF-8, results gathered apart so that a failure changes no map.
struct SCall
{
    COBLuaScripter* self;
    std::string function;
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<std::string, std::string>> strings;
    int result = 0;
    std::vector<std::int32_t> numbersOut;
    std::vector<ZXStringW> stringsOut;
};

// Pushes global `name`; raises unless it is a table.
void PushTable(lua_State* L, const char* name)
{
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    if (!lua_istable(L, -1))
        luaL_error(L, "%s is not a table", name);
}

int ProtectedCall(lua_State* L)
{
    SCall& c = *static_cast<SCall*>(lua_touserdata(L, 1));
    PushTable(L, "NumberData");
    for (auto& [key, value] : c.numbers) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, key.c_str());
    }
    lua_pop(L, 1);
    PushTable(L, "StringData");
    for (auto& [key, value] : c.strings) {
        lua_pushlstring(L, value.data(), value.size());
        lua_setfield(L, -2, key.c_str());
    }
    lua_pop(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, c.function.c_str());
    // A failing call leaves its error message, which is no number.
    lua_pcall(L, 0, 1, 0);
    if (g_limitReached)
        return luaL_error(L, "instruction limit reached");
    c.result = LuaNumberToInt(lua_tonumber(L, -1));
    lua_pop(L, 1);
    PushTable(L, "NumberData");
    for (auto& kv : c.numbers) {
        lua_getfield(L, -1, kv.first.c_str());
        c.numbersOut.push_back(LuaNumberToInt(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    PushTable(L, "StringData");
    for (auto& kv : c.strings)
        c.stringsOut.push_back(c.self->GetStringData(kv.first.c_str()));
    lua_pop(L, 1);
    return 0;
}

} // namespace

std::int32_t LuaNumberToInt(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

char* WideToUtf8Alloc(const char16_t* text)
{
    if (!text)
        return nullptr;
    std::string s = platform::Utf16ToUtf8(text);
    if (s.size() >= kUtf8Limit)
        s.clear();
    char* out = static_cast<char*>(ZMemoryPool::Alloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

COBLuaScripter::COBLuaScripter() : m_state(luaL_newstate())
{
    // Only these libraries: no files, processes or modules for a script.
    // The base library also registers the coroutine library in 5.1.
    const lua_CFunction libraries[] = {luaopen_base, luaopen_table, luaopen_math, luaopen_string};
    for (lua_CFunction open : libraries) {
        lua_pushcfunction(m_state, open);
        lua_call(m_state, 0, 0);
    }
    // The base library's file loaders read any file: the guide script is
    // pack data and needs none of them.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(m_state);
        lua_setfield(m_state, LUA_GLOBALSINDEX, name);
    }
    lua_settop(m_state, 0);
    lua_sethook(m_state, CountHook, LUA_MASKCOUNT, kHookStride);
}

COBLuaScripter::~COBLuaScripter() { lua_close(m_state); }

int COBLuaScripter::StackDepth() const { return lua_gettop(m_state); }

int COBLuaScripter::RunScript(const char* script, std::size_t length, const ZXStringW& function,
                              LuaNumberMap& numbers, LuaStringMap& strings)
{
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    g_instructionsLeft = kInstructionLimit;
    g_limitReached = false;
    // The chunk's name is its own text (as a NUL-terminated copy).
    const std::string name(script ? script : "", script ? length : 0);
    if (!script || luaL_loadbuffer(L, script, length, name.c_str()) != 0) {
        lua_settop(L, top);
        return -1;
    }
    // A chunk that raises while it runs is not reported: what it defined
    // before stays, and the tables and the function are used as they are.
    lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
    SCall c;
    c.self = this;
    c.function = ToUtf8(function);
    for (auto& e : numbers)
        c.numbers.emplace_back(ToUtf8(e.key), static_cast<double>(e.value));
    for (auto& e : strings)
        c.strings.emplace_back(ToUtf8(e.key), ToUtf8(e.value));
    const int status = lua_cpcall(L, ProtectedCall, &c);
    lua_settop(L, top);
    if (status != 0)
        return -1;
    std::size_t i = 0;
    for (auto& e : numbers)
        e.value = c.numbersOut[i++];
    i = 0;
    for (auto& e : strings)
        e.value = c.stringsOut[i++];
    return c.result;
}

ZXStringW COBLuaScripter::GetStringData(const char* key)
{
    lua_State* L = m_state;
    lua_getfield(L, -1, key);
    std::size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    ZXStringW text = s ? FromUtf8(s, n) : ZXStringW();
    lua_pop(L, 1);
    if (m_nation == kProcessNation)
        m_nation = GetNationCode();
    if (m_nation != 0) {
        const std::u16string t = GetClientServices().Localize(std::u16string_view(text.c_str(), static_cast<std::size_t>(text.GetLength())));
        text = ZXStringW(t.data(), static_cast<int>(t.size()));
    }
    return text;
}
