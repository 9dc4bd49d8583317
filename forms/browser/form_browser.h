// The Form Browser 2 protocol: other drivers show their forms through it, and reach the working copy of their
// variables while they are being called.
#pragma once

#include "uefi/protocols/hii.h"

namespace forms {

// For the driver's entry to install.
efi::FormBrowser2& FormBrowser2Interface();

// Removes the form browser that another driver has installed, if there is one.
void UninstallFormBrowser2();

// Drops the stores' texts kept for the drivers' next requests, with the working copy that they were made from.
void ForgetBrowserAnswers();

}  // namespace forms
