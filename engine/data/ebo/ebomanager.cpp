// The rules parser and the definition list of EboManager.
#include <cstring>
#include <string>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/ebodiag.h"
#include "engine/data/ebo/ebotokenizer.h"

// The built-in types go through the same parser as any caller's rules. The number after a name is
// an alignment, not a size, and the basic types have empty bodies. ExternalVariable comes last
// because its fields use String, AssetName and i32, defined above it.
void EboManager::AddBuiltInRules() {
  static const char* const kRules[] = {
      "String,    4 {}",
      "AssetName, 4 {}",
      "ptr,       4 {}",
      "pad,       1 {}",
      "i8,        1 {}",
      "i16,       2 {}",
      "i32,       4 {}",
      "i64,       8 {}",
      "i128,     16 {}",
      "f32,       4 {}",
      "f64,       4 {}",
      "ExternalVariable { String mType; String mName; AssetName mAssetName; i32 mData; i32 mVariable; }",
  };
  for (const char* r : kRules) AddRules(r);
}

int32_t EboManager::AddRules(const char* text) { return AddRules(text, static_cast<uint32_t>(std::strlen(text))); }

// Linear search, newest first. AddRules refuses a name that is already listed, so at most one of
// its definitions can match. The list keeps ownership of the result.
EboStructDefinition* EboManager::FindStructDefinition(const EboSymbol& name) const {
  for (auto it = definitions_.rbegin(); it != definitions_.rend(); ++it)
    if ((*it)->name == name) return it->get();
  return nullptr;
}

EboStructDefinition* EboManager::FindStructDefinition(std::string_view name) const {
  return FindStructDefinition(EboSymbol(name));
}

// Replaces both callbacks together; a null one is skipped by the record walks.
int32_t EboManager::SetRuleCallbacks(std::string_view name, EboCallback onLoad, EboCallback onUnload) {
  EboStructDefinition* def = FindStructDefinition(name);
  if (!def) {
    // A string_view need not end in a zero byte, which %s relies on, hence the copy.
    std::string n(name);
    EboDiag(EBO_DIAG_ERROR, "EboManager::SetRuleCallbacks(): - %s - Unknown StructDefinition\n", n.c_str());
    return EBO_ERR_UNKNOWN_STRUCT;
  }
  def->onLoad = onLoad;
  def->onUnload = onUnload;
  // The load and unload walks skip a type whole when its noCallbacks is set, so structs that
  // contain this one need their flag renewed too, not just this definition.
  for (auto& d : definitions_) d->RecomputeNoCallbacks(0);
  return EBO_OK;
}

// Parses definitions such as "Foo, 8 { i32 n; Bar* list[n]; }" with one token of lookahead: each
// step leaves the first token it does not use as the current one. The first error ends the parse,
// but definitions closed before it stay in the list.
int32_t EboManager::AddRules(const char* text, uint32_t length) {
  EboTokenizer tok(text, length);
  tok.Next();
  while (tok.type() != EboTokenizer::End) {
    if (tok.type() != EboTokenizer::Identifier) {
      EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - Expecting Struct Definition Name\n", tok.line());
      return EBO_ERR_SYNTAX;
    }
    const std::string structName = tok.text();
    const char* sn = structName.c_str();
    // Used when no comma and number follow the name.
    uint32_t alignment = 4;
    tok.Next();
    if (tok.Is(',')) {
      if (tok.Next() != EboTokenizer::Integer) {
        EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - '%s' - Missing Alignment Size\n", tok.line(), sn);
        return EBO_ERR_SYNTAX;
      }
      alignment = static_cast<uint32_t>(tok.integer());
      tok.Next();
    }
    if (!tok.Is('{')) {
      EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - %s - Missing Left Brace\n", tok.line(), sn);
      return EBO_ERR_SYNTAX;
    }
    tok.Next();
    EboSymbol name(structName);
    // The first definition of a name wins. The repeated body is skipped unparsed up to its first
    // right brace, which is enough because bodies do not nest.
    if (FindStructDefinition(name)) {
      EboDiag(EBO_DIAG_WARNING, "EboManager::AddRules(): Line(%d) - %s - Skipping Duplicate Struct Definition\n",
              tok.line(), sn);
      while (tok.type() != EboTokenizer::End && !tok.Is('}')) tok.Next();
    } else {
      // Held locally until its right brace is reached, so an early return frees it and no
      // half-built struct is ever found by name.
      auto def = std::make_unique<EboStructDefinition>(this, name, alignment);
      for (;;) {
        if (tok.Is('}')) {
          definitions_.push_back(std::move(def));
          break;
        }
        if (tok.type() == EboTokenizer::End) {
          EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - Input terminiated early\n", tok.line());
          return EBO_ERR_SYNTAX;
        }
        if (tok.type() != EboTokenizer::Identifier) {
          EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - %s - Expecting Identifier\n", tok.line(), sn);
          return EBO_ERR_SYNTAX;
        }
        std::string typeName = tok.text();
        tok.Next();
        // The pointed-to type is dropped: "Bar** p" becomes a single "ptr" field, and Bar needs no
        // definition.
        if (tok.Is('*')) {
          typeName = "ptr";
          while (tok.Is('*')) tok.Next();
        }
        if (tok.type() != EboTokenizer::Identifier) {
          EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - %s:%s - Expecting Identifier\n", tok.line(), sn,
                  typeName.c_str());
          return EBO_ERR_SYNTAX;
        }
        const std::string elemName = tok.text();
        const char* en = elemName.c_str();
        // A plain field is an array of one; an empty countPath marks the count as fixed.
        uint32_t count = 1;
        std::string countPath;
        tok.Next();
        if (tok.Is('[')) {
          tok.Next();
          if (tok.type() == EboTokenizer::Integer) {
            count = static_cast<uint32_t>(tok.integer());
            tok.Next();
          } else if (tok.type() == EboTokenizer::Identifier) {
            // A count held in another field may be a dotted path: the tokens of [a.b] are joined
            // again into "a.b". Characters past 255 are dropped without a message.
            while (tok.type() == EboTokenizer::Identifier || tok.Is('.')) {
              for (char c : tok.text())
                if (countPath.size() < 255) countPath.push_back(c);
              tok.Next();
            }
          } else {
            EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - %s:%s - Array Size must be Int or Identifier\n",
                    tok.line(), sn, en);
            return EBO_ERR_SYNTAX;
          }
          if (!tok.Is(']')) {
            EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - %s:%s - Missing Right Bracket\n", tok.line(),
                    sn, en);
            return EBO_ERR_SYNTAX;
          }
          tok.Next();
        }
        if (!tok.Is(';')) {
          EboDiag(EBO_DIAG_ERROR, "EboManager::AddRules(): Line(%d) - %s:%s - Expecting SemiColon\n", tok.line(), sn,
                  en);
          return EBO_ERR_SYNTAX;
        }
        int32_t rc = countPath.empty() ? def->AddElement(typeName, elemName, count)
                                       : def->AddElement(typeName, elemName, countPath);
        // The new definition is discarded here as well, and the caller gets AddElement's own code.
        if (rc != EBO_OK) return rc;
        tok.Next();
      }
    }
    // Both branches stop on the right brace; stepping over it starts the next definition.
    tok.Next();
  }
  return EBO_OK;
}
