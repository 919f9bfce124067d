#pragma once
#include <array>
#include <string_view>

namespace lentix {

// A named character reference and the numeric reference that replaces it.
struct EntityPair {
  std::string_view name;     // "&eacute;"
  std::string_view numeric;  // "&#233;"
};

// The four mark-up references followed by the Latin-1 set in code order; names compare with case.
extern const std::array<EntityPair, 100> EntityTable;

// The code of the numeric reference that replaces name ("&eacute;" gives 233), or -1.
int FindEntityCode(std::string_view name);

}  // namespace lentix
