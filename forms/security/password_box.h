// The text box in which setup and drive passwords are typed. A platform's boot console override takes its place.
#pragma once

#include "engine/security/secret_text.h"
#include "engine/text/text_drawing.h"
#include "resources/strings/strings.h"
#include "uefi/protocols/hii.h"

namespace forms {

enum class AwaitEnter : bool { No, Yes };

// The box has room for a field of that width. Returns where the field starts.
engine::TextPoint DrawPasswordBox(efi::StringId title, int width);

void ShowPasswordMessage(int width, Str message, engine::TextPoint at, AwaitEnter wait);

// The field is as wide as the text's capacity. Esc gives Aborted and leaves the text empty.
Status ReadMaskedPassword(engine::SecretText& text, engine::TextPoint at);

int ColumnsOf(Str text);

}  // namespace forms
