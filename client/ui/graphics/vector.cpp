#include "client/ui/graphics/vector.h"

#include "client/ui/graphics/graph.h"

int GraphClock()
{
    COBGraph* g = COBGraph::Instance();
    return g ? g->GetClock() : 0;
}

// ------------------------------------------------------------------ movers

CVCLinearInterpolation::CVCLinearInterpolation(int start, int duration, int endX, int endY)
    : m_t0(start), m_t1(start + duration), m_endX(endX), m_endY(endY), m_lastTime(start)
{
}

void CVCLinearInterpolation::At(double u, int& dx, int& dy)
{
    dx = m_startX + static_cast<int>(u * (m_endX - m_startX));
    dy = m_startY + static_cast<int>(u * (m_endY - m_startY));
}

int CVCLinearInterpolation::Step(int& dx, int& dy, int now)
{
    if (now >= m_t1) {
        dx = m_endX;
        dy = m_endY;
        return 0;
    }
    if (now > m_lastTime) {
        m_lastTime = now;
        At(static_cast<double>(now - m_t0) / static_cast<double>(m_t1 - m_t0), m_lastX, m_lastY);
    }
    dx = m_lastX;
    dy = m_lastY;
    return 1;
}

CVCQBCurveInterpolation::CVCQBCurveInterpolation(int start, int endX, int endY, int controlX, int controlY)
    : CVCLinearInterpolation(start, kDuration, endX, endY), m_cx(controlX), m_cy(controlY)
{
}

void CVCQBCurveInterpolation::At(double u, int& dx, int& dy)
{
    double v = 1.0 - u;
    dx = static_cast<int>(m_startX + (2 * u * v * m_cx + v * v * m_startX + u * u * m_endX));
    dy = static_cast<int>(m_startY + (2 * u * v * m_cy + v * v * m_startY + u * u * m_endY));
}

CVCDiscreteMove::CVCDiscreteMove(SVecKeyFrame const* frames, int count, int startIndex, bool loop, int now)
    : m_frames(frames, frames + (count > 0 ? count : 0)), m_loop(loop), m_index(startIndex), m_start(now)
{
    if (m_index < 0 || m_index >= static_cast<int>(m_frames.size()))
        m_index = 0;
    for (SVecKeyFrame& k : m_frames)
        if (k.duration < 0)
            k.duration = 0;
}

bool CVCDiscreteMove::Advance(int now)
{
    int n = static_cast<int>(m_frames.size());
    long long cycle = 0;
    for (SVecKeyFrame const& k : m_frames)
        cycle += k.duration > 0 ? k.duration : 0;
    // A loop skips whole cycles at once (it comes back to the same frame);
    // a loop whose frames take no time at all stops on its last frame.
    if (m_loop && cycle > 0) {
        long long whole = (static_cast<long long>(now) - m_start) / cycle - 1;
        if (whole > 0)
            m_start += static_cast<int>(whole * cycle);
    }
    while (static_cast<long long>(m_start) + m_frames[static_cast<size_t>(m_index)].duration <= now) {
        m_start += m_frames[static_cast<size_t>(m_index)].duration;
        if (++m_index >= n) {
            if (!m_loop || cycle <= 0) {
                m_index = n - 1;
                return false;
            }
            m_index = 0;
        }
    }
    return true;
}

int CVCDiscreteMove::Step(int& dx, int& dy, int now)
{
    if (m_frames.empty()) {
        dx = dy = 0;
        return 0;
    }
    bool running = Advance(now);
    SVecKeyFrame const& k = m_frames[static_cast<size_t>(m_index)];
    dx = k.x;
    dy = k.y;
    return running ? 1 : 0;
}

