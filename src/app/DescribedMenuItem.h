// SPDX-License-Identifier: GPL-3.0-or-later
// A menu item that tells a screen reader its description, which Qt's own menu items leave out:
// a greyed-out item can then say why it is greyed out.
#pragma once

class QAction;

// The item's status tip becomes its accessible description. Call before the menu is first read.
void DescribeToScreenReaders(QAction* item);
