// Making the installed product known to the machine: its product key and its entry in the list
// of installed programs, both under HKEY_LOCAL_MACHINE.
#pragma once

// Writes the ten values of the product key ("InstallDir", "Version", "AllUser") and of the
// uninstall entry (name, uninstaller, icon, publisher, help link, version, location) from the
// product values, creating the keys when needed and overwriting existing values. Pauses 500 ms
// before it returns true. Returns false at the first key that cannot be opened or value that
// cannot be written; the values after it are then not written.
bool RegisterProduct();
