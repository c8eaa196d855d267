// The job release gate.
#include "movie/core/gate.h"

#include <new>

#include "movie/codec/allocator.h"

namespace jx::core {

ReleaseGate::ReleaseGate(Allocator* allocator, std::uint32_t allowance, bool passThrough)
    : allocator_(allocator ? allocator : &LibraryAllocator()), allowance_(allowance), passThrough_(passThrough)
{
    mutex_.Create(nullptr, true);
}

ReleaseGate::~ReleaseGate()
{
    while (blocks_) {
        Block* next = blocks_->next;
        allocator_->Free(blocks_, 0);
        blocks_ = next;
    }
}

// Called under the mutex: a freed node, else the next of the newest block,
// else a new block.
ReleaseGate::Node* ReleaseGate::TakeNode()
{
    if (freeNodes_) {
        Node* n = freeNodes_;
        freeNodes_ = n->next;
        return n;
    }
    if (carved_ == kNodesPerBlock) {
        void* memory = allocator_->Alloc(sizeof(Block), "jx::core::ReleaseGate", 0, 16, 0);
        if (!memory)
            return nullptr;
        auto* block = new (memory) Block;
        block->next = blocks_;
        blocks_ = block;
        carved_ = 0;
    }
    return &blocks_->nodes[carved_++];
}

bool ReleaseGate::Submit(const JobHandle* handle)
{
    mutex_.Lock();
    if (passThrough_) {
        if (handle)
            SubmitJob(*handle);
        mutex_.Unlock();
        return true;
    }
    bool kept = true;
    if (handle) {
        Node* n = TakeNode();
        if (n) {
            n->handle = *handle;
            n->next = nullptr;
            if (tail_)
                tail_->next = n;
            else
                head_ = n;
            tail_ = n;
            ++pending_;
        } else {
            kept = false;
        }
    }
    while (head_ && allowance_ > 0) {
        --allowance_;
        Node* n = head_;
        head_ = n->next;
        if (!head_)
            tail_ = nullptr;
        --pending_;
        const JobHandle h = n->handle;
        n->next = freeNodes_;
        freeNodes_ = n;
        SubmitJob(h);
    }
    mutex_.Unlock();
    return kept;
}

void ReleaseGate::RaiseAllowance(std::uint32_t count)
{
    mutex_.Lock();
    allowance_ += count;
    mutex_.Unlock();
}

void ReleaseGate::SetPassThrough(bool on)
{
    MutexHold hold(mutex_);
    passThrough_ = on;
}

std::uint32_t ReleaseGate::Allowance()
{
    MutexHold hold(mutex_);
    return allowance_;
}

std::uint32_t ReleaseGate::Pending()
{
    MutexHold hold(mutex_);
    return pending_;
}

}  // namespace jx::core
