#include "program_state.h"

LONG ExitCode;
HAB MainAnchorBlock;
std::atomic<HWND> MainClientWindow{0};
std::atomic<HWND> BrowserFrame{0};
