// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KorvanelApplication.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/socket.h>
#include <unistd.h>

namespace korvanel {

namespace {

int g_signalPipe[2] = { -1, -1 };

void WakeOnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1); // async-signal-safe
}

} // namespace

void KorvanelApplication::closeOnTerminationSignals(QWidget* window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [window = QPointer<QWidget>(window)] {
        char byte;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
        if (window)
            window->close();
    });
    struct sigaction action { };
    action.sa_handler = WakeOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction(signal, &action, nullptr);
}

KorvanelApplication::KorvanelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
#ifdef __GLIBC__
    // Name lists are large, made on the worker's thread and replaced by the next run. A fixed
    // threshold gives each its own mapping, which goes back to the system with the list; the
    // default one rises after the first large list, and lists then stay in the worker's heap,
    // which malloc keeps.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

bool KorvanelApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    ReportExceptions([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace korvanel
