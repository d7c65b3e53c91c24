// The process-wide values that describe the one product this program installs: names, version,
// folders, and the addresses of the maker's services.
#pragma once

#include <string>

// Names and texts fixed at build time (ANSI code page).
extern const std::string kProductName;  // "Tessaron Pellomar Transfer"
extern const std::string kPublisher;    // "Tessaron Technology Co., Ltd"
extern const std::string kHomeUrl;      // https:// + the web site's host, no path, no slash

// Changed while the program runs, only on the installation worker thread.
extern std::string g_productVersion;  // "6.70.109" until a version query succeeds
extern std::string g_installBaseDir;  // the folder the user chose, without the product folder

// Texts derived from the product name.
inline constexpr char kProductSubFolder[] = "\\Tessaron Pellomar Transfer";
inline constexpr char kProductExeName[] = "Tessaron Pellomar Transfer.exe";
inline constexpr char kProductKeyPath[] = "Software\\Tessaron Pellomar Transfer";
inline constexpr char kPackageUrlPath[] = "/products/tessaron-pellomar-transfer.zip";
inline constexpr char kDownloadGuidePath[] = "/download-guide.html";
inline constexpr char kInitialProductVersion[] = "6.70.109";
// The setup program's own version, named in the installation log.
inline constexpr char kSetupProgramVersion[] = "1.1.0";
