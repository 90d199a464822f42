// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: the program's name and version, its artwork, and the donation link.
#pragma once

#include "ui_Izoti.h"

#include <QWidget>

class TForm2 : public QWidget, private Ui::TForm2 {
    Q_OBJECT

public:
    explicit TForm2(QWidget* owner);

    void Button1Click();
    void Button2Click();
    // The pictures have no caption: a screen reader says these, in the main window's language.
    void SetPictureNames(const QString& artwork, const QString& banner);
};
