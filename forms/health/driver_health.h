// The driver health pages: one entry for each driver that reports on its health, and for the chosen driver one for each
// of its controllers, whose activation does what the controller needs.
#pragma once

#include <optional>
#include <string>

#include "forms/tables/records.h"

namespace forms {

// Nothing for an index beyond the last driver.
std::optional<std::u16string> GetDriverHealthDriverText(size_t driver);

// Chooses the driver, lists its controllers and their children, and publishes how many entries that makes.
Status RefreshDriverHealthControllerList(size_t driver);

// Asks the driver again. Nothing when it does not answer.
std::optional<std::u16string> GetDriverHealthControllerText(size_t entry);

// For a controller that needs configuring, the control is made to lead to the driver's form.
void RunDriverHealthAction(ControlRecord& control, size_t entry);

}  // namespace forms
