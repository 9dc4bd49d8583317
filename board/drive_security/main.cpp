#include "board/drive_security/secured_drives.h"
#include "runtime/entry.h"

Status ModuleMain() { return board::SecureDrivesAsTheyArrive(); }
