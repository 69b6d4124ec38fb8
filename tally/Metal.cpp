/*
 * Maps each metal to a fixed row of names and codes; the rows follow the enum's order, since
 * Index(m) selects them by position.
 */
#include "tally/Metal.h"

namespace tally {

const MetalInfo& Info(Metal m) {
  static const MetalInfo kInfo[MetalCount] = {
      {"gold", "золото", "Au", "Зл", 1},      {"silver", "серебро", "Ag", "Ср", 2},
      {"platinum", "платина", "Pt", "Пл", 3}, {"palladium", "палладий", "Pd", "Пд", 4},
      {"ruthenium", "рутений", "Ru", "", 0},  {"tantalum", "тантал", "Ta", "", 0},
  };
  return kInfo[Index(m)];
}

}  // namespace tally
