#pragma once
// The small element tree the engine reads its XML files through: a file
// object parsed whole by expat, and element contexts that walk its children
// and attributes. The configuration and the scene readers share it.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct DATAFILE_SLOT;

namespace GWLAB {

// One element of a parsed document. Contexts stay valid until their file
// object closes.
class SceneXmlElement {
 public:
  const char* Name() const { return name_.c_str(); }
  SceneXmlElement* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  SceneXmlElement* Child(const char* name) const;
  SceneXmlElement* NextSibling() const;
  // The value text of the attribute of that exact name; null when absent.
  const char* Attribute(const char* name) const;
  int AttributeInt(const char* name, int def) const;
  float AttributeFloat(const char* name, float def) const;
  std::size_t ChildCount() const { return children_.size(); }

 private:
  friend struct SceneXmlBuild;
  std::string name_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::unique_ptr<SceneXmlElement>> children_;
  SceneXmlElement* parent_ = nullptr;
  std::size_t index_ = 0;  // position among the parent's children
};

// The callable ForEachChild runs, once per child in document order.
class ICallableWithScewElement2 {
 public:
  virtual void Call(SceneXmlElement* parent, SceneXmlElement* child) = 0;

 protected:
  ~ICallableWithScewElement2() = default;
};

void ForEachChild(SceneXmlElement* element, ICallableWithScewElement2& callable);

class SceneXml {
 public:
  // Documents nested deeper than this are refused: every walk over the tree
  // recurses per level.
  static constexpr int kMaxDepth = 256;

  SceneXml() = default;
  // Resolves the data path, loads the file whole and parses it; Root() is
  // null when any of that fails.
  explicit SceneXml(const char* path);
  ~SceneXml();
  SceneXml(const SceneXml&) = delete;
  SceneXml& operator=(const SceneXml&) = delete;

  // Parses a buffer held by the caller; false (and a null root) on an error.
  bool Parse(const char* data, std::size_t size);
  SceneXmlElement* Root() const { return root_.get(); }
  // Why the last open or parse failed ("" when it did not).
  const std::string& Error() const { return error_; }
  void Close();

 private:
  std::unique_ptr<SceneXmlElement> root_;
  std::string error_;
};

}  // namespace GWLAB
