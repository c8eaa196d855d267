// The tactic prediction scheduler and its manager.
#include <cstring>

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ai/tactics.h"

namespace {

// One instance for the whole program, null until Create succeeds and again after Destroy, so Get
// can return null.
AITacticsManager* g_manager = nullptr;

// The node must be on the list given. A node with both links null is taken for the only element,
// so unlinking one that isn't listed would empty head and tail.
template <class Node>
void Unlink(Node* n, Node** head, Node** tail) {
  if (n->prev) n->prev->next = n->next;
  else *head = n->next;
  if (n->next) n->next->prev = n->prev;
  else *tail = n->prev;
  n->next = n->prev = nullptr;
}

template <class Node>
void Append(Node* n, Node** head, Node** tail) {
  n->next = nullptr;
  n->prev = *tail;
  if (*tail) (*tail)->next = n;
  else *head = n;
  *tail = n;
}

}  // namespace

// --- Scheduler -------------------------------------------------------------

void TacticPredictionScheduler::Init() {
  activeHead_ = activeTail_ = nullptr;
  pendingHead_ = pendingTail_ = nullptr;
  activeFree_ = nullptr;
  // Building from the last index down leaves node 0 at the head of the free list, so nodes are
  // first handed out in index order. Free nodes are chained through next alone.
  for (int i = kSlots - 1; i >= 0; --i) {
    activeNodes_[i] = ActiveNode{activeFree_, nullptr, -1, nullptr, 0};
    activeFree_ = &activeNodes_[i];
  }
  pendingFree_ = nullptr;
  for (int i = kPending - 1; i >= 0; --i) {
    pendingNodes_[i] = PendingNode{pendingFree_, nullptr, 0, nullptr};
    pendingFree_ = &pendingNodes_[i];
  }
  for (TacticPredictionSlot& s : slots_) {
    s.inUse = 0;
    s.optionSet.InitOptionSet();
    s.score.value = 0;
  }
  listener_ = nullptr;
  nextInstanceId_ = 0;
  cursor_ = nullptr;
}

void TacticPredictionScheduler::FreePending(PendingNode* n) {
  Unlink(n, &pendingHead_, &pendingTail_);
  n->driver = nullptr;
  n->next = pendingFree_;
  pendingFree_ = n;
}

// Puts a driver straight on the active list without asking CanStart. Returns false, leaving
// driver->slot untouched, when the code is already active or no slot is free. BeforeActivate has
// been called by then in the second case but not in the first.
bool TacticPredictionScheduler::Activate(TacticPredictionDriverBase* driver, std::int32_t code) {
  for (const ActiveNode* n = activeHead_; n; n = n->next)
    if (slots_[n->slotIndex].code == code) return false;
  if (listener_) listener_->BeforeActivate(driver, code);
  int index = -1;
  for (int i = 0; i < kSlots && index < 0; ++i)
    if (!slots_[i].inUse) index = i;
  if (index < 0) return false;
  TacticPredictionSlot& slot = slots_[index];
  slot.inUse = 1;
  ActiveNode* node = activeFree_;
  if (!node) {
    slot.inUse = 0;
    return false;
  }
  activeFree_ = node->next;
  // -1 marks a driver that hasn't run yet: Update calls Start on seeing it, and ScoreSlots passes
  // over the slot until then.
  node->lastUpdateTick = -1;
  node->driver = driver;
  node->slotIndex = index;
  Append(node, &activeHead_, &activeTail_);
  ClearSlot(&slot);
  slot.code = code;
  slot.instanceId = nextInstanceId_++;
  // The slot is cleared, coded and attached before any callback, because the driver and the
  // listener's OnActivated reach it through driver->slot.
  driver->slot = &slot;
  driver->OnAttach();
  driver->OnActivate();
  if (!cursor_) cursor_ = activeHead_;
  if (listener_) listener_->OnActivated(driver, code);
  return true;
}

