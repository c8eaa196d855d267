#pragma once
// String values: KelString with its free list and interned constants, the
// String object, and the String members every string answers.
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/value.h"

class KEL_API KelString : public KelValueNoGC {
 public:
  // A fresh value with empty text, from the free list when it has one.
  static KelString* Create();
  // A fresh value holding the text (shared, not copied).
  static KelString* Create(const GWStringC& text);
  // The KelString of a string value or of a String object; else null.
  static KelString* OfStringValue(KelValue* v);

  void Destroy() override;
  void Delete() override { Destroy(); }
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;

  const GWStringC& GetText() const { return text_; }
  void SetText(const GWStringC& text) { text_ = text; }
  void SetText(const char* text) { text_ = GWStringC(text); }

  // Interned constants: one value per distinct text (exact bytes).
  static KelString* Intern(const char* text);
  static void ReleaseInterned(KelString* v);
  static void CreateInternTable(int buckets);
  static void DestroyInternTable();
  static int InternBucketCount();
  static KelString* InternBucket(int index);

  static void TrimFreeList();
  // Runtime shutdown: the cached method function objects are released.
  static void ShutdownClass();

  // Recycled values give up text buffers of this capacity or more.
  static constexpr unsigned kKeepCapacityBelow = 34;

 private:
  KelString() : KelValueNoGC(KEL_TYPE_STRING, kDeferredRelease | kRegistered) {}
  GWStringC text_;
  KelString* next_ = nullptr;
  static KelString* s_free;
};

// The object the String constructor makes (type 42): an ordinary object that
// holds one counted reference to its string value.
class KEL_API KelStringObject : public KelObject {
 public:
  static KelStringObject* Create(KelString* string) { return new KelStringObject(string); }
  KelString* GetString() const { return string_; }
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  ~KelStringObject() override;

 private:
  explicit KelStringObject(KelString* string);
  KelString* string_;
};
