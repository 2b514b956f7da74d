#include "pending_commands.h"

#include "message.h"
#include "pmwin.h"
#include "resource_ids.h"

namespace {

struct PendingCommand {
  USHORT id;
  PCSZ name;
};

const PendingCommand kPendingCommands[] = {
    {CMD_EDITSOURCE, "The URL source editor"},
};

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