// Only the pending list is checked for duplicates, so a code may be active and pending at once.
// Remove and PostEvent depend on this when they queue a suspended driver before its active node is
// gone.
bool TacticPredictionScheduler::Queue(TacticPredictionDriverBase* driver, std::int32_t code) {
  for (const PendingNode* n = pendingHead_; n; n = n->next)
    if (n->code == code) return false;
  if (listener_) listener_->BeforeQueue(driver, code);
  PendingNode* node = pendingFree_;
  if (!node) return false;
  pendingFree_ = node->next;
  node->code = code;
  node->driver = driver;
  Append(node, &pendingHead_, &pendingTail_);
  if (listener_) listener_->OnQueued(driver, code);
  return true;
}

void TacticPredictionScheduler::Remove(ActiveNode* node, bool askDriver) {
  TacticPredictionDriverBase* driver = node->driver;
  TacticPredictionSlot& slot = slots_[node->slotIndex];
  if (askDriver && driver->OnEvent(TPE_RESET) == TPD_SUSPEND) Queue(driver, slot.code);
  if (cursor_ == node) {
    // The cursor must not stay on a node going back to the free list. It moves to the next node,
    // or wraps to the head; if that is the same node, it was the last one and the cursor becomes
    // null.
    cursor_ = node->next ? node->next : activeHead_;
    if (cursor_ == node) cursor_ = nullptr;
  }
  // The code and driver are kept in locals because the listener is told last, when the slot is
  // already free and driver->slot is null.
  const std::int32_t code = slot.code;
  Unlink(node, &activeHead_, &activeTail_);
  node->driver = nullptr;
  node->next = activeFree_;
  activeFree_ = node;
  slot.inUse = 0;
  driver->slot = nullptr;
  if (listener_) listener_->OnRemoved(driver, code);
}

bool TacticPredictionScheduler::RemoveByCode(std::int32_t code, bool askDriver) {
  for (ActiveNode* n = activeHead_; n; n = n->next) {
    if (slots_[n->slotIndex].code != code) continue;
    Remove(n, askDriver);
    return true;
  }
  return false;
}

void TacticPredictionScheduler::PostEvent(std::int32_t event) {
  for (ActiveNode* n = activeHead_; n;) {
    // Taken before the event, since Remove reuses n->next to chain the node into the free list.
    ActiveNode* next = n->next;
    const std::int32_t r = n->driver->OnEvent(event);
    if (r == TPD_FINISHED) {
      Remove(n, false);
    } else if (r == TPD_SUSPEND) {
      // Queue comes first: Remove clears n->driver and releases the slot that holds the code.
      Queue(n->driver, slots_[n->slotIndex].code);
      Remove(n, false);
    }
    n = next;
  }
}

// Starts the pending drivers that are ready, then runs at most budget active ones, resuming where
// the last call stopped so that all get a turn over several ticks.
void TacticPredictionScheduler::Update(std::int32_t budget) {
  for (PendingNode* n = pendingHead_; n;) {
    PendingNode* next = n->next;
    if (n->driver->CanStart()) {
      // A driver whose activation fails leaves the queue all the same; the
      // next reset queues it again.
      Activate(n->driver, n->code);
      FreePending(n);
    }
    n = next;
  }
  if (!cursor_) return;
  if (budget > kSlots) budget = kSlots;
  // The nodes are gathered before any driver runs, because removing one changes the links this
  // walk follows. Capping budget at kSlots keeps the array within bounds.
  ActiveNode* collected[kSlots];
  int count = 0;
  for (ActiveNode* n = cursor_; count < budget;) {
    collected[count++] = n;
    n = n->next ? n->next : activeHead_;
    // With A, B, C active, the cursor on C and a budget of 2, this collects C and A and leaves the
    // cursor on B. Coming back to the first node ends the round early, so no driver runs twice in
    // a call.
    cursor_ = n;
    if (n == collected[0]) break;
  }
  const std::int32_t now = MATCH_tick();
  for (int i = 0; i < count; ++i) {
    ActiveNode* n = collected[i];
    TacticPredictionDriverBase* driver = n->driver;
    if (n->lastUpdateTick == -1) driver->Start();
    const std::int32_t r = driver->Update();
    n->lastUpdateTick = now;
    if (r == TPD_CONTINUE) {
      // Options are evaluated before Score, and only for a driver that continues; the other two
      // results give up the slot.
      EvaluateSlotOptions(driver->slot);
      driver->Score();
    } else if (r == TPD_FINISHED) {
      Remove(n, false);
    } else if (r == TPD_SUSPEND) {
      Queue(driver, slots_[n->slotIndex].code);
      Remove(n, false);
    }
  }
}

