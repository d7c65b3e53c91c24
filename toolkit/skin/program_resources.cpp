// The program's resources where they are compiled into it as tables: the bytes are in the table.
#include "toolkit/skin/resource_table.h"

namespace toolkit {

std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type, int id) {
  const ResourceTable* table = ProgramResources();
  if (!table)
    return std::nullopt;
  return FindResource(*table, type, id);
}

}  // namespace toolkit
