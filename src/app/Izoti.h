// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: the program's name and version, its artwork, and the donation link.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TForm2;
}

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* owner);
    ~TForm2() override;

    void Button1Click();
    void Button2Click();
    // The pictures have no caption: a screen reader says these, in the main window's language.
    void SetPictureNames(const QString& artwork, const QString& banner);

private:
    // The controls, made from the form Izoti.ui.
    std::unique_ptr<Ui::TForm2> ui_;
};
