#include "board/hash/hash.h"
#include "runtime/entry.h"

Status ModuleMain() { return board::InstallHash(); }
