#pragma once
// Animated values of the 2D layer: a pair (x, y) with an optional parent
// (the absolute value adds the parent's) and an optional mover that adds a
// time-dependent offset read at the graph's animation clock; a finished
// mover's last offset is folded into the base.
#include "client/core/framework/zref.h"

#include <vector>

class CVecCtrl {
public:
    // 1 while running, 0 when finished (the final offset in dx, dy).
    virtual int Step(int& dx, int& dy, int now) = 0;
    virtual ~CVecCtrl() = default;
};

class CVCLinearInterpolation : public CVecCtrl {
public:
    CVCLinearInterpolation(int start, int duration, int endX, int endY);
    int Step(int& dx, int& dy, int now) override;

protected:
    // The offset at fraction u of the way (0 < u < 1).
    virtual void At(double u, int& dx, int& dy);

    int m_t0, m_t1;
    int m_startX = 0, m_startY = 0;
    int m_endX, m_endY;
    int m_lastTime;
    int m_lastX = 0, m_lastY = 0;
};

class CVCQBCurveInterpolation : public CVCLinearInterpolation {
public:
    static constexpr int kDuration = 1500;
    CVCQBCurveInterpolation(int start, int endX, int endY, int controlX, int controlY);

protected:
    void At(double u, int& dx, int& dy) override;

private:
    int m_cx, m_cy;
};

struct SVecKeyFrame {
    int duration;
    int x;
    int y;
};

class CVCDiscreteMove : public CVecCtrl {
public:
    CVCDiscreteMove(SVecKeyFrame const* frames, int count, int startIndex, bool loop, int now);
    int Step(int& dx, int& dy, int now) override;

protected:
    // Moves to the key frame that holds now; false when the frames ran out.
    bool Advance(int now);

    std::vector<SVecKeyFrame> m_frames;
    bool m_loop;
    int m_index;
    int m_start;
};

class CVCSmoothDiscreteMove : public CVCDiscreteMove {
public:
    using CVCDiscreteMove::CVCDiscreteMove;
    int Step(int& dx, int& dy, int now) override;
};

class COBGraphVector : public ZRefCounted {
public:
    COBGraphVector(int x = 0, int y = 0) : m_x(x), m_y(y) {}
    ~COBGraphVector() override;

    int GetX();
    int GetY();
    int GetLocalX();
    int GetLocalY();
    // absolute x, y, local x, y, the parent's absolute x, y.
    void GetAll(int* x, int* y, int* localX, int* localY, int* parentX, int* parentY);

    // Sets the base and drops the mover and the parent: the vector stands
    // alone at (x, y).
    void SetXY(int x, int y);
    // The same, staying chained to the parent: (x, y) is an offset from it.
    void SetLocalXY(int x, int y);
    void SetX(int x);
    void SetY(int y);
    void MoveTo(int x, int y, int duration, bool finishFirst);
    void SetMover(CVecCtrl* mover);
    void CurveTo(int x, int y, bool side);

    void SetParent(COBGraphVector* parent) { m_parent = parent; }
    COBGraphVector* GetParent() const { return m_parent; }
    bool HasMover() const { return m_mover != nullptr; }
    CVecCtrl* Mover() const { return m_mover; }
    int BaseX() const { return m_x; }
    int BaseY() const { return m_y; }

private:
    // The mover's offset at the clock; a finished mover is folded into the
    // base and deleted.
    void Offset(int& dx, int& dy);
    void Finish();

    int m_x, m_y;
    ZRef<COBGraphVector> m_parent;
    CVecCtrl* m_mover = nullptr;
};

// The animation clock the movers read: the graph's, 0 without a graph.
int GraphClock();
