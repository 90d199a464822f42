// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFixture.h"
#include "TestMain.h"
#include "app/NameListView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using korvanel::NameListView;
using korvanel::NamesText;
using namespace korvanel::test;

namespace {

// Bands of painted rows, told apart by the blank pixel rows between them; capital letters
// have no descenders, so each row of them is one band.
int InkBands(const QImage& image, QRgb background)
{
    // Goes down the image and counts each change from a blank pixel row to one with ink: blank,
    // ink, ink, blank, ink gives 2. A band cut off by the lower edge is counted too, since it
    // counts where it begins.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // One pixel that is not exactly the background is enough, faint edges of letters included,
        // and the rest of the pixel row is then skipped.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

} // namespace

// Drives the list as a user does, with keys, mouse, wheel and context menu, and reads the outcome
// from its selection, scroll bar, clipboard and painted pixels. Each test, and each row of a
// table, gets a view of its own, filled with setNames before any input is sent. Two helpers tie
// the tests to the screen: one counts the rows painted, the other gives the point to click for a
// row. The clipboard outlives the view, so the tests that read it first put it in a known state.
class tst_NameListView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsAndCopiesNames();
    void wrapsLongNames_data();
    void wrapsLongNames();
    void selectsWithKeys_data();
    void selectsWithKeys();
    void leavesOtherKeysToTheWindow_data();
    void leavesOtherKeysToTheWindow();
    void selectsWithMouse();
    void resets_data();
    void resets();
    void scrollsMillionsOfNames();
    void menuShowsTheTextsSet_data();
    void menuShowsTheTextsSet();

private:
    int inkBands() const;
    QPoint rowPoint(int row, bool atEnd = false) const;

    std::unique_ptr<NameListView> view_;
};

void tst_NameListView::init()
{
    view_ = ShownList();
    view_->clearFocus(); // no caret in the pictures
}

void tst_NameListView::cleanup()
{
    view_.reset();
}

int tst_NameListView::inkBands() const
{
    // Only the viewport is pictured, without frame and scroll bars, which would count as ink. The
    // background must be the colour the viewport is painted with, the palette's Base.
    QWidget* viewport = view_->viewport();
    return InkBands(viewport->grab().toImage(), viewport->palette().color(QPalette::Base).rgb());
}

// A point on the given row of the view, at its start or past its end.
QPoint tst_NameListView::rowPoint(int row, bool atEnd) const
{
    // Rows are taken to be one font height apart, rounded up, and the point lies three fifths down
    // the row: with a height of 15, row 2 gives 30 + 9 = 39. Rows count from the top of the view,
    // so they match the names only while it is not scrolled and no name wraps.
    const int height = qCeil(QFontMetricsF(view_->font()).height());
    return QPoint(atEnd ? view_->viewport()->width() - 2 : 1, height * row + height * 3 / 5);
}

void tst_NameListView::showsAndCopiesNames()
{
    const auto names = Names("ADAM\r\n\xCBRA\r\n");
    view_->setNames(names);
    // These are shared pointers, so this asks for the very object that was set, not for an equal
    // text.
    QCOMPARE(view_->names(), names);
    QVERIFY(!view_->isEmpty());
    QCOMPARE(view_->verticalScrollBar()->value(), 0);
    QVERIFY(inkBands() > 0);

    view_->selectAll();
    // Emptied first, so text left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(view_.get(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), "ADAM\n" + kLetterE + "RA\n");
}

void tst_NameListView::wrapsLongNames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("rows");

    // 24 letters, so the longer names have 24 + 2 = 26 and 24 + 24 + 2 = 50.
    const QByteArray letters = "ABCDEFGHIKLMNOPRSTUVWXYZ";
    const QByteArray long26 = letters + "AB";
    const QByteArray long50 = letters + letters + "AB";
    QTest::newRow("short name") << 209 << QByteArray("ABCDEFGHI") << 1;
    QTest::newRow("26 letters") << 209 << long26 << 2;
    QTest::newRow("50 letters") << 209 << long50 << 3;
    // The same 26 letters that take two rows at width 209 fit in one here, so the rows follow from
    // the width and not from the length alone.
    QTest::newRow("26 letters, wide view") << 500 << long26 << 1;
}

void tst_NameListView::wrapsLongNames()
{
    QFETCH(int, width);
    QFETCH(QByteArray, name);
    QFETCH(int, rows);

    view_->resize(width, view_->height());
    view_->setNames(Names(name.toStdString() + "\r\n"));
    QCOMPARE(view_->visualRows(0), rows);
    // The rows the view reckons and the rows it paints are checked apart, since either could be
    // wrong alone.
    QCOMPARE(inkBands(), rows);
    // Long names wrap and so never call for scrolling sideways.
    QCOMPARE(view_->horizontalScrollBar()->isVisible(), false);
}

