// Test helper: a description of everything below a folder (kind, link target, access bits, data),
// to prove that an operation changed nothing where it must not write.
#pragma once

#include <map>
#include <string>

namespace test_tree {

// Relative path -> description of every file, folder and link below `root`, not following links
// and leaving out the subtree `skip` (a native path; empty: nothing is left out).
std::map<std::string, std::string> Snapshot(const std::string& root, const std::string& skip = "");

// One line per entry below `root`, in sorted order: "path/" for a folder, "path -> target" for a
// link, "path size sha256" for a file: a listing that shows any change of a file's bytes.
std::string DigestListing(const std::string& root);

// A short text of everything below `root` ("dir/", "file=data", "link->target"), in sorted
// order, for comparing an extracted tree with the expected one.
std::string Listing(const std::string& root);

}  // namespace test_tree
