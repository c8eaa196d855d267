// The scripts file writer: the description becomes records of item trees
// (the layout the engine's fixtures write) and the name list.
#include "tools/scriptbuild/scriptwriter.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/presentation/script/scriptfixture_testing.h"

namespace scriptwriter {

namespace {

using scriptfixture::Words;

// Takes the rest of a directive's line, so the caller must first have read the directive word and
// any name. A key given twice keeps its last value.
std::map<std::string, std::int32_t> Fields(std::istringstream& in) {
    std::map<std::string, std::int32_t> f;
    std::string kv;
    while (in >> kv) {
        const std::size_t eq = kv.find('=');
        if (eq == std::string::npos) throw std::runtime_error("expected key=value, got " + kv);
        // std::stoi throws when there is no number or it does not fit an int; Build catches that
        // like the errors thrown here.
        f[kv.substr(0, eq)] = std::stoi(kv.substr(eq + 1));
    }
    return f;
}

std::int32_t Need(const std::map<std::string, std::int32_t>& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) throw std::runtime_error(std::string("missing ") + key + "=");
    return it->second;
}

std::int32_t Or(const std::map<std::string, std::int32_t>& f, const char* key, std::int32_t value) {
    auto it = f.find(key);
    return it == f.end() ? value : it->second;
}

// A selector whose "end" has not been read yet. Its children are held already encoded, because the
// selector itself is encoded from the full list of them.
struct Open {
    std::uint32_t opcode = 0;
    std::int32_t value = 0;
    std::vector<Words> children;
};

}  // namespace

// One pass over the lines keeps a stack of open selectors; the file bytes are made at the end from
// the collected records and names. Helpers report errors by throwing, and the catch turns them
// into a false return. On failure *out is not touched.
bool Build(const std::string& description, bool packed, std::vector<std::uint8_t>* out, std::string* error) {
    std::vector<scriptfixture::Record> records;
    std::vector<std::string> names;
    // Scripts and shots share this list, and a known name gives back its first index: the names A,
    // B, A give 0, 1, 0.
    auto nameIndex = [&](const std::string& n) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) return std::int16_t(i);
        names.push_back(n);
        return std::int16_t(names.size() - 1);
    };
    std::vector<Open> open;
    int lineNo = 0;
    try {
        // Puts an item into the innermost open selector, or at the top level of the latest record
        // when none is open.
        auto add = [&](Words w) {
            // This must come first, since back() on an empty vector is undefined.
            if (records.empty()) throw std::runtime_error("an item before the first script");
            if (open.empty()) records.back().top.push_back(std::move(w));
            else open.back().children.push_back(std::move(w));
        };
        std::istringstream lines(description);
        std::string line;
        while (std::getline(lines, line)) {
            // Counted before blank lines are skipped, so that error messages match the lines of
            // the text.
            ++lineNo;
            if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
            std::istringstream ls(line);
            std::string k;
            if (!(ls >> k)) continue;
            if (k == "script") {
                // Without this check the selector's later "end" would put it into the new record
                // instead of the one it was opened in.
                if (!open.empty()) throw std::runtime_error("a script inside a selector");
                std::string name;
                ls >> name;
                const auto f = Fields(ls);
                scriptfixture::Record r;
                r.name = nameIndex(name);
                r.situation = std::int16_t(Need(f, "situation"));
                r.key = std::int16_t(Or(f, "key", 0));
                r.reserved = std::int16_t(Or(f, "reserved", 0));
                records.push_back(r);
            } else if (k == "shot") {
                std::string name;
                ls >> name;
                const auto f = Fields(ls);
                add(scriptfixture::Shot(nameIndex(name), Need(f, "first"), Need(f, "last"), Or(f, "weight", 1)));
            } else if (k == "transition") {
                const auto f = Fields(ls);
                add(scriptfixture::Transition(Need(f, "kind"), Need(f, "length"), Or(f, "weight", 0)));
            } else if (k == "command") {
                const auto f = Fields(ls);
                add(scriptfixture::Command(Need(f, "type"), Or(f, "value", 0), Or(f, "a", 0), Or(f, "b", 0)));
            } else if (k == "select") {
                Open o;
                // A missing or non-numeric opcode leaves 0 here, which the range check below then
                // rejects.
                ls >> o.opcode;
                if (o.opcode < 100 || o.opcode > 118) throw std::runtime_error("selector opcodes are 100..118");
                o.value = Or(Fields(ls), "value", 0);
                open.push_back(std::move(o));
            } else if (k == "end") {
                if (open.empty()) throw std::runtime_error("end without select");
                // Popped before add runs, so that add sees the enclosing selector. With select
                // 100, select 101, end, end, the first end puts 101 among the children of 100 and
                // the second puts 100 at the record's top level.
                Open o = std::move(open.back());
                open.pop_back();
                add(scriptfixture::Selector(o.opcode, o.value, o.children));
            } else {
                throw std::runtime_error("unknown directive " + k);
            }
        }
        // Still inside the try, so this is reported like other errors, with the number of the last
        // line read.
        if (!open.empty()) throw std::runtime_error("select without end");
    } catch (const std::exception& e) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + e.what();
        return false;
    }
    *out = packed ? scriptfixture::Packed(records, names) : scriptfixture::Unpacked(records, names);
    return true;
}

}  // namespace scriptwriter
