// Tool windows that belong to the main window: they stay above it (a dialog window with the
// main window as parent), open where the user last left them (kept in the settings under
// "windows/NAME") or centred over the main window, always fully on the screen; Escape presses
// the window's Cancel or Close button (or closes it) and Return presses its default button
// (the one marked default, else its OK or Okay button).
#pragma once

#include <QWidget>

class QPushButton;

namespace kavrel {

// Makes `window` a tool window of `owner` with the keys above; its position is kept in the
// settings under its object name.
void makeToolWindow(QWidget* window, QWidget* owner);

// Shows a tool window: where it was last left (or centred over its owner the first time),
// moved fully onto the screen, raised and activated.
void showToolWindow(QWidget* window);

// The button Return presses and the one Escape presses (null when there is none).
QPushButton* defaultButtonOf(QWidget* window);
QPushButton* cancelButtonOf(QWidget* window);

// `wanted` moved (not resized, unless larger than the area) so that it lies inside `area`.
QRect keptInside(const QRect& wanted, const QRect& area);

}  // namespace kavrel
