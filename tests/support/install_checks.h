// What tests of whole installations look at afterwards: a machine-wide registry text, the one
// install-end report the statistics endpoint received, package files left anywhere below a
// folder; and the version endpoint's answer for a package URL and version.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/maker_services.h"

// The text of a value under HKEY_LOCAL_MACHINE up to its NUL; "<no key>" or "<no value>".
inline std::string MachineRegistryText(const std::string& key, const std::string& name) {
  platform::RegistryKey k;
  if (platform::RegistryKey::Open(platform::RegistryRoot::kLocalMachine, key,
                                  platform::RegistryAccess::kRead, k) != platform::kRegOk) {
    return "<no key>";
  }
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  if (k.QueryValueA(name, type, data, 512) != platform::kRegOk) {
    return "<no value>";
  }
  return std::string(data.begin(), std::find(data.begin(), data.end(), '\0'));
}

// The body of the only install-end report; "<N reports>" when there is not exactly one.
inline std::string OnlyEndReport(const test_support::MakerServices& services) {
  const auto ends = services.Requests("/install_end");
  return ends.size() == 1 ? ends[0].body : "<" + std::to_string(ends.size()) + " reports>";
}

// True when no ".zip" file is anywhere below the native folder `root`.
inline bool NoPackageBelow(const std::string& root) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".zip") {
      return false;
    }
  }
  return true;
}

// A successful answer of the version endpoint.
inline std::string VersionAnswer(const std::string& durl, const std::string& version) {
  return R"({"code":0,"durl":")" + durl + R"(","newver":")" + version + R"("})";
}
