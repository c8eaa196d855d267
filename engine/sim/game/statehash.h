#pragma once
// The simulation's registered state: a 64-bit FNV-1a hash over the bit
// patterns of every value that decides the next tick (pointers as indexes,
// never addresses, and no padding), and a snapshot that puts it back.
#include <cstdint>
#include <memory>

std::uint64_t GAME_stateHash();

// The hash stream of a match: each tick's state hash folded into a running
// digest (FNV-1a over its eight bytes, lowest first), from this start.
constexpr std::uint64_t kStateStreamStart = 0xCBF29CE484222325ull;
std::uint64_t GAME_foldStateHash(std::uint64_t digest, std::uint64_t tickHash);

class GameSnapshot {
 public:
  GameSnapshot();
  ~GameSnapshot();
  GameSnapshot(const GameSnapshot&) = delete;
  GameSnapshot& operator=(const GameSnapshot&) = delete;
  void Take();
  void Restore() const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};
