// Shared memory of DosAllocSharedMem for the layer's own families (the ipc family
// marshals it to other processes); program code never includes this header.
#pragma once

#include <vector>

#include "pmtypes.h"

namespace pm {

// The allocation that holds address: its start and size; false for an address
// outside every allocation.
bool FindSharedMem(const void* address, void** base, ULONG* size);

// The processes that an allocation was given to with DosGiveSharedMem.
std::vector<PID> SharedMemGivenTo(const void* base);

}  // namespace pm
