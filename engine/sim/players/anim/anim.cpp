/*
 * Switches an evaluator node to the handler of its current input's type, gives data images a way
 * to reach reference-table records, and owns the renderer's two buffers. A node's descriptor leads
 * to its handler table, the handler's operations supply bind and evaluate, and the node's flags
 * carry the state between calls. The published accessor is also what the unload callback uses to
 * walk a table. The buffers are file-level state, null until allocated and again once freed.
 */
#include "engine/sim/players/anim/anim.h"

#include <cstdlib>
#include <cstring>

#include "engine/data/ebo/ebolinks.h"

namespace GwglAnim {

const InputTypeHandler* HandlerTable::Find(HandlerTable* table, EboSymbol type) {
  if (!table) return nullptr;
  Entry* e = table->Entries();
  for (std::uint32_t i = 0; i < table->count; ++i) {
    if (e[i].type != type.Handle()) continue;
    // Copied out first because the shift overwrites this slot: a hit at index 2 of A, B, C leaves
    // C, A, B. A pointer to an entry may therefore name another type after a look-up.
    Entry hit = e[i];
    std::memmove(&e[1], &e[0], sizeof(Entry) * i);
    e[0] = hit;
    return hit.handler;
  }
  return nullptr;
}

HandlerTable* EvaluatorDescriptor::GetHandlerTable(const EvaluatorDescriptor* d) {
  if (!d || !(d->flags & 2)) return nullptr;
  const auto* base = reinterpret_cast<const std::uint8_t*>(d);
  std::size_t at = 8;
  if (d->flags & 1) {
    std::uint16_t lengths[4];
    std::memcpy(lengths, base + 4, sizeof lengths);
    at = 12;
    for (std::uint16_t n : lengths) at += 2u * n;
    // Lengths 1, 0, 0, 0 give 12 + 2 = 14, rounded up to 16.
    at = (at + 7) & ~std::size_t{7};
  }
  return reinterpret_cast<HandlerTable*>(const_cast<std::uint8_t*>(base + at));
}

EboExternalVariable* Evaluator::GetExternalVariable(EboReferenceTable* table, std::uint32_t index) {
  return reinterpret_cast<EboExternalVariable*>(reinterpret_cast<std::uint8_t*>(table) + 24 + 20 * std::size_t{index});
}

bool Evaluator::RebindInput(const Input* last, const Input* next, Evaluator* node) {
  if (next == last) return false;
  if (node->flags & kEvaluating) return false;  // the evaluation this call started
  const InputTypeHandler* handler =
      HandlerTable::Find(EvaluatorDescriptor::GetHandlerTable(node->descriptor), EboSymbol::FromHandle(next->type));
  // No plug-in plays this type: the node stays as it was and nothing is
  // evaluated (its function would read the record as another kind).
  if (!handler) return true;
  // kBound says an evaluate function was installed here; a matching type alone does not. False
  // leaves the evaluation to the caller.
  if ((node->flags & kBound) && last && next->type == last->type) {
    handler->operations->bind(handler, node);
    return false;
  }
  node->evaluate = handler->operations->evaluate;
  handler->operations->bind(handler, node);
  // Raised before evaluate runs, since an evaluate function may call RebindInput itself and would
  // otherwise install and run again without end.
  node->flags |= kEvaluating | kBound;
  if (node->stateChanged) node->stateChanged(node);
  node->evaluate(node);
  node->flags &= ~static_cast<std::uint32_t>(kEvaluating);
  if (node->stateChanged) node->stateChanged(node);
  return true;
}

void ReferenceTableOnUnload(void* table) { ReferenceTable_UnbindAll(static_cast<EboReferenceTable*>(table)); }

namespace {
void NoLoad(void*) {}
}  // namespace

// What images import as "ptr": the entry of this table that holds the
// accessor (an image word holds a link, never a code address).
const EboReferenceAccessor kReferenceAccessors[] = {&Evaluator::GetExternalVariable};

void PublishReferenceTableRoutines(EboManager& manager, const std::vector<std::string>& evaluatorTypes) {
  static const EboSymbol ns("GwglAnim::Evaluator::GetExternalVariable");
  manager.SetVariable(EboSymbol("ptr"), ns.Handle(), const_cast<EboReferenceAccessor*>(&kReferenceAccessors[0]));
  std::vector<std::string> names;
  names.reserve(evaluatorTypes.size() + 32);
  names = evaluatorTypes;
  names.emplace_back("GwglAnim::SkelAnimCacheEval_0");
  for (const std::string& name : names)
    if (manager.FindStructDefinition(name)) manager.SetRuleCallbacks(name, NoLoad, ReferenceTableOnUnload);
}

}  // namespace GwglAnim

std::uint32_t ReferenceTable_UnbindAll(EboReferenceTable* table) {
  for (std::uint32_t i = 0; i < table->count; ++i)
    EboInstanceTree::UnbindRecord(GwglAnim::Evaluator::GetExternalVariable(table, i));
  return table->count;
}

namespace {
float* g_boneMatrices = nullptr;
float* g_matricesNodes = nullptr;
}  // namespace

void ANIM_allocBoneMatrixBuffers() {
  // The first pointer stands for both buffers, so a repeated call changes nothing.
  if (g_boneMatrices) return;
  g_boneMatrices = static_cast<float*>(std::aligned_alloc(128, sizeof(float) * 16 * kBoneMatrixCount));
  std::memset(g_boneMatrices, 0, sizeof(float) * 16 * kBoneMatrixCount);
  // 4896 rounded up to the alignment, as aligned_alloc asks.
  g_matricesNodes = static_cast<float*>(std::aligned_alloc(128, (kMatricesNodeBufferBytes + 127) & ~127));
  // Clears the 4896 bytes in use; the allocation is 39 * 128 = 4992.
  std::memset(g_matricesNodes, 0, kMatricesNodeBufferBytes);
}

void ANIM_freeBoneMatrixBuffers() {
  std::free(g_boneMatrices);
  std::free(g_matricesNodes);
  // Null again, so a later allocation starts afresh and the getter stops handing out freed memory.
  g_boneMatrices = nullptr;
  g_matricesNodes = nullptr;
}

float* ANIM_getBoneMatrixBuffer(int index) {
  return index == 0 ? g_boneMatrices : index == 1 ? g_matricesNodes : nullptr;
}
