// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Izoti.h"
#include "ui_Izoti.h"

#include "app/Platform.h"

#include <QAccessibleWidget>
#include <QScreen>
#include <QUrl>

namespace {

// To Qt the About window is a plain widget, which assistive technology would take for a mere
// part of a window; it is a dialog.
QAccessibleInterface* CreateAboutWindowAccessible(const QString& key, QObject* object)
{
    // Qt asks with the object's own class name first and then with those of its base classes; a
    // null answer lets it go on looking.
    if (key == QLatin1String(TForm2::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

TForm2::TForm2(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , ui_(std::make_unique<Ui::TForm2>())
{
    // The static's initializer runs when the first About window is made and not again, so later
    // windows do not install the factory twice.
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(CreateAboutWindowAccessible);
        return true;
    }();
    ui_->setupUi(this);
    // The font must be set before the labels are measured below; its size is in pixels, whatever
    // the screen's DPI.
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
    font.setPixelSize(11);
    setFont(font);
    ui_->StaticText2->setText(ui_->StaticText2->text() + u' ' + QString::fromLatin1(qVersion()));
    ui_->StaticText4->setText(QStringLiteral(KORVANEL_CONTACT));
    for (QLabel* text : { ui_->StaticText1, ui_->StaticText2, ui_->StaticText3, ui_->StaticText4 })
        text->adjustSize();
    // Fixes the window at its present size, so the maximum and minimum sizes are equal.
    setFixedSize(size());
    // Centre minus half the window gives its top left corner: a screen centre of (960, 520) and a
    // rect centre of (200, 150) give (760, 370).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connect(ui_->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

TForm2::~TForm2() = default;

void TForm2::Button1Click()
{
    // The window is only hidden, so its controls and texts stay for the next time.
    hide();
}

void TForm2::SetPictureNames(const QString& artwork, const QString& banner)
{
    ui_->Image1->setAccessibleName(artwork);
    ui_->Image2->setAccessibleName(banner);
}

void TForm2::Button2Click()
{
    korvanel::Platform::instance().openUrl(QUrl(QStringLiteral(KORVANEL_SITE "/donate.html")));
}
