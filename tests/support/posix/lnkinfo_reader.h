// Reads link files back with the lnkinfo tool (liblnk-utils), an independent reader of the
// format, so the tests check what other programs see rather than our own encoder's idea of it.
#pragma once

#include <map>
#include <optional>
#include <string>

// lnkinfo's fields for the native file `path` ("Local path" -> "C:\..."), its ANSI strings read
// in `codePage` ("windows-1252", "windows-936"). nullopt when lnkinfo cannot be run or rejects
// the file.
std::optional<std::map<std::string, std::string>> ReadWithLnkinfo(
    const std::string& path, const std::string& codePage = "windows-1252");
