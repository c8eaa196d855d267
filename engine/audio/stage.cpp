// The chain of stages a mixer channel pulls: kept sorted by order.
#include "engine/audio/stage.h"

SndStage* SND_chainInsert(SndStage* head, SndStage* stage) {
  if (!stage) return head;
  // Walking the link instead of the stage lets the head be replaced like any other. Passing equal
  // orders puts a newcomer behind its peers.
  SndStage** link = &head;
  while (*link && (*link)->order <= stage->order) link = &(*link)->next;
  stage->next = *link;
  *link = stage;
  return head;
}

SndStage* SND_chainRemove(SndStage* head, SndStage* stage) {
  for (SndStage** link = &head; *link; link = &(*link)->next)
    if (*link == stage) {
      *link = stage->next;
      stage->next = nullptr;
      break;
    }
  return head;
}

void SND_chainDestroy(SndStage* head) {
  while (head) {
    // Read first, since destroy releases the stage itself.
    SndStage* next = head->next;
    if (head->destroy) head->destroy(head);
    head = next;
  }
}
