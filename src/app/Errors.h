// SPDX-License-Identifier: GPL-3.0-or-later
// Failures shown to the user in the exception box; the failed action is abandoned and the program
// goes on.
#pragma once

#include <QString>

#include <stdexcept>

namespace korvanel {

// A failure to report to the user in the exception box.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The exception box's title: the program's file name without its folder, cut at its first full
// stop, every character after the first lower-cased.
QString ExceptionBoxTitle(const QString& programPath);
// The message with a full stop appended when its last character comes after the full stop.
QString ExceptionBoxText(const QString& message);
// Shows the exception box for a message, titled after the running program.
void ShowException(const QString& message);

// Runs a handler and shows what it throws in the exception box.
template <class Handler> void ReportExceptions(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QString());
    }
}

} // namespace korvanel
