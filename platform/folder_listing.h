// Listing one folder's entries, and deleting entries and opening subfolders relative to the
// listed folder, so a walk over a tree resolves each path once. Names are in the ANSI code page.
// No call throws; failures are plain results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Attribute bits of an entry, with the system's values.
inline constexpr std::uint32_t kAttributeReadOnly = 0x1;
inline constexpr std::uint32_t kAttributeHidden = 0x2;
inline constexpr std::uint32_t kAttributeSystem = 0x4;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeTemporary = 0x100;
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;
inline constexpr std::uint32_t kAttributeEncrypted = 0x4000;

// A key under which two exact names (FolderEntry::ExactName, or the UTF-8 names an archive stores)
// are equal exactly when the system takes them for the same entry: the name itself on the stand-in
// machine, whose names are case-sensitive; a case-folded form on Windows.
std::string EntryNameKey(std::string_view exactName);

// One entry of a folder, as the listing reported it.
class FolderEntry {
 public:
  // The entry's name without its folder ("." and ".." included, as the system lists them).
  const std::string& Name() const { return name_; }
  // A folder, or a symbolic link (junction) that leads to one.
  bool IsFolder() const { return (attributes_ & kAttributeDirectory) != 0; }
  // A symbolic link or junction: the entry itself is the link, whatever it leads to.
  bool IsLink() const { return (attributes_ & kAttributeReparsePoint) != 0; }
  // The name exactly as the system spells it, without loss (UTF-8 of the UTF-16 name on Windows,
  // the name's own bytes on the stand-in machine): for storing a name and finding the same entry
  // again, also when the ANSI code page cannot spell it.
  const std::string& ExactName() const { return nativeName_; }

 private:
  friend class FolderListing;
  std::string name_;
  std::string nativeName_;        // the system's own spelling of the name, for operations on it
  std::uint32_t attributes_ = 0;  // the bits that came with the listing
};

// The entries of one open folder, read one at a time in the system's order. The folder stays
// open (and names the same folder even if it is renamed) until the object is destroyed.
class FolderListing {
 public:
  FolderListing();
  FolderListing(FolderListing&& other) noexcept;
  FolderListing& operator=(FolderListing&& other) noexcept;
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;
  ~FolderListing();

  // Opens the folder named by a Windows path (with or without a trailing backslash). The result
  // is not open (IsOpen() false) when the folder does not exist or cannot be read.
  static FolderListing Open(const std::string& folder);

  bool IsOpen() const;
  // A new listing of the same folder, from its first entry (the folder it names even if renamed).
  // Not open when it cannot be read.
  FolderListing Reopen() const;

  // Reads the next entry into `entry`; false at the end of the folder or when it cannot be read.
  bool Next(FolderEntry& entry);

  // The following act on an entry that this listing returned, by its name in the listed folder.
  // The entry's attribute bits (kAttribute...). Some need a look at the entry itself (the
  // read-only bit on this system); those are missing when the entry is gone.
  std::uint32_t Attributes(const FolderEntry& entry) const;
  // True when the entry has any of the bits of `mask`; looks at the entry itself only when the
  // mask asks for a bit that the listing does not carry, so a walk over many entries stays cheap.
  bool HasAnyAttribute(const FolderEntry& entry, std::uint32_t mask) const;
  // Opens a subfolder. Never follows a symbolic link: not open for a link, a file, or a folder
  // that cannot be read.
  FolderListing OpenSubfolder(const FolderEntry& entry) const;
  // Deletes a file as DeleteFile in files.h does, by the system's rules. False when the entry is
  // a folder (or a link to one), no longer exists or cannot be deleted.
  bool DeleteFile(const FolderEntry& entry) const;
  // Deletes a file whatever its read-only attribute says (the attribute is cleared first, and put
  // back when the deletion fails). False as DeleteFile otherwise.
  bool RemoveFile(const FolderEntry& entry) const;
  // Deletes a symbolic link or junction itself, never what it leads to. False when the entry is
  // not a link (any more) or the link cannot be deleted.
  bool DeleteLink(const FolderEntry& entry) const;
  // Deletes an empty folder, also a read-only one. False when the entry is not a folder (a link to
  // one is not), is not empty or cannot be deleted.
  bool DeleteFolder(const FolderEntry& entry) const;

  // The following take an entry that any listing returned and act on the entry of the same name
  // in this listing's folder, so a tree can be mirrored in another folder.
  // Moves the entry (a file, a link itself, or a folder with all it holds) into the folder of
  // `destination` under the same name; never replaces anything there. Both folders must be on
  // one volume: nothing is ever copied. A read-only attribute (of the entry or of its folder) does
  // not stop it. False when the entry is gone, the name is taken in the destination, the
  // destination is on another volume, the entry is in use or access is denied.
  bool MoveEntry(const FolderEntry& entry, const FolderListing& destination) const;
  // Makes a folder named like `like` in this folder, or takes the folder of that name that is
  // there already, and opens it (never through a link). Not open when that fails.
  FolderListing MakeSubfolder(const FolderEntry& like) const;

 private:
  struct State;
  // Ends a listing's state. Each system defines it beside its State, so that the moves and the end
  // of FolderListing are written once for both (platform/folder_listing.cpp).
  struct StateEnd {
    void operator()(State* state) const;
  };
  explicit FolderListing(std::unique_ptr<State> state);
  std::unique_ptr<State, StateEnd> state_;
};

}  // namespace platform
