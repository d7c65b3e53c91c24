// The statistics reports at the start and at the end of an installation.
#pragma once

#include <string>

// Posts "system=<system>&lang=it" to the statistics endpoint's /install_start.
// Returns 0 when the answer's code is "0", else 1.
int ReportInstallStart(std::string system);

// Posts "status=<status>&tm=<seconds>&system=<system>&error=<error>&lang=it" (values verbatim,
// not percent-encoded) to /install_end. Returns 0 when the answer's code is "0", else 1.
int ReportInstallEnd(int status, const std::string& error, int elapsedSeconds, std::string system);
