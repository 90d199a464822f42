// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of every window test: the program's own application object, so that a handler's
// failure reaches the exception box as it does in the program.
#pragma once

#include "app/KorvanelApplication.h"

#include <QtTest>

#define KORVANEL_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        korvanel::KorvanelApplication app(argc, argv);                                                                 \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
