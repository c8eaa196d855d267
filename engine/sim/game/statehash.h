#pragma once
// The simulation's registered state: a 64-bit FNV-1a hash over the bit
// patterns of every value that decides the next tick (pointers as indexes,
// never addresses, and no padding), and a snapshot that puts it back.
#include <cstdint>
#include <memory>

std::uint64_t GAME_stateHash();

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
