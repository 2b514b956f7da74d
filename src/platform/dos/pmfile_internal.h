// File services for the layer's own families (profiles among them); program code
// never includes this header.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "pmtypes.h"

namespace pm {

// The OS/2-style return code for errno after an operation on path: ENOENT is
// ERROR_FILE_NOT_FOUND when the directory exists and ERROR_PATH_NOT_FOUND when not.
APIRET ErrorFromErrno(int err, const std::string& path);

// The directory part of a path: "." without a "/", "/" for a file in the root.
std::string DirectoryOf(const std::string& path);

// Replaces target with new contents as one step: fill writes them into a
// temporary file beside the target (returning NO_ERROR or a code); the file is
// synced, renamed over the target and the directory synced. On any failure the
// target is left as it was and the temporary file is removed. mode gives the new
// file's permission bits.
APIRET ReplaceFileAtomically(const std::string& target, mode_t mode, const std::function<APIRET(int fd)>& fill);

// 1 when name matches pattern: "*" and "?" without regard to case, and a closing
// ".*" also matches a name without any extension, so "*.*" finds every file, as on
// OS/2.
bool MatchFileName(const std::string& pattern, const std::string& name);

// Writes all of size bytes to fd; NO_ERROR or the code of the failure.
APIRET WriteAll(int fd, const void* data, size_t size, const std::string& path);

}  // namespace pm
