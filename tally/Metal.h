#pragma once
// The six metals in the order of the data files' fields 4..9.
#include <array>
#include <cstddef>
#include <string_view>

namespace tally {

enum class Metal { Gold, Silver, Platinum, Palladium, Ruthenium, Tantalum };
inline constexpr std::size_t MetalCount = 6;
inline constexpr std::array<Metal, MetalCount> AllMetals = {Metal::Gold,      Metal::Silver,    Metal::Platinum,
                                                            Metal::Palladium, Metal::Ruthenium, Metal::Tantalum};

struct MetalInfo {
  std::string_view Key;      // "gold": JSON keys and price files
  std::string_view Russian;  // "золото" (UTF-8)
  std::string_view Column;   // "Au": short table heading
  std::string_view OneC;     // "Зл" (UTF-8); empty where the ledger form has no place
  int BankCode;              // Bank of Russia code 1..4; 0 when it quotes none
};

const MetalInfo& Info(Metal m);
inline std::size_t Index(Metal m) { return static_cast<std::size_t>(m); }

template <typename T>
using PerMetal = std::array<T, MetalCount>;

}  // namespace tally