void TacticPredictionScheduler::Reset(TacticPredictionSubController* listener) {
  listener_ = listener;
  nextInstanceId_ = 0;
  cursor_ = nullptr;
  // The listener is set beforehand, so removals made here are reported to the new one. Drivers
  // that answer with suspend land in the pending list, which is emptied next.
  PostEvent(TPE_RESET);
  while (pendingHead_) FreePending(pendingHead_);
  for (TacticPredictionSlot& s : slots_) {
    s.inUse = 0;
    s.optionSet.BuildOptionList();
  }
}

int TacticPredictionScheduler::ActiveCount() const {
  int n = 0;
  for (const ActiveNode* a = activeHead_; a; a = a->next) ++n;
  return n;
}

int TacticPredictionScheduler::PendingCount() const {
  int n = 0;
  for (const PendingNode* a = pendingHead_; a; a = a->next) ++n;
  return n;
}

const TacticPredictionScheduler::ActiveNode* TacticPredictionScheduler::FindActive(
    const TacticPredictionDriverBase* driver) const {
  for (const ActiveNode* n = activeHead_; n; n = n->next)
    if (n->driver == driver) return n;
  return nullptr;
}

// --- Manager ---------------------------------------------------------------

const AITacticsManager::DriverRegistration AITacticsManager::kRegistrations[kStandardDrivers] = {
    {0, 0, 1, 1},    {1, 0, 1, 1},    {2, 0, 1, 1},    {3, 0, 1, 1},    {4, 0, 1, 1},    {5, 0, 1, 1},
    {6, 0, 1, 1},    {7, 0, 1, 1},    {8, 0, 1, 1},    {9, 0, 1, 1},    {10, 0, 1, 1},   {11, 0, 1, 1},
    {12, 0, 1, 1},   {1000, 1, 1, 1}, {1001, 1, 1, 1}, {1002, 1, 1, 1}, {1003, 1, 1, 1}, {1004, 1, 1, 1},
    {1005, 1, 1, 1}, {1006, 1, 1, 1}, {1007, 1, 1, 1}, {1008, 1, 1, 1}, {1009, 1, 1, 1}, {1010, 1, 1, 1},
    {1011, 1, 1, 1}, {1012, 1, 1, 1},
};

void AITacticsManagerTPController::OnActivated(TacticPredictionDriverBase* driver, std::int32_t) {
  driver->slot->info.map = manager->PredictionMap();
}

std::int32_t AITacticsManagerTPController::OnRemoved(TacticPredictionDriverBase*, std::int32_t code) {
  manager->ShortRange().Release(code);
  return 0;
}

AITacticsManager::AITacticsManager() {
  controller.manager = this;
  predictionMap.Construct(PolarOccupancyMap::ActorPosition, 32, 0.2f, 0.003f, "AITACTIC_PA", 0);
  // Side 1 codes start at 1000, so code 1003 becomes side 1, tacticType 3, the counterpart of code
  // 3 on side 0.
  for (int i = 0; i < kStandardDrivers; ++i) {
    const DriverRegistration& r = kRegistrations[i];
    standard_[i].side = r.side;
    standard_[i].tacticType = r.side == 1 ? r.code - 1000 : r.code;
  }
  shortRangeTable.Init(this);
}

AITacticsManager::~AITacticsManager() { predictionMap.Destroy(); }

bool AITacticsManager::Create() {
  if (g_manager) return true;
  g_manager = AI_newOrNull<AITacticsManager>();
  return g_manager != nullptr;
}

void AITacticsManager::Destroy() {
  delete g_manager;
  g_manager = nullptr;
}

AITacticsManager* AITacticsManager::Get() { return g_manager; }

