#pragma once
// ZList<T>: a doubly linked list whose nodes come from the recycler of
// their type (blocks of 16). A position is the address of an element; the
// node's links lie in front of it.
#include "client/core/framework/zrecyclable.h"

#include <cstddef>
#include <new>
#include <utility>

template <class T>
class ZList
{
    struct Node
    {
        Node* next;
        Node* prev;
        alignas(T) unsigned char storage[sizeof(T)];

        T* Value() noexcept { return std::launder(reinterpret_cast<T*>(storage)); }
        static Node* Of(const T* pos) noexcept
        {
            return reinterpret_cast<Node*>(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(pos)) -
                                           offsetof(Node, storage));
        }
    };
    using NodeRecycler = ZRecyclable<Node, 16, ZList>;

public:
    using Position = T*;

    ZList() noexcept = default;
    ZList(const ZList& o) { Assign(o); }
    ZList(ZList&& o) noexcept : m_count(o.m_count), m_head(o.m_head), m_tail(o.m_tail)
    {
        o.m_count = 0;
        o.m_head = o.m_tail = nullptr;
    }
    virtual ~ZList() { RemoveAll(); }
    ZList& operator=(const ZList& o)
    {
        if (this != &o)
            Assign(o);
        return *this;
    }
    ZList& operator=(ZList&& o) noexcept
    {
        if (this != &o)
        {
            RemoveAll();
            std::swap(m_count, o.m_count);
            std::swap(m_head, o.m_head);
            std::swap(m_tail, o.m_tail);
        }
        return *this;
    }

    int GetCount() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    T* GetHeadPosition() const noexcept { return m_head ? m_head->Value() : nullptr; }
    T* GetTailPosition() const noexcept { return m_tail ? m_tail->Value() : nullptr; }

    // Appends at the tail and returns the new element's position.
    T* AddTail(const T& v) { return Link(Make(v), m_tail, nullptr); }
    T* AddTail(T&& v) { return Link(Make(std::move(v)), m_tail, nullptr); }
    T* AddTailNew() { return Link(Make(), m_tail, nullptr); }
    T* AddTailCopy(const T& v) { return AddTail(v); }
    T* AppendNew() { return AddTailNew(); }
    T* AppendCopy(const T& v) { return AddTail(v); }
    T* AddHead(const T& v) { return Link(Make(v), nullptr, m_head); }
    // Inserts before or after the element at pos.
    T* InsertBefore(T* pos, const T& v) { return pos ? Link(Make(v), Node::Of(pos)->prev, Node::Of(pos)) : AddHead(v); }
    T* InsertAfter(T* pos, const T& v) { return pos ? Link(Make(v), Node::Of(pos), Node::Of(pos)->next) : AddTail(v); }

    // The first element equal to key (the element's == decides which field
    // is compared), or null.
    template <class K>
    T* Find(const K& key) const
    {
        for (Node* n = m_head; n; n = n->next)
            if (*n->Value() == key)
                return n->Value();
        return nullptr;
    }
    // For lists of references: the first element whose reference points
    // at obj, or null.
    template <class O>
    T* FindByPointer(const O* obj) const
    {
        for (Node* n = m_head; n; n = n->next)
            if (n->Value()->get() == obj)
                return n->Value();
        return nullptr;
    }
    template <class P>
    T* FindIf(P&& pred) const
    {
        for (Node* n = m_head; n; n = n->next)
            if (pred(*n->Value()))
                return n->Value();
        return nullptr;
    }

    // Returns pos and moves it to the next (null after the tail).
    T* GetNext(T*& pos) const noexcept
    {
        T* cur = pos;
        Node* next = Node::Of(cur)->next;
        pos = next ? next->Value() : nullptr;
        return cur;
    }
    T* GetPrev(T*& pos) const noexcept
    {
        T* cur = pos;
        Node* prev = Node::Of(cur)->prev;
        pos = prev ? prev->Value() : nullptr;
        return cur;
    }

    void RemoveAt(T* pos)
    {
        if (!pos)
            return;
        Node* n = Node::Of(pos);
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        --m_count;
        Destroy(n);
    }
    void RemoveHead() { RemoveAt(GetHeadPosition()); }
    void RemoveTail() { RemoveAt(GetTailPosition()); }

    void RemoveAll()
    {
        Node* n = m_head;
        m_head = m_tail = nullptr;
        m_count = 0;
        while (n)
        {
            Node* next = n->next;
            Destroy(n);
            n = next;
        }
    }

    // Empties the list, then appends a copy of every element of o.
    void Assign(const ZList& o)
    {
        if (this == &o)
            return;
        RemoveAll();
        for (Node* n = o.m_head; n; n = n->next)
            AddTail(*n->Value());
    }

    class iterator
    {
    public:
        explicit iterator(Node* n) : m_n(n) {}
        T& operator*() const { return *m_n->Value(); }
        T* operator->() const { return m_n->Value(); }
        iterator& operator++()
        {
            m_n = m_n->next;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_n != o.m_n; }
        bool operator==(const iterator& o) const { return m_n == o.m_n; }

    private:
        Node* m_n;
    };
    iterator begin() const { return iterator(m_head); }
    iterator end() const { return iterator(nullptr); }

    // Inspection for tests: blocks the node recycler of this element type
    // has carved so far.
    static int CountNodeBlocks() noexcept { return NodeRecycler::Recycler().CountBlocks(); }

private:
    template <class... A>
    static Node* Make(A&&... a)
    {
        Node* n = static_cast<Node*>(NodeRecycler::Take());
        try
        {
            new (n->storage) T(std::forward<A>(a)...);
        }
        catch (...)
        {
            NodeRecycler::GiveBack(n);
            throw;
        }
        return n;
    }
    static void Destroy(Node* n)
    {
        n->Value()->~T();
        NodeRecycler::GiveBack(n);
    }
    T* Link(Node* n, Node* prev, Node* next) noexcept
    {
        n->prev = prev;
        n->next = next;
        (prev ? prev->next : m_head) = n;
        (next ? next->prev : m_tail) = n;
        ++m_count;
        return n->Value();
    }

    int m_count = 0;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};

// A set kept as a list: no state of its own; filled with the list
// operations.
template <class T>
class ZSet : public ZList<T>
{
};

// ZFixedArray<T, N>: N elements in place (the streams' 64 KB copy buffer).
template <class T, int N, int Z = 0>
struct ZFixedArray
{
    T data[N];

    static constexpr int GetCount() noexcept { return N; }
    T* GetData() noexcept { return data; }
    T& operator[](int i) noexcept { return data[i]; }
    const T& operator[](int i) const noexcept { return data[i]; }
};
