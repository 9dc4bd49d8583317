// Where the rooms are joined: the only place that knows both a call upwards and who answers it.
#pragma once

namespace driver {

// Gives the engine the hook table (hook_table.cpp).
void BindHooks();

// Binds every seam to its implementation (seams.cpp).
void BindSeams();

// Those of them that lead to the setup pages (page_seams.cpp).
void BindPageSeams();

}  // namespace driver