// The standard drivers are queued last because the scheduler's reset empties the pending list.
// They become active in a later Update, once CanStart agrees.
void AITacticsManager::Reset() {
  lastPlayerInControl = nullptr;
  controller.manager = this;
  scheduler.Reset(&controller);
  shortRangeTable.Init(this);
  for (int i = 0; i < kStandardDrivers; ++i)
    if (kRegistrations[i].queueOnReset) scheduler.Queue(&standard_[i], kRegistrations[i].code);
}

void AITacticsManager::PostGameEvents() {
  const std::int32_t now = MATCH_tick();
  const std::int32_t state = MATCH_playState();
  const bool previousInPlay = MATCH_previousPlayState() == kPlayStateOpenPlay;
  bool stoppedCheck = true;
  if (MATCH_playStateTick() == now && state != kPlayStateOpenPlay) {
    if (previousInPlay) scheduler.PostEvent(TPE_PLAY_STOPPED);
    else stoppedCheck = false;
  }
  const Player* c = AI_playerInControl();
  if (stoppedCheck && previousInPlay && c) scheduler.PostEvent(TPE_STOPPED_IN_CONTROL);
  if (c != lastPlayerInControl) {
    AiPlayers& players = *AI_players();
    // Possession counts as changed only when control goes directly from one side's player to the
    // other's. If nobody is in control in between, null is stored and the next player raises no
    // event.
    if (c && lastPlayerInControl && players.Side(c) != players.Side(lastPlayerInControl))
      scheduler.PostEvent(TPE_POSSESSION);
    lastPlayerInControl = c;
  }
}

// Events go first, so drivers that finish or suspend on them are off the active list before the
// scheduler runs. The short-range table is refreshed ahead of the drivers, and only in open play.
void AITacticsManager::Update(std::int32_t budget) {
  PostGameEvents();
  if (MATCH_playState() == kPlayStateOpenPlay) shortRangeTable.Refresh();
  scheduler.Update(budget);
}

bool AITacticsManager::AddDriver(std::int32_t code, TacticPredictionDriverBase* driver) {
  return scheduler.Activate(driver, code);
}

// The driver is asked first and may answer with suspend, in which case it is queued again under
// the same code and can come back.
bool AITacticsManager::RemoveDriver(std::int32_t code) { return scheduler.RemoveByCode(code, true); }

// Slots are reused, so the instance id tells one activation from the next. Numbering restarts at 0
// on a reset, so ids must not be kept across it.
TacticPredictionSlot* AITacticsManager::FindPredictionById(std::int32_t instanceId) {
  for (const TacticPredictionScheduler::ActiveNode* n = scheduler.ActiveHead(); n; n = n->next) {
    TacticPredictionSlot& s = scheduler.Slot(n->slotIndex);
    if (s.instanceId == instanceId) return &s;
  }
  return nullptr;
}

// The caller's array needs room for every active driver that has been updated, at most kSlots
// entries.
int AITacticsManager::ScoreSlots(ScoredSlot* out, SlotEvaluator evaluator, void* context) {
  int count = 0;
  for (const TacticPredictionScheduler::ActiveNode* n = scheduler.ActiveHead(); n; n = n->next) {
    if (n->lastUpdateTick == -1) continue;
    TacticPredictionSlot* s = &scheduler.Slot(n->slotIndex);
    out[count++] = ScoredSlot{evaluator(s, context), s};
  }
  // Highest first; scores closer than 0.001 count as equal and keep their
  // list order.
  AI_insertionSort(out, count, [](const ScoredSlot& a, const ScoredSlot& b) {
    // A negative result puts a first: scores of 0.52 and 0.50 give about -20, so the higher one
    // leads.
    return SIM_floatToInt((b.score - a.score) * 1000.0f);
  });
  return count;
}

ScoredSlot* TACTICPRED_findScored(std::int32_t instanceId, ScoredSlot* array, int count) {
  for (int i = 0; i < count; ++i)
    if (array[i].slot && array[i].slot->instanceId == instanceId) return &array[i];
  return nullptr;
}
