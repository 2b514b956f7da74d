// Starting a program as a related child (internal to the layer): a child that
// ends with this process however the process ends, by its normal exit or killed.
#pragma once

#include <sys/types.h>

namespace pmipc {

// Starts path (a path, never looked up) with argv and envp as a child that gets
// SIGTERM when this process ends. The calling thread may end at once afterwards:
// the child does not depend on it. The child starts with the calling thread's
// signal mask and the default handling of every signal this process catches, as
// posix_spawn gives it. Returns the child's pid, or -errno when it could not be
// started (errno of the fork or of the exec).
pid_t StartRelatedChild(const char* path, char* const* argv, char* const* envp);

}  // namespace pmipc
