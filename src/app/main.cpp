// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Faqja0.h"
#include "app/KorvanelApplication.h"

#include <QIcon>

#include <csignal>

int main(int argc, char** argv)
{
    // A full disk or a file-size limit must fail a save with a message, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    korvanel::KorvanelApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvanel.Korvanel"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("korvanel"), QIcon(QStringLiteral(":/images/artwork.png"))));
    korvanel::ReportExceptions([&app] {
        TForm1 Form1;
        app.closeOnTerminationSignals(&Form1);
        Form1.show();
        app.exec();
    });
    return 0;
}
