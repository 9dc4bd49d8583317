// The board's own forms, which the pages know by their ids alone.
#pragma once

#include "forms/tables/form_tables.h"
#include "uefi/platform/board_forms.h"

namespace pages {

// A form of the board's formset, or null.
inline forms::PageRecord* FindPageRecordById(efi::FormId formId) {
  return forms::FindPageByFormSetAndFormId(efi::kBoardFormSetGuid, formId);
}
inline forms::PageRecord* FindPageRecordById(efi::BoardForm form) {
  return FindPageRecordById(static_cast<efi::FormId>(form));
}

}  // namespace pages
