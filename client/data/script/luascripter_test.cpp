// The Lua scripter against its rules and against Debian's lua5.1, which
// runs the same chunks with the same tables.
#include "client/core/app/services.h"
#include "client/core/framework/zmemory.h"
#include "client/data/script/luascripter.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The length comes from GetLength, so a text with a NUL inside is compared whole.
std::u16string W(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// Passes the chunk with its explicit size. The default function name is the one the chunks in this
// file define.
int RunChunk(COBLuaScripter& lua, const std::string& chunk, LuaNumberMap& numbers, LuaStringMap& strings,
        const char16_t* function = u"Result")
{
    return lua.RunScript(chunk.data(), chunk.size(), ZXStringW(function), numbers, strings);
}

// The maps every chunk gets: three numbers and two texts.
void Inputs(LuaNumberMap& numbers, LuaStringMap& strings)
{
    // A successful run writes its results back into the maps, and ManyRunsKeepTheStack passes the
    // same two maps each time, so every run has to start from exactly these five entries.
    numbers.RemoveAll();
    strings.RemoveAll();
    numbers.SetAt(ZXStringW(u"level"), 3);
    numbers.SetAt(ZXStringW(u"gone"), 11);
    numbers.SetAt(ZXStringW(u"neg"), -4);
    strings.SetAt(ZXStringW(u"name"), ZXStringW(u"박지성"));
    strings.SetAt(ZXStringW(u"drop"), ZXStringW(u"x"));
}

// Each chunk creates both tables itself, because RunScript fills them but does not create them.
// With the values from Inputs the results are 7 (7.9 truncated), -3 ('-3.7' converted, then
// truncated) and 30 (max(1, 3) * 10). string.len counts UTF-8 bytes, so the third chunk's name
// becomes "ABC9": three characters of three bytes each. Other tests pick chunks by index, so the
// order matters.
const char* const kChunks[] = {
    "NumberData = {} StringData = {}\n"
    "function Result()\n"
    "  NumberData.level = NumberData.level * 2 + 1.9\n"
    "  NumberData.gone = nil\n"
    "  NumberData.neg = NumberData.neg - 0.5\n"
    "  StringData.name = StringData.name .. '!'\n"
    "  StringData.drop = nil\n"
    "  return 7.9\n"
    "end\n",
    // Numbers as strings and strings as numbers come back converted.
    "NumberData = {} StringData = {}\n"
    "function Result()\n"
    "  NumberData.level = '12'\n"
    "  StringData.name = 2.5\n"
    "  return '-3.7'\n"
    "end\n",
    // Libraries that are open: string, math, table, coroutine.
    "NumberData = {} StringData = {}\n"
    "function Result()\n"
    "  local t = {} table.insert(t, math.max(1, NumberData.level))\n"
    "  local co = coroutine.create(function() coroutine.yield(t[1] * 10) end)\n"
    "  local _, v = coroutine.resume(co)\n"
    "  StringData.name = string.upper('abc') .. string.len(StringData.name)\n"
    "  return v\n"
    "end\n",
};

// Runs the chunk in lua5.1 with the tables filled as the scripter fills
// them and the function called, printing both tables' values of the
// input keys and the result.
std::string RealLua(const std::string& chunk, const std::filesystem::path& dir)
{
    const std::filesystem::path file = dir / "chunk.lua";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // lua5.1 reads it. The values written here must match Inputs. The script prints six lines: the
    // result, three numbers and two texts. "or 0" and "or ''" stand in for what the scripter gives
    // for a missing value, so a nil still takes up its line and the later ones keep their place.
    std::ofstream(file) << chunk
                        << "\nNumberData.level = 3 NumberData.gone = 11 NumberData.neg = -4\n"
                           "StringData.name = '박지성' StringData.drop = 'x'\n"
                           "local r = Result()\n"
                           "print(tonumber(r) or 0)\n"
                           "for _, k in ipairs({'level', 'gone', 'neg'}) do print(tonumber(NumberData[k]) or 0) end\n"
                           "for _, k in ipairs({'name', 'drop'}) do print(StringData[k] and tostring(StringData[k]) or '') end\n";
    return CommandOutput("lua5.1 '" + file.string() + "'");
}

struct TempDir {
    // The process id keeps test processes that run at the same time out of each other's directory.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("ob2lua." + std::to_string(GetCurrentProcessId()));
    TempDir() { std::filesystem::create_directories(dir); }
    // Runs even when an ASSERT leaves the test early, so the directory does not stay behind.
    ~TempDir() { std::filesystem::remove_all(dir); }
};

} // namespace

