// The program's embedded resources (type name + numeric id -> bytes). The tables are generated at
// build time (res/resources.cmake); the program registers its table once at start, as a Windows
// program hands the toolkit its module instance, and the toolkit finds the skin package in it.
// On Linux a table holds the bytes; on Windows it names what the program's executable carries as
// resources, and the bytes are read from the executable with the system's resource functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace toolkit {

struct ResourceEntry {
  const char* type;  // e.g. "ZIPRES"; compared without regard to case
  int id;
  const std::uint8_t* data;  // nullptr on Windows: the bytes are in the executable's resources
  std::size_t size;
};

struct ResourceTable {
  const ResourceEntry* entries;
  std::size_t count;
};

// The bytes of one resource of a table; nullopt when the table holds no such resource.
std::optional<std::span<const std::uint8_t>> FindResource(const ResourceTable& table,
                                                          std::string_view type, int id);

// Registers the program's table (nullptr: none). Kept by pointer; the table is static data.
void SetProgramResources(const ResourceTable* table);
// The registered table; nullptr when none is.
const ResourceTable* ProgramResources();

// A resource of the registered table; nullopt when nothing is registered or it is missing. On
// Windows, type "ICON" is the icon group of that id, given as the bytes of an .ico file.
std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type, int id);

}  // namespace toolkit
