// For tests only (product code includes this only where entries are renamed or deleted): the
// stand-in's answer to a file that another program holds open. Linux lets a file that is open be
// renamed and deleted; Windows refuses (a sharing violation), so a hook makes chosen entries
// refuse here as they would there.
#pragma once

#include <functional>
#include <string>

namespace platform::posix {

// Asked with an entry's native name before each rename or deletion through a folder listing and
// before the confined folder replaces a file; true makes the call fail with EBUSY, which
// LastErrorIsInUse() reports as "in use". An empty function (the default) removes the hook. Set
// only while no other thread renames or deletes.
void SetBusyEntriesForTesting(std::function<bool(const std::string& nativeName)> busy);

// True (and errno set to EBUSY) when the hook says the entry is in use.
bool EntryIsBusy(const std::string& nativeName);

}  // namespace platform::posix