TEST(LuaScripter, AgreesWithLua51)
{
    TempDir tmp;
    COBLuaScripter lua;
    // Nation 0 skips Localize, so the texts come back as the script left them and the test needs
    // no client services.
    lua.SetNation(0);
    for (const char* chunk : kChunks) {
        LuaNumberMap numbers;
        LuaStringMap strings;
        Inputs(numbers, strings);
        const int result = RunChunk(lua, chunk, numbers, strings);
        // The lines are read in the order RealLua prints them: result, numbers, then texts.
        // Changing the key order in one place means changing it in the other.
        std::istringstream real(RealLua(chunk, tmp.dir));
        std::string line;
        ASSERT_TRUE(std::getline(real, line)) << chunk;
        // lua5.1 prints the untruncated number, such as 7.9, so it goes through the scripter's own
        // conversion before the two are compared.
        EXPECT_EQ(result, LuaNumberToInt(std::stod(line))) << chunk;
        for (const char16_t* key : {u"level", u"gone", u"neg"}) {
            ASSERT_TRUE(std::getline(real, line));
            EXPECT_EQ(*numbers.Lookup(ZXStringW(key)), LuaNumberToInt(std::stod(line))) << chunk;
        }
        // A text set to nil is printed as an empty line. getline still succeeds on it and the
        // empty text is expected.
        for (const char16_t* key : {u"name", u"drop"}) {
            ASSERT_TRUE(std::getline(real, line));
            EXPECT_EQ(W(*strings.Lookup(ZXStringW(key))), platform::Utf8ToUtf16(line)) << chunk;
        }
    }
}

TEST(LuaScripter, FirstChunkInDetail)
{
    COBLuaScripter lua;
    lua.SetNation(0);
    LuaNumberMap numbers;
    LuaStringMap strings;
    Inputs(numbers, strings);
    EXPECT_EQ(RunChunk(lua, kChunks[0], numbers, strings), 7);
    EXPECT_EQ(*numbers.Lookup(ZXStringW(u"level")), 7); // 3 * 2 + 1.9
    // Setting a value to nil in the script does not remove the key from the map; it reads back as
    // 0.
    EXPECT_EQ(*numbers.Lookup(ZXStringW(u"gone")), 0);
    EXPECT_EQ(*numbers.Lookup(ZXStringW(u"neg")), -4); // -4.5 toward zero
    EXPECT_EQ(W(*strings.Lookup(ZXStringW(u"name"))), u"박지성!");
    EXPECT_EQ(W(*strings.Lookup(ZXStringW(u"drop"))), u"");
}

