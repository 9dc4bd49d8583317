#include "forms/browser/setup_teardown.h"

#include "engine/text/text_screen.h"
#include "engine/variables/variables.h"
#include "forms/browser/form_browser.h"
#include "forms/ifr/hii_parse.h"
#include "forms/values/question_callbacks.h"

namespace forms {

void FreeSetupDataAndResetConsole() {
  RunFormCallbacksForAllPages(CallbackReason::FormClose);
  engine::FreeWorkingVariables();
  ForgetBrowserAnswers();
  FreeFormTables();

  efi::SimpleTextOutput* out = SystemTable().conOut;
  if (!out) return;
  out->Reset(out, false);
  out->ClearScreen(out);
  out->EnableCursor(out, false);
  engine::ForgetFlushedText();
}

}  // namespace forms
