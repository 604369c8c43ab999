#pragma once
// What a screen reader meets in the toolbar's menus. A menu entry whose action carries a
// name in its property kAccessibleName (core/command.h) is read by that name, not by its
// text ("Zoom out" for "-"). A tool button marked with expose_menu_button has its menu as
// its child, so that the entries are found under the button while the menu is closed.

class QToolButton;

namespace quillery {

// Installs the interfaces above (once for the program) and marks `button` as one whose
// menu is its child. Call it before anything is set on the button: Qt makes a widget's
// interface at its first change and keeps it.
void expose_menu_button(QToolButton* button);

} // namespace quillery