TEST(LuaScripter, FailingChunksGiveMinusOneAndChangeNothing)
{
    // The cases fail at different stages: the first while loading, the next three when a table is
    // looked up before the call, the fifth while a value is being stored. The last fails only
    // after the function has run, when StringData is fetched for reading back. By then the numbers
    // are already collected, so it shows that results are held apart until everything has
    // succeeded.
    struct SCase {
        const char* name;
        const char* chunk;
    } const cases[] = {
        {"syntax", "function Result( return 1 end"},
        {"no tables", "function Result() return 1 end"},
        {"NumberData not a table", "NumberData = 5 StringData = {} function Result() return 1 end"},
        {"StringData missing", "NumberData = {} StringData = nil function Result() return 1 end"},
        {"metamethod raises", "NumberData = setmetatable({}, {__newindex = function() error('x') end}) "
                              "StringData = {} function Result() return 1 end"},
        {"tables replaced by the function", "NumberData = {} StringData = {} "
                                            "function Result() StringData = false return 1 end"},
    };
    COBLuaScripter lua;
    lua.SetNation(0);
    const int depth = lua.StackDepth();
    for (const SCase& c : cases) {
        // Globals of an earlier chunk must not help this one.
        const std::string reset = "NumberData = nil StringData = nil";
        LuaNumberMap numbers;
        LuaStringMap strings;
        // Run with empty maps and before Inputs, so that it cannot affect the values checked
        // below. It clears both tables and therefore fails itself; its result is ignored.
        RunChunk(lua, reset, numbers, strings);
        Inputs(numbers, strings);
        EXPECT_EQ(RunChunk(lua, c.chunk, numbers, strings), -1) << c.name;
        EXPECT_EQ(*numbers.Lookup(ZXStringW(u"level")), 3) << c.name;
        EXPECT_EQ(*numbers.Lookup(ZXStringW(u"gone")), 11) << c.name;
        EXPECT_EQ(W(*strings.Lookup(ZXStringW(u"drop"))), u"x") << c.name;
        // The errors leave from different depths inside the protected call, yet RunScript must
        // restore the same stack top after each.
        EXPECT_EQ(lua.StackDepth(), depth) << c.name;
    }
    // A function that raises or is missing gives 0, and so does a chunk that
    // raises after its tables (its error is not reported); the tables still
    // count.
    for (const char* chunk : {"NumberData = {} StringData = {} function Result() error('x') end",
                              "NumberData = {} StringData = {}",
                              "NumberData = {} StringData = {} error('no')"}) {
        LuaNumberMap numbers;
        LuaStringMap strings;
        Inputs(numbers, strings);
        // 0 sets these apart from the -1 cases above: an error message left in place of a result
        // is not a number and converts to 0.
        EXPECT_EQ(RunChunk(lua, chunk, numbers, strings), 0) << chunk;
        // The value was stored in the new table and read back, so the 3 has made the round trip.
        EXPECT_EQ(*numbers.Lookup(ZXStringW(u"level")), 3) << chunk;
    }
}

// A chunk that raises after defining its function: the function runs on
// the tables as they are.
TEST(LuaScripter, AChunkThatRaisesStillRunsItsFunction)
{
    COBLuaScripter lua;
    lua.SetNation(0);
    const int depth = lua.StackDepth();
    LuaNumberMap numbers;
    LuaStringMap strings;
    Inputs(numbers, strings);
    const std::string chunk = "NumberData = {} StringData = {}\n"
                              "function Result() NumberData.level = NumberData.level + 1 return 5 end\n"
                              "error('after the function')\n";
    // Result was defined before the error, so it is still called: level goes from 3 to 4 and its
    // own 5 is returned.
    EXPECT_EQ(RunChunk(lua, chunk, numbers, strings), 5);
    EXPECT_EQ(*numbers.Lookup(ZXStringW(u"level")), 4);
    EXPECT_EQ(lua.StackDepth(), depth);
}

TEST(LuaScripter, ManyRunsKeepTheStack)
{
    COBLuaScripter lua;
    lua.SetNation(0);
    const int depth = lua.StackDepth();
    LuaNumberMap numbers;
    LuaStringMap strings;
    // One state serves every run, so even a single stack slot left behind per run would add up to
    // 10000.
    for (int i = 0; i < 10000; ++i) {
        Inputs(numbers, strings);
        // The expected values are those of the three chunks in turn. ASSERT stops at the first
        // wrong run instead of reporting thousands.
        ASSERT_EQ(RunChunk(lua, kChunks[i % 3], numbers, strings), i % 3 == 0 ? 7 : i % 3 == 1 ? -3 : 30) << i;
    }
    EXPECT_EQ(lua.StackDepth(), depth);
}

