// F12: saves the screen as a BMP file on a USB drive.
#pragma once

namespace pages {

void CaptureScreenHotKey();

}  // namespace pages