void tst_NameListView::selectsWithKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("selected");

    const QString all = "ADAM\n" + kLetterE + "RA\nIDA\n";
    // Each row starts with the caret at the start of the text, where setNames leaves it. One
    // QKeySequence holds at most four key presses, which limits how long a row can be.
    QTest::newRow("shift right") << QKeySequence("Shift+Right, Shift+Right") << "AD";
    QTest::newRow("shift down takes the line break") << QKeySequence("Shift+Down") << "ADAM\n";
    QTest::newRow("down then shift end") << QKeySequence("Down, Shift+End") << kLetterE + "RA";
    // The anchor stays at 0 while the caret goes to 5, 9 and back to 5, so only the first name is
    // left.
    QTest::newRow("shift up shrinks") << QKeySequence("Shift+Down, Shift+Down, Shift+Up") << "ADAM\n";
    // From offset 5 the caret goes back over the break at 4 and the letter at 3.
    QTest::newRow("shift left across a line break") << QKeySequence("Down, Shift+Left, Shift+Left") << "M\n";
    // Ctrl+End goes to the empty line after the last break, so one row up is the start of IDA and
    // its break is included.
    QTest::newRow("last name from the end") << QKeySequence("Ctrl+End, Shift+Up") << "IDA\n";
    QTest::newRow("shift ctrl home from the end") << QKeySequence("Ctrl+End, Shift+Ctrl+Home") << all;
    // A page is longer than the three names, so the caret stops at the end of the text instead of
    // staying where it was.
    QTest::newRow("shift page down past the end") << QKeySequence("Shift+PgDown") << all;
    QTest::newRow("shift page up past the start") << QKeySequence("Ctrl+End, Shift+PgUp") << all;
    QTest::newRow("select all") << QKeySequence(QKeySequence::SelectAll) << all;
    QTest::newRow("a plain move drops it") << QKeySequence("Shift+Down, Right") << QString();
}

void tst_NameListView::selectsWithKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, selected);

    view_->setNames(Names("ADAM\r\n\xCBRA\r\nIDA\r\n"));
    QTest::keySequence(view_.get(), keys);
    QCOMPARE(view_->hasSelection(), !selected.isEmpty());
    QCOMPARE(view_->selectedText(), selected);

    // Copying nothing leaves the clipboard alone.
    QGuiApplication::clipboard()->setText("before");
    QTest::keySequence(view_.get(), QKeySequence("Ctrl+C"));
    QCOMPARE(QGuiApplication::clipboard()->text(), selected.isEmpty() ? "before" : selected);
}

void tst_NameListView::leavesOtherKeysToTheWindow_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
    QTest::newRow("a letter") << int(Qt::Key_A);
}

void tst_NameListView::leavesOtherKeysToTheWindow()
{
    QFETCH(int, key);

    view_->setNames(Names("ADAM\r\n\xCBRA\r\n"));
    view_->selectAll();
    // Built by hand, because QTest's key functions do not tell whether the event was accepted. A
    // key the list does not use must stay unaccepted to be passed on to the window.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QKeySequence(key).toString());
    QApplication::sendEvent(view_.get(), &press);
    QVERIFY(!press.isAccepted());
    // The list is read-only, so typing over a selection neither replaces nor drops it.
    QCOMPARE(view_->selectedText(), "ADAM\n" + kLetterE + "RA\n");
}

void tst_NameListView::selectsWithMouse()
{
    view_->setNames(Names("ADAM\r\n\xCBRA\r\nIDA\r\n"));
    QWidget* viewport = view_->viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, rowPoint(0));
    QTest::mouseMove(viewport, rowPoint(1, true));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowPoint(1, true));
    // Dragging past the end of a row stops in front of its line break, so the last name comes
    // without one.
    QCOMPARE(view_->selectedText(), "ADAM\n" + kLetterE + "RA");

    // Shift keeps the anchor of the drag, at the start of the text, and moves only the other end.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowPoint(2, true));
    QCOMPARE(view_->selectedText(), "ADAM\n" + kLetterE + "RA\nIDA");

    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(1));
    QCOMPARE(view_->hasSelection(), false);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowPoint(1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowPoint(1));
    // A double click takes the name under it, without the break.
    QCOMPARE(view_->selectedText(), kLetterE + "RA");

    // Below the last name is the end of the text.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(1, viewport->height() - 2));
    // Unlike a click to the right of the last name, one below it includes the last break.
    QCOMPARE(view_->selectedText(), "ADAM\n" + kLetterE + "RA\nIDA\n");
}

