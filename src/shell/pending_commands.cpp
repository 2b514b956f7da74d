#include "pending_commands.h"

#include <array>

#include "message.h"
#include "pmwin.h"
#include "resource_ids.h"

namespace {

struct PendingCommand {
  USHORT id;
  PCSZ name;
};

// Every command's window is built; a command added before its window gets a row
// here until then.
const std::array<PendingCommand, 0> kPendingCommands{};

}  // namespace

PCSZ PendingCommandName(USHORT id) {
  for (const PendingCommand& command : kPendingCommands)
    if (command.id == id) return command.name;
  return nullptr;
}

BOOL ShowPendingCommand(HWND owner, USHORT id) {
  PCSZ name = PendingCommandName(id);
  if (!name) return FALSE;
  ShowMessage(owner, MB_OK | MB_INFORMATION, "%s comes in a later version of Lumivane.", name);
  return TRUE;
}
