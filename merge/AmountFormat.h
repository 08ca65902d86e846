#pragma once
// The game-wide amount texts ("12.50K") and their reading back, and the id used for
// every unit picture, showcase model and battle gun. Free functions: battle scenes use
// them with no merge controller alive.
#include <string>

namespace merge {

// Two decimals with a '.' point whatever the locale, scaled into the first band that
// holds the value with a suffix K, M, B, T, P, E, Z or Y; below 1000 (negative amounts
// too) no suffix.
std::string GetString(double money);
// Reads an amount text: a suffix anywhere in the text picks the multiplier (the bands
// from B on use the single-precision powers of ten), and the text without its last
// character is the number. A text that does not parse reads as 0 and is logged.
double GetDouble(const std::string& money);
// The picture or model number of a unit id or level: the id itself.
int GetImageId(int index, bool isModel);

}  // namespace merge
