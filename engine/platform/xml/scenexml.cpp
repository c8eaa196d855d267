// The element tree over expat.
#include "engine/platform/xml/scenexml.h"

#include <expat.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/data/datafile.h"

namespace GWLAB {

// Looks at direct children only and returns the first match in document order; a null name matches
// nothing.
SceneXmlElement* SceneXmlElement::Child(const char* name) const {
  for (const auto& c : children_)
    if (name && c->name_ == name) return c.get();
  return nullptr;
}

// The root has no parent and therefore no sibling. The stored index makes the step constant in
// time and holds because children are only ever appended.
SceneXmlElement* SceneXmlElement::NextSibling() const {
  if (!parent_ || index_ + 1 >= parent_->children_.size()) return nullptr;
  return parent_->children_[index_ + 1].get();
}

const char* SceneXmlElement::Attribute(const char* name) const {
  for (const auto& a : attributes_)
    if (name && a.first == name) return a.second.c_str();
  return nullptr;
}

// The default covers a missing attribute only. Text that is present but not a number gives 0, and
// "12px" gives 12.
int SceneXmlElement::AttributeInt(const char* name, int def) const {
  const char* text = Attribute(name);
  return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : def;
}

float SceneXmlElement::AttributeFloat(const char* name, float def) const {
  const char* text = Attribute(name);
  return text ? std::strtof(text, nullptr) : def;
}

// The sibling is fetched after Call returns, so the callable must not destroy the child it was
// given.
void ForEachChild(SceneXmlElement* element, ICallableWithScewElement2& callable) {
  if (!element) return;
  for (SceneXmlElement* c = element->FirstChild(); c; c = c->NextSibling()) callable.Call(element, c);
}

namespace {

struct Builder {
  std::unique_ptr<SceneXmlElement> root;
  // Elements started but not yet ended, the innermost last; it becomes the parent of the next one.
  // The tree owns them, and their addresses hold because each is allocated separately.
  std::vector<SceneXmlElement*> open;
  // Tells the depth limit apart from a syntax error, since both end as a failed XML_Parse.
  bool tooDeep = false;
  XML_Parser parser = nullptr;
};

}  // namespace

// Builds the tree from expat's start and end events. Friend access goes
// through these two static helpers.
struct SceneXmlBuild {
  static void XMLCALL Start(void* user, const XML_Char* name, const XML_Char** attrs) {
    auto* b = static_cast<Builder*>(user);
    if (static_cast<int>(b->open.size()) >= SceneXml::kMaxDepth) {
      b->tooDeep = true;
      // XML_FALSE makes the stop final, so XML_Parse returns an error and Parse takes its failure
      // path.
      XML_StopParser(b->parser, XML_FALSE);
      return;
    }
    auto e = std::make_unique<SceneXmlElement>();
    e->name_ = name;
    // Expat passes names and values alternately and ends the array with null, hence the step of
    // two.
    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2) e->attributes_.emplace_back(attrs[i], attrs[i + 1]);
    // Taken before the move, after which e is null.
    SceneXmlElement* raw = e.get();
    if (b->open.empty()) {
      b->root = std::move(e);
    } else {
      SceneXmlElement* parent = b->open.back();
      raw->parent_ = parent;
      // Must be read before the push, while the size still equals this child's position.
      raw->index_ = parent->children_.size();
      parent->children_.push_back(std::move(e));
    }
    b->open.push_back(raw);
  }
  static void XMLCALL End(void* user, const XML_Char*) {
    auto* b = static_cast<Builder*>(user);
    if (!b->open.empty()) b->open.pop_back();
  }
  // Frees a tree without recursing once per level.
  static void Free(std::unique_ptr<SceneXmlElement> root) {
    std::vector<std::unique_ptr<SceneXmlElement>> pending;
    if (root) pending.push_back(std::move(root));
    while (!pending.empty()) {
      // Moved to a local first, because pushing the children may reallocate the vector. With its
      // children moved out, the element's destructor has nothing left to descend into.
      std::unique_ptr<SceneXmlElement> e = std::move(pending.back());
      pending.pop_back();
      for (auto& c : e->children_) pending.push_back(std::move(c));
    }
  }
};

// The slot can be released right after Parse because the tree copies its names and values. Parse
// sets its own error text; the two messages here cover failures before it.
SceneXml::SceneXml(const char* path) {
  DATAFILE_MANAGER* m = &DATAFILE_manager();
  const char* resolved = DATAFILE_resolvePath(m, path);
  if (!resolved) {
    error_ = "not found";
    return;
  }
  DATAFILE_SLOT* slot = DATAFILE_load(resolved, m, "GWLAB::SceneXml", 0);
  if (!slot || !slot->data) {
    error_ = "cannot be read";
    DATAFILE_release(m, slot);
    return;
  }
  Parse(static_cast<const char*>(slot->data), static_cast<std::size_t>(slot->size));
  DATAFILE_release(m, slot);
}

SceneXml::~SceneXml() { Close(); }

void SceneXml::Close() { SceneXmlBuild::Free(std::move(root_)); }

// The old tree goes first, so contexts from an earlier parse end here even if the new text is
// refused.
bool SceneXml::Parse(const char* data, std::size_t size) {
  Close();
  error_.clear();
  Builder b;
  XML_Parser p = XML_ParserCreate(nullptr);
  if (!p) {
    error_ = "no parser";
    return false;
  }
  b.parser = p;
  // Expat keeps a pointer to the local builder, which is valid because the parser is freed before
  // this function returns.
  XML_SetUserData(p, &b);
  XML_SetElementHandler(p, &SceneXmlBuild::Start, &SceneXmlBuild::End);
  bool ok = true;
  // Fed in pieces: expat takes an int length.
  constexpr std::size_t kPiece = 1 << 20;
  std::size_t done = 0;
  // Runs once even for empty input, so that expat gets a final call and reports the missing root.
  do {
    const std::size_t n = size - done < kPiece ? size - done : kPiece;
    // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB, and only the third is marked final.
    const bool last = done + n == size;
    if (XML_Parse(p, data ? data + done : "", static_cast<int>(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
      ok = false;
      break;
    }
    done += n;
  } while (done < size);
  if (!ok) {
    if (b.tooDeep) {
      error_ = "elements nested too deep";
    } else {
      // The message and line number have to be read before the parser is freed below.
      error_ = XML_ErrorString(XML_GetErrorCode(p));
      error_ += " at line " + std::to_string(XML_GetCurrentLineNumber(p));
    }
  } else if (!b.root) {
    ok = false;
    error_ = "no root element";
  }
  XML_ParserFree(p);
  if (ok)
    root_ = std::move(b.root);
  else
    SceneXmlBuild::Free(std::move(b.root));
  // On failure the partial tree went through Free above, because letting the builder destroy it
  // would recurse once per level.
  return ok;
}

}  // namespace GWLAB
