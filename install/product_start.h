// Starting the installed product, as the finish page's "Inizia ora" does.
#pragma once

#include <string>

// Starts the product installed in `installFolder` (its program there, with the quoted path as its
// command line and the folder as its current folder) for the person at the desktop
// (util/person_start.h). Not waited for. True when it was started.
bool StartInstalledProduct(const std::string& installFolder);
