#pragma once
// Script functions: the objects DefineFunction and DefineFunction2 make,
// the action-block wrapper clip events call, the one calling path every
// call takes, and the local-scope operations the variable lookup uses.
#include <cstdint>

#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/object.h"

class KelFrameStack;
class KelCIH;

// What a call saves on entry and gives back on leave.
struct KelCallSave {
  KelFrameStack* scope = nullptr;
  int windowBase = 0;
};

class KEL_API KelScriptFunctionBase : public KelObject {
 public:
  // The local-scope operations over the current call's scope (else the
  // captured scope) and their parents.
  static bool ExistsInLocalScope(const GWStringC& name);
  static KelValue* GetInScopeChain(const GWStringC& name);
  static void SetInLocalScope(const GWStringC& name, KelValue* value);
  static bool SetWhereExistsInScopeChain(const GWStringC& name, KelValue* value);

  virtual KelScriptFunctionBase* Clone(KelValue* newTarget) = 0;
  virtual const char* GetName() const = 0;
  virtual int GetParameterCount() const = 0;
  virtual const std::uint8_t* GetBody() const = 0;
  virtual int GetBodyLength() const = 0;
  virtual void EnterCall(KelValue* thisObject, KelCallSave& save);
  virtual void BindArgument(KelValue* value, int index) = 0;
  virtual void LeaveCall(KelCallSave& save);
  // Creates the call's local scope when none is current.
  void MakeLocalScope();

  const KelCodeImage* GetImage() const { return image_; }
  KelValue* GetTarget() const { return target_; }
  KelCIH* GetLevelRoot() const { return levelRoot_; }
  void SetTarget(KelValue* target);
  KelFrameStack* GetCapturedScope() const { return captured_; }
  int GetRememberedScopeSize() const { return rememberedSize_; }
  int GetPoolCount() const { return poolCount_; }
  KelValue** GetPool() const { return pool_; }

  void ClearReferences() override;
  void Trace() override;

 protected:
  // The defining function (or null at top level) gives the captured scope.
  KelScriptFunctionBase(const KelCodeImage* image, KelScriptFunctionBase* definer, KelValue* target);
  void CopyFrom(const KelScriptFunctionBase& other);

  const KelCodeImage* image_;
  KelValue* target_ = nullptr;
  // The level whose code defined the function: one reference, and one of
  // the level's count of functions.
  KelCIH* levelRoot_ = nullptr;
  KelFrameStack* captured_ = nullptr;
  int rememberedSize_ = 0;
  int poolCount_ = 0;
  KelValue** pool_ = nullptr;
};

// A function of DefineFunction: parameters by name, the caller's registers.
class KEL_API KelScriptFunction1 : public KelScriptFunctionBase {
 public:
  static KelScriptFunction1* Create(const KelCodeImage* image, const std::uint8_t* record,
                                    KelScriptFunctionBase* definer, KelValue* target);
  KelScriptFunctionBase* Clone(KelValue* newTarget) override;
  const char* GetName() const override;
  int GetParameterCount() const override;
  const std::uint8_t* GetBody() const override { return record_ + 24; }
  int GetBodyLength() const override;
  void BindArgument(KelValue* value, int index) override;

 private:
  KelScriptFunction1(const KelCodeImage* image, const std::uint8_t* record, KelScriptFunctionBase* definer,
                     KelValue* target)
      : KelScriptFunctionBase(image, definer, target), record_(record) {}
  const std::uint8_t* record_;
};

// A function of DefineFunction2: a register window of its own, preloads,
// parameters in registers or by name.
class KEL_API KelScriptFunction2 : public KelScriptFunctionBase {
 public:
  static KelScriptFunction2* Create(const KelCodeImage* image, const std::uint8_t* record,
                                    KelScriptFunctionBase* definer, KelValue* target);
  KelScriptFunctionBase* Clone(KelValue* newTarget) override;
  const char* GetName() const override;
  int GetParameterCount() const override;
  const std::uint8_t* GetBody() const override { return record_ + 28; }
  int GetBodyLength() const override;
  void EnterCall(KelValue* thisObject, KelCallSave& save) override;
  void BindArgument(KelValue* value, int index) override;
  void LeaveCall(KelCallSave& save) override;

 private:
  KelScriptFunction2(const KelCodeImage* image, const std::uint8_t* record, KelScriptFunctionBase* definer,
                     KelValue* target)
      : KelScriptFunctionBase(image, definer, target), record_(record) {}
  const std::uint8_t* record_;
};

// A raw action block run as a call (clip events): no parameters, no clone.
class KEL_API KelScriptFunctionByteCodeBlock : public KelScriptFunctionBase {
 public:
  static KelScriptFunctionByteCodeBlock* Create(const KelCodeImage* image, const std::uint8_t* code,
                                                int length, KelValue* target, const char* name);
  KelScriptFunctionBase* Clone(KelValue*) override { return nullptr; }
  const char* GetName() const override { return name_; }
  int GetParameterCount() const override { return 0; }
  const std::uint8_t* GetBody() const override { return code_; }
  int GetBodyLength() const override { return length_; }
  void BindArgument(KelValue*, int) override {}

 private:
  KelScriptFunctionByteCodeBlock(const KelCodeImage* image, const std::uint8_t* code, int length,
                                 KelValue* target, const char* name)
      : KelScriptFunctionBase(image, nullptr, target), code_(code), length_(length), name_(name) {}
  const std::uint8_t* code_;
  int length_;
  const char* name_;
};

// Calls f with this object t and argc arguments on the value stack
// (argument 0 on top); leaves the result in their place.
KEL_API void KelCallFunctionValue(KelValue* f, KelValue* t, int argc);