TEST(LuaScripter, OnlyTheFourLibrariesAreOpen)
{
    COBLuaScripter lua;
    lua.SetNation(0);
    LuaNumberMap numbers;
    LuaStringMap strings;
    numbers.SetAt(ZXStringW(u"open"), -1);
    // The script counts which of the names exist as globals. In Lua 5.1 require comes with the
    // package library, so it must be absent too. coroutine is not in the list because the base
    // library brings it along.
    const std::string chunk = "NumberData = {} StringData = {}\n"
                              "function Result() local n = 0\n"
                              "  for _, lib in ipairs({'io', 'os', 'package', 'debug'}) do\n"
                              "    if _G[lib] ~= nil then n = n + 1 end end\n"
                              "  if require ~= nil then n = n + 1 end\n"
                              "  return n end\n";
    EXPECT_EQ(RunChunk(lua, chunk, numbers, strings), 0);
}

TEST(LuaScripter, TextsAreTranslatedOutsideKorea)
{
    // Translates a single text and returns any other unchanged.
    struct Services : CClientServices {
        std::u16string Localize(std::u16string_view source) override
        {
            return source == u"hello" ? u"你好" : std::u16string(source);
        }
    } services;
    SetClientServices(&services);
    const std::string chunk = "NumberData = {} StringData = {} function Result() StringData.t = 'hello' return 1 end";
    // The services are installed for both nations, so only the nation number can account for the
    // different texts.
    for (int nation : {0, 1}) {
        COBLuaScripter lua;
        lua.SetNation(nation);
        LuaNumberMap numbers;
        LuaStringMap strings;
        // Only keys already in the map are read back from StringData, so t needs an entry, even an
        // empty one, for the script's value to arrive.
        strings.SetAt(ZXStringW(u"t"), ZXStringW(u""));
        ASSERT_EQ(RunChunk(lua, chunk, numbers, strings), 1);
        EXPECT_EQ(W(*strings.Lookup(ZXStringW(u"t"))), nation == 0 ? u"hello" : u"你好") << nation;
    }
    // The services object is local to this test, so the global setting must not outlive it.
    SetClientServices(nullptr);
}

TEST(LuaScripter, WideToUtf8Alloc)
{
    EXPECT_EQ(WideToUtf8Alloc(nullptr), nullptr);
    // 341 characters of three bytes make 1023 bytes, the longest form that fits into 1024 with its
    // terminator. One more "a" makes 1024 and gives the empty text, which shows that the limit
    // counts UTF-8 bytes and not characters.
    std::string korean341;
    for (int i = 0; i < 341; ++i)
        korean341 += "\xEB\xB0\x95";
    struct SCase {
        std::u16string in;
        std::string out;
    } const cases[] = {
        {u"abc", "abc"},
        {u"박", "\xEB\xB0\x95"},
        {std::u16string(1023, u'a'), std::string(1023, 'a')},
        {std::u16string(1024, u'a'), ""}, // 1024 bytes and the terminator do not fit
        {std::u16string(341, u'박'), korean341},
        {std::u16string(341, u'박') + u"a", ""},
    };
    for (const SCase& c : cases) {
        char* s = WideToUtf8Alloc(c.in.c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::string(s), c.out) << c.in.size();
        // The empty result is a pool block too, holding just the terminator, so every case has to
        // free its own.
        ZMemoryPool::Free(s);
    }
}

TEST(LuaScripter, NumberConversion)
{
    // The range check comes before truncation and its bounds are exclusive. 2147483647.5 is still
    // inside and loses its fraction, while 2147483648.0 is outside. -2147483648.9 is inside and
    // truncates to INT32_MIN by itself; -2147483649.0 gets the same value from the range check.
    struct SCase {
        double in;
        std::int32_t out;
    } const cases[] = {{7.9, 7},         {-7.9, -7},           {0.0, 0},          {2147483647.5, 2147483647},
                       {2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN}, {-2147483649.0, INT32_MIN}};
    for (const SCase& c : cases)
        EXPECT_EQ(LuaNumberToInt(c.in), c.out) << c.in;
}
