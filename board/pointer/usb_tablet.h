// The driver of the virtual board's USB tablet, which may come and go at any time.
#pragma once

#include "board/pointer/reading_queue.h"

namespace board {

struct TabletListener {
  void (*onReport)(const TabletReport& report);  // At callback priority or higher.
  void (*onPresence)(bool present);
};

Status InstallTabletDriver(TabletListener listener);

}  // namespace board
