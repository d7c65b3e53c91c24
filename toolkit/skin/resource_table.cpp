// Lookup in the program's embedded resource tables.
#include "toolkit/skin/resource_table.h"

#include "toolkit/markup/attribute_values.h"

namespace toolkit {
namespace {
const ResourceTable* g_programResources = nullptr;
}

std::optional<std::span<const std::uint8_t>> FindResource(const ResourceTable& table,
                                                          std::string_view type, int id) {
  for (std::size_t i = 0; i < table.count; ++i) {
    const ResourceEntry& e = table.entries[i];
    if (e.id == id && EqualsIgnoreCase(e.type, type)) {
      return std::span<const std::uint8_t>(e.data, e.size);
    }
  }
  return std::nullopt;
}

void SetProgramResources(const ResourceTable* table) {
  g_programResources = table;
}

std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type, int id) {
  if (!g_programResources)
    return std::nullopt;
  return FindResource(*g_programResources, type, id);
}

}  // namespace toolkit
