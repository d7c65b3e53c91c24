// The program's resources on Windows: read from its own executable with the system's resource
// functions, as the registered table names them. A named type ("ZIPRES") is looked up as it is;
// "ICON" is the icon group of that id, put together again as the bytes of an .ico file.
#include <windows.h>
// The system's FindResource is a macro that would rename the toolkit's own FindResource.
#undef FindResource

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "toolkit/markup/attribute_values.h"
#include "toolkit/skin/resource_table.h"

namespace toolkit {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kGroupHeader = 6;
constexpr std::size_t kGroupEntry = 14;  // the resource's directory entry: an id, no offset
constexpr std::size_t kFileEntry = 16;   // the .ico file's entry: an offset, no id

// A resource of the program's executable; its bytes stay mapped until the process ends.
std::optional<Bytes> ModuleResource(LPCWSTR type, LPCWSTR name) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(module, name, type);
  if (!found)
    return std::nullopt;
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data)
    return std::nullopt;
  return Bytes(static_cast<const std::uint8_t*>(data), ::SizeofResource(module, found));
}

LPCWSTR IdName(int id) {
  return MAKEINTRESOURCEW(static_cast<WORD>(id));
}

// The icon group `id` as an .ico file: the group's directory with each entry's id replaced by the
// offset of that image, followed by the images. nullopt when the group or an image is missing.
std::optional<std::vector<std::uint8_t>> IconFile(int id) {
  const auto group = ModuleResource(MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, IdName(id));
  if (!group || group->size() < kGroupHeader)
    return std::nullopt;
  const std::size_t count = (*group)[4] | ((*group)[5] << 8);
  if (count == 0 || group->size() < kGroupHeader + count * kGroupEntry)
    return std::nullopt;
  std::vector<std::uint8_t> file(group->begin(), group->begin() + kGroupHeader);
  std::vector<std::uint8_t> images;
  const std::size_t first_image = kGroupHeader + count * kFileEntry;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = group->data() + kGroupHeader + i * kGroupEntry;
    const int image_id = entry[12] | (entry[13] << 8);
    const auto image = ModuleResource(MAKEINTRESOURCEW(3) /* RT_ICON */, IdName(image_id));
    if (!image)
      return std::nullopt;
    const auto offset = static_cast<std::uint32_t>(first_image + images.size());
    const auto size = static_cast<std::uint32_t>(image->size());
    file.insert(file.end(), entry, entry + 8);  // size, colours, planes, bits
    for (std::uint32_t value : {size, offset}) {
      for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    images.insert(images.end(), image->begin(), image->end());
  }
  file.insert(file.end(), images.begin(), images.end());
  return file;
}

std::optional<Bytes> ProgramIcon(int id) {
  // Made once per id and kept, so the bytes live as long as resources do.
  static std::map<int, std::optional<std::vector<std::uint8_t>>> icons;
  auto it = icons.find(id);
  if (it == icons.end())
    it = icons.emplace(id, IconFile(id)).first;
  if (!it->second)
    return std::nullopt;
  return Bytes(*it->second);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view type, int id) {
  const ResourceTable* table = ProgramResources();
  if (!table || !FindResource(*table, type, id))
    return std::nullopt;
  if (EqualsIgnoreCase(type, "ICON"))
    return ProgramIcon(id);
  std::wstring type_name(type.begin(), type.end());
  return ModuleResource(type_name.c_str(), IdName(id));
}

}  // namespace toolkit
