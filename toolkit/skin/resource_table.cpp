// Lookup in resource tables and the program's registered table.
#include "toolkit/skin/resource_table.h"

#include "toolkit/markup/attribute_values.h"

namespace toolkit {
namespace {
// Searches resource tables entry by entry and keeps the pointer to the program's table, which is
// null until SetProgramResources is called.
const ResourceTable* g_programResources = nullptr;
}

std::optional<std::span<const std::uint8_t>> FindResource(const ResourceTable& table,
                                                          std::string_view type, int id) {
  for (std::size_t i = 0; i < table.count; ++i) {
    const ResourceEntry& e = table.entries[i];
    // The first match wins: a later entry with the same id and type is not reached.
    if (e.id == id && EqualsIgnoreCase(e.type, type)) {
      return std::span<const std::uint8_t>(e.data, e.size);
    }
  }
  return std::nullopt;
}

void SetProgramResources(const ResourceTable* table) {
  g_programResources = table;
}

const ResourceTable* ProgramResources() {
  return g_programResources;
}

}  // namespace toolkit