int CVCSmoothDiscreteMove::Step(int& dx, int& dy, int now)
{
    if (m_frames.empty()) {
        dx = dy = 0;
        return 0;
    }
    int n = static_cast<int>(m_frames.size());
    if (!Advance(now)) {
        dx = m_frames.back().x;
        dy = m_frames.back().y;
        return 0;
    }
    int next = m_index + 1;
    if (next >= n) {
        if (!m_loop) {
            dx = m_frames.back().x;
            dy = m_frames.back().y;
            return 0;
        }
        next = 0;
    }
    SVecKeyFrame const& a = m_frames[static_cast<size_t>(m_index)];
    SVecKeyFrame const& b = m_frames[static_cast<size_t>(next)];
    if (a.duration <= 0) {
        dx = b.x;
        dy = b.y;
        return 1;
    }
    long long left = m_start + a.duration - now, done = now - m_start;
    dx = static_cast<int>((left * a.x + done * b.x) / a.duration);
    dy = static_cast<int>((left * a.y + done * b.y) / a.duration);
    return 1;
}

// ------------------------------------------------------------------ vector

COBGraphVector::~COBGraphVector()
{
    delete m_mover;
}

void COBGraphVector::Offset(int& dx, int& dy)
{
    dx = dy = 0;
    if (!m_mover)
        return;
    if (m_mover->Step(dx, dy, GraphClock()) == 0) {
        m_x += dx;
        m_y += dy;
        dx = dy = 0;
        delete m_mover;
        m_mover = nullptr;
    }
}

void COBGraphVector::Finish()
{
    if (!m_mover)
        return;
    int dx = 0, dy = 0;
    m_mover->Step(dx, dy, GraphClock());
    m_x += dx;
    m_y += dy;
    delete m_mover;
    m_mover = nullptr;
}

int COBGraphVector::GetLocalX()
{
    int dx, dy;
    Offset(dx, dy);
    return m_x + dx;
}

int COBGraphVector::GetLocalY()
{
    int dx, dy;
    Offset(dx, dy);
    return m_y + dy;
}

int COBGraphVector::GetX()
{
    return GetLocalX() + (m_parent ? m_parent->GetX() : 0);
}

int COBGraphVector::GetY()
{
    return GetLocalY() + (m_parent ? m_parent->GetY() : 0);
}

void COBGraphVector::GetAll(int* x, int* y, int* localX, int* localY, int* parentX, int* parentY)
{
    int dx, dy;
    Offset(dx, dy);
    int px = 0, py = 0;
    if (m_parent) {
        px = m_parent->GetX();
        py = m_parent->GetY();
    }
    if (localX)
        *localX = m_x + dx;
    if (localY)
        *localY = m_y + dy;
    if (parentX)
        *parentX = px;
    if (parentY)
        *parentY = py;
    if (x)
        *x = m_x + dx + px;
    if (y)
        *y = m_y + dy + py;
}

void COBGraphVector::SetXY(int x, int y)
{
    m_parent = nullptr;
    delete m_mover;
    m_mover = nullptr;
    m_x = x;
    m_y = y;
}

void COBGraphVector::SetLocalXY(int x, int y)
{
    COBGraphVector* parent = m_parent;
    SetXY(x, y);
    m_parent = parent;
}

void COBGraphVector::SetX(int x)
{
    SetXY(x, m_y);
}

void COBGraphVector::SetY(int y)
{
    SetXY(m_x, y);
}

void COBGraphVector::MoveTo(int x, int y, int duration, bool finishFirst)
{
    if (duration) {
        Finish();
        m_mover = new CVCLinearInterpolation(GraphClock(), duration, x - m_x, y - m_y);
        return;
    }
    if (finishFirst)
        Finish();
    m_x = x;
    m_y = y;
}

void COBGraphVector::SetMover(CVecCtrl* mover)
{
    Finish();
    m_mover = mover;
}

void COBGraphVector::CurveTo(int x, int y, bool side)
{
    Finish();
    int dx = x - m_x, dy = y - m_y;
    int cx, cy;
    if (side) {
        cx = dx / 2 - dy * 2 / 3;
        cy = dy / 2 + dx * 2 / 3;
    } else {
        cx = dx / 2 + dy * 2 / 3;
        cy = dy / 2 - dx * 2 / 3;
    }
    m_mover = new CVCQBCurveInterpolation(GraphClock(), dx, dy, cx, cy);
}
