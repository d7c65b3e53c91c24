// Which entries of a previous installation outlive an update: the four files the product keeps,
// by their exact names at every depth, and entries that the system manages itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/folder_listing.h"

// Entries with any of these attributes (system, temporary, encrypted) are left alone.
inline constexpr std::uint32_t kSkippedAttributes =
    platform::kAttributeSystem | platform::kAttributeTemporary | platform::kAttributeEncrypted;

// True for ".license", "set.ini", "hw.db" and "update.zip", compared exactly (letter case counts).
bool IsKeptName(const std::string& name);
