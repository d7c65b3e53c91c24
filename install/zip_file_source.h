// A libzip data source that reads an archive file through the platform's positional reads, so the
// reader never touches a native path itself.
#pragma once

#include <zip.h>

#include "platform/input_file.h"

// A seekable read-only source over `file` that owns it. Null (with `error` set) on failure.
zip_source_t* CreateZipFileSource(platform::InputFile file, zip_error_t* error);
