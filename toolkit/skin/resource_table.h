// The program's embedded resources (type name + numeric id -> bytes). The tables are generated at
// build time (res/resources.cmake); the program registers its table once at start, as a Windows
// program hands the toolkit its module instance, and the toolkit finds the skin package in it.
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
  const std::uint8_t* data;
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

// A resource of the registered table; nullopt when nothing is registered or it is missing.
std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type, int id);

}  // namespace toolkit
