// The ball's forecast and per-tick update against a bare loop of the same
// per-tick arithmetic (quadratic drag, lift, curl, gravity, the ground
// bounce and the sliding friction) without events, contact tests or the ring.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/sandbox/sandbox.h"

namespace {
// A curled, back-spun lob.
constexpr COORD3 kLob{2.5f, 9.0f, 14.0f};
constexpr float kCurl = 0.05f, kBackSpin = 0.4f;

BallSandbox& Sandbox() {
  static BallSandbox* sb = [] {
    auto* s = new BallSandbox;
    s->Start();
    return s;
  }();
  return *sb;
}

void BM_Forecast480(benchmark::State& state) {
  BallSandbox& sb = Sandbox();
  for (auto _ : state) {
    BALL_placeAt({0, 0, -1000}, false);
    BALL_launch(sb.player(0, 4), kLob, kCurl, kBackSpin, 0, 0);
    BALL_forecastGetPosition(480, true, nullptr, nullptr);
    benchmark::DoNotOptimize(BALL_state().forecast.available);
  }
}
BENCHMARK(BM_Forecast480);

void BM_BareLoop480(benchmark::State& state) {
  // The reference is bound before the sandbox starts but read only after it, so the constants
  // copied below are the started ones even when this benchmark runs alone.
  const BallPhysics& p = BALL_state().physics;
  (void)Sandbox();
  const float c = p.airResistanceXZ, a = p.airResistanceY, g = p.gravity, lift = p.airLift, k = p.curlConstant;
  const float decay = p.curlDecay, r = kBallRadius;
  for (auto _ : state) {
    // Same start point, velocity, curl and spin as the launch in BM_Forecast480, which keeps the
    // two figures comparable.
    float x = 0, y = 0, z = -1000, vx = kLob.x, vy = kLob.y, vz = kLob.z, curl = kCurl, spin = kBackSpin;
    float out[480][4];
    for (int t = 0; t < 480; ++t) {
      x += vx;
      y += vy;
      z += vz;
      if (y < 0) {
        y = 0;
        float q = std::fabs(vy);
        // A fast impact keeps q * (q / (q + damping))^2, so q = 10 with a damping of 10 rebounds
        // at 2.5; a slow one is scaled linearly. A rebound under 1 then becomes 0, which ends the
        // bouncing.
        vy = q > p.nlBounceDampingSpeed ? q * (q / (q + p.bounceDamping)) * (q / (q + p.bounceDamping))
                                        : q * p.lBounceDamping;
        if (vy < 1) vy = 0;
      }
      if (y > 0 || std::fabs(vy) > p.groundThreshold) {
        float s = std::sqrt(vx * vx + vz * vz);
        // This is 1 - c * s, guarded against a zero speed: c = 0.001 and s = 14 give 0.986.
        float f = s > 0 ? (s - c * s * s) / s : 0;
        vx *= f;
        vz *= f;
        vx -= lift * vx * vy * kBackSpin;
        vz -= lift * vz * vy * kBackSpin;
        if (std::fabs(curl) > 0.000001f) {
          float kk = curl * k;
          vx += kk * vz;
          // Uses the vx updated just above, so swapping the two lines changes the path.
          vz -= kk * vx;
          curl *= decay;
        }
        vy -= a * vy * std::fabs(vy);
        vy += g;
        vy += vy * lift * s * kBackSpin;
      } else {
        float s = std::sqrt(vx * vx + vz * vz);
        // Rolling needs a negative spin whose surface speed has caught up with the ball: with r =
        // 10 and spin = -0.5, speeds up to 5 roll and faster ones skid.
        float fr = spin < 0 && s <= -spin * r ? p.rollingFriction : p.skiddingFriction;
        float s2 = s - fr;
        spin -= fr * 1.5f * p.frictionTopSpinGen / r;
        // s2 + fr is the speed before friction, so a slow ball loses a share of its speed instead
        // of a fixed amount.
        if (s2 < 1) s2 = std::fmin((s2 + fr) * p.rollingCoeff, 2.0f);
        if (s2 < 0) s2 = 0;
        float f = s > 0 ? s2 / s : 0;
        vx *= f;
        vz *= f;
      }
      out[t][0] = x;
      out[t][1] = y;
      out[t][2] = z;
      out[t][3] = spin;
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_BareLoop480);

void BM_BallUpdate(benchmark::State& state) {
  BallSandbox& sb = Sandbox();
  BALL_placeAt({0, 0, -1000}, false);
  BALL_launch(sb.player(0, 4), kLob, kCurl, kBackSpin, 0, 0);
  int played = 0;
  for (auto _ : state) {
    // Relaunches with the clock paused, so only ticks are timed. The first flight lasts 399 ticks
    // and later ones 400, as the tick after a relaunch is not counted.
    if (++played == 400) {
      state.PauseTiming();
      BALL_placeAt({0, 0, -1000}, false);
      BALL_launch(sb.player(0, 4), kLob, kCurl, kBackSpin, 0, 0);
      played = 0;
      state.ResumeTiming();
    }
    sb.Tick();
  }
}
BENCHMARK(BM_BallUpdate);
}  // namespace
