// SPDX-License-Identifier: GPL-3.0-or-later
#include "Izoti.h"

#include "Platform.h"

#include <QAccessibleWidget>
#include <QScreen>
#include <QUrl>

namespace {

// To Qt the About window is a plain widget, which assistive technology would take for a mere
// part of a window; it is a dialog.
QAccessibleInterface* CreateAboutWindowAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String(TForm2::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

TForm2::TForm2(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(CreateAboutWindowAccessible);
        return true;
    }();
    setupUi(this);
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
    font.setPixelSize(11);
    setFont(font);
    StaticText2->setText(StaticText2->text() + u' ' + QString::fromLatin1(qVersion()));
    for (QLabel* text : { StaticText1, StaticText2, StaticText3, StaticText4 })
        text->adjustSize();
    setFixedSize(size());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::Button1Click()
{
    hide();
}

void TForm2::SetPictureNames(const QString& artwork, const QString& banner)
{
    Image1->setAccessibleName(artwork);
    Image2->setAccessibleName(banner);
}

void TForm2::Button2Click()
{
    korvanel::Platform::instance().openUrl(QUrl(QStringLiteral(KORVANEL_SITE "/donate.html")));
}
