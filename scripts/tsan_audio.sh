#!/usr/bin/env bash
# The audio's thread check, outside the normal suite: the engine audio tests
# built with ThreadSanitizer, and game-thread message posts against the
# running mixer thread for $OB2_AUDIO_STRESS_SECONDS (10 unless set).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${OB2_TSAN_BUILD_DIR:-$top/build-tsan}
export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1 CCACHE_COMPILERCHECK=content
cmake -S "$top" -B "$build" -G Ninja -DOB2_TSAN=ON -DOB2_TESTS=ON >/dev/null
cmake --build "$build" -j"${OB2_JOBS:-3}" --target ob2_engine_audio_test
cd "$top/engine/audio"
OB2_AUDIO_STRESS_SECONDS=${OB2_AUDIO_STRESS_SECONDS:-10} TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
  "$build/engine/audio/ob2_engine_audio_test" --gtest_filter='MixerLock.*:*SndSdlOutputTest.*:AudioFrontTest.*'
