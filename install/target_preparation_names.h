// The name rules of the target folder preparation: letter case folding of names and the match of
// a process's executable file name against the name asked for.
#pragma once

#include <string>
#include <string_view>

// The text in lower case, folded unit by unit as the system folds UTF-16 file names: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic capitals become small letters; other units stay.
std::u16string FoldCase(std::u16string_view text);

// The part of a path (ANSI code page) after its last backslash, the whole path when it has none,
// in UTF-16 and folded to lower case.
std::u16string FoldedFileName(std::string_view ansiPath);

// True when the folded executable file name is the folded name asked for, or that name followed
// by ".exe" (unless it ends with ".exe" already). An empty name asked for matches nothing.
bool ExecutableNameMatches(std::u16string_view exe, std::u16string_view wanted);
