#pragma once
// The benchmark data's generator: splitmix64, tiny, and its output does not depend on the standard
// library, so the files are the same on every machine.
#include <cstdint>
#include <vector>

namespace bench {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
  bool Percent(unsigned p) { return Below(100) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[Below(static_cast<unsigned>(v.size()))]; }

 private:
  std::uint64_t s_;
};

}  // namespace bench
