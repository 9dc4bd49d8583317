// The life of a control record in the tables, and of the event that refreshes its value.
#pragma once

#include "forms/tables/records.h"

namespace forms {

// Appends the control to the page. One that an event group refreshes starts listening.
ControlRecord& AppendControlRecord(PageRecord& page, ControlRecord control);

// Takes the control out of service. Its record is used again, so that a driver that keeps replacing its forms does not
// use up the memory.
void ReleaseControlRecord(ControlRecord& control);

// Closes every refresh event and forgets the released records, before the tables are rebuilt.
void ResetControlPool();

}  // namespace forms