void tst_NameListView::resets_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<std::shared_ptr<const NamesText>>("next");

    // Clearing leaves the view with no text object, so names() is expected to be null.
    QTest::newRow("clear") << true << std::shared_ptr<const NamesText>();
    // A text without names is not null: the view hands it back, yet counts as empty just as after
    // clear.
    QTest::newRow("empty names") << false << Names("");
    QTest::newRow("other names") << false << Names("IDA\r\n");
}

void tst_NameListView::resets()
{
    QFETCH(bool, clear);
    QFETCH(std::shared_ptr<const NamesText>, next);

    view_->setNames(Numbered(100));
    // Gives the view a scroll position and a selection, so that there is something to reset; the
    // two checks below make sure of it.
    QTest::keySequence(view_.get(), QKeySequence("Ctrl+End, Shift+Up"));
    QVERIFY(view_->verticalScrollBar()->value() > 0);
    QVERIFY(view_->hasSelection());

    if (clear)
        view_->clear();
    else
        view_->setNames(next);
    // The null of the clear row must be tested first, before the pointer is used.
    const bool empty = !next || next->empty();
    QCOMPARE(view_->isEmpty(), empty);
    QCOMPARE(view_->names(), next);
    QCOMPARE(view_->hasSelection(), false);
    QCOMPARE(view_->verticalScrollBar()->value(), 0);
    // One name and the empty line after it fit in the view, so the range left by the 100 names
    // must be gone as well.
    QCOMPARE(view_->verticalScrollBar()->maximum(), 0);
    QCOMPARE(inkBands(), empty ? 0 : 1);

    // Selecting all of an empty list has to work too and give an empty text.
    view_->selectAll();
    QCOMPARE(view_->selectedText(), empty ? QString() : QString("IDA\n"));
}

void tst_NameListView::scrollsMillionsOfNames()
{
    const int count = 5'000'000;
    view_->setNames(Numbered(count));
    QScrollBar* bar = view_->verticalScrollBar();
    // Every line fits in a row, and the empty line after the last break is the last row.
    QCOMPARE(bar->maximum(), count + 1 - bar->pageStep());

    // An angle of -120 is one notch of a common wheel, turned to scroll down.
    QWheelEvent wheel(QPointF(10, 10), view_->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    // The bar's unit is one row, so a notch moves it by the number of lines set for the
    // application.
    QCOMPARE(bar->value(), QApplication::wheelScrollLines());

    QTest::keySequence(view_.get(), QKeySequence("Ctrl+End, Shift+Up"));
    // The last name is in view already, so stepping up to it from the empty last row does not
    // scroll.
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(view_->selectedText(), "N4999999\n");

    QTest::keySequence(view_.get(), QKeySequence("PgUp"));
    // A page up from the bottom moves the view by exactly one page step.
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QTest::keySequence(view_.get(), QKeySequence("Ctrl+Home, Shift+Ctrl+End"));
    QCOMPARE(bar->value(), bar->maximum());
    // Only whether there is a selection is asked: its text would be 45,000,000 characters.
    QVERIFY(view_->hasSelection());
}

void tst_NameListView::menuShowsTheTextsSet_data()
{
    QTest::addColumn<QStringList>("set"); // none: the list's own
    QTest::addColumn<QStringList>("shown");

    const QStringList albanian { "&Kopjo", "Përzgjidh &të gjitha", "&Dëgjo emnin" };
    // An empty first list means setMenuTexts is not called, so this row shows the texts the view
    // starts with. The ampersands mark the access keys and are part of what is compared.
    QTest::newRow("english unless told") << QStringList() << QStringList { "&Copy", "Select &All", "&Hear the Name" };
    QTest::newRow("albanian") << albanian << albanian;
    QTest::newRow("french") << QStringList { "&Copier", "&Tout sélectionner", "Écouter le &nom" }
                            << QStringList { "&Copier", "&Tout sélectionner", "Écouter le &nom" };
}

// The menu's first entry still copies, whatever its words.
void tst_NameListView::menuShowsTheTextsSet()
{
    QFETCH(QStringList, set);
    QFETCH(QStringList, shown);

    view_->setNames(Names("ADAM\r\nIDA\r\n"));
    // Copying needs a selection, here the first name with its break.
    QTest::keySequence(view_.get(), QKeySequence("Shift+Down"));
    // The texts go in the order of the menu, so a list that is not empty must have three.
    if (!set.isEmpty())
        view_->setMenuTexts(set[0], set[1], set[2]);
    // Emptied here, so the name found at the end can only have come from the menu.
    QGuiApplication::clipboard()->clear();

    QCOMPARE(ContextMenuTexts(view_.get(), rowPoint(0), true), shown);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ADAM\n"));
}

KORVANEL_TEST_MAIN(tst_NameListView)
#include "tst_NameListView.moc"
