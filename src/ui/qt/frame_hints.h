// The frame a window asks of the X window manager.
#pragma once

#include <QWidget>

namespace ui::qt {

// Asks for border, resize handles and title, plus the window menu with close
// and the minimise and maximise buttons as given, in _MOTIF_WM_HINTS.
// Managers that read the decorations as well as the functions (xfwm4, IceWM)
// otherwise fall back to their own frame, window menu included. Qt writes the
// hint from the window flags without decorations for a title-only window, so
// the window's own hint is written after Qt's, each time the native window is
// made or shown. Does nothing off X.
void KeepFrameHints(QWidget& window, bool systemMenu, bool minimize, bool maximize);

}  // namespace ui::qt
