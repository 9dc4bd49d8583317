// The image of the setup driver.
#include "driver/entry.h"
#include "runtime/entry.h"

Status ModuleMain() { return driver::EngineEntry(); }
