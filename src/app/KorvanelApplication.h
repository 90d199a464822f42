// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Errors.h"

#include <QApplication>

namespace korvanel {

// Catches what still escapes an event handler, shows it, and lets the program go on.
class KorvanelApplication : public QApplication {
    Q_OBJECT

public:
    KorvanelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // SIGTERM, SIGINT and SIGHUP close the window as its close button does, so that a logout or
    // Ctrl+C in a terminal stops a run and ends the program cleanly.
    void closeOnTerminationSignals(QWidget* window);
};

} // namespace korvanel
