// Follows the form packages that drivers add, replace and remove while setup runs. A change is only noted when it is
// announced, since that may be in the middle of a callback; the main loop applies it between two frames.
#pragma once

#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

// The setup pages, as far as they must follow the tables. A page that is replaced is dropped and then built again
// under the same index.
class FormPageViews {
 public:
  virtual ~FormPageViews() = default;

  // The page has lost its formset. Its controls must be forgotten, as their records will be used again.
  virtual void DropPage(PageIndex page) = 0;

  // The page has arrived, and its variables are loaded.
  virtual void BuildPage(PageIndex page) = 0;

  // The page on screen was dropped; this one takes its place. It is the same page whenever that came back.
  virtual void ShowPage(PageIndex page) = 0;
};

// Brings the tables, the variables and the views up to date. Costs nothing when no package has changed.
void ApplyPendingPackageNotifications();

void DiscardPendingPackageNotifications();

// The parse starts and stops the listening.
Status StartPackageNotifications();
void StopPackageNotifications();

}  // namespace forms
