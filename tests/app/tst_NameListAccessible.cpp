// SPDX-License-Identifier: GPL-3.0-or-later
// The name list as a screen reader reads it: through its accessibility interface.
#include "ListFixture.h"
#include "TestMain.h"
#include "app/NameListView.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <memory>

using korvanel::NameListView;
using namespace korvanel::test;

namespace {

// The source text ends its lines with \r\n, 16 bytes in all, and the three \r are not read, which
// leaves 13 characters. The hex escape stops at R, since R is not a hex digit.
const std::string kThreeNames = "ADAM\r\n\xCBRA\r\nIDA\r\n";
// The lines start at offsets 0, 5 and 9 and their breaks lie at 4, 8 and 12. Offset 13 is the
// position after the last break, which the tests treat as an empty line of its own.
const QString kThreeNamesRead = "ADAM\n" + kLetterE + "RA\nIDA\n"; // 13 characters

// What an event said, kept after the event itself is gone.
struct Heard {
    // Tells which of the fields below count: those an event has no use for stay 0 or empty, and
    // the expected lists must spell them the same way to compare equal.
    QAccessible::Event type;
    int position; // of the change, the caret, or the selection's start
    int end; // of the selection
    QString text; // inserted or removed
    bool operator==(const Heard&) const = default;
};

// The update handler is a plain function that cannot capture a test object, so it finds its list
// through this pointer. It is null except while eventsFollowTheList runs.
QList<Heard>* g_heard = nullptr;

// Installed as Qt's accessibility update handler. It turns each event on text, caret or selection
// into a Heard and appends it in the order of arrival, so a test can compare the whole sequence at
// once.
void Listen(QAccessibleEvent* event)
{
    if (!g_heard)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        // The event's type decides its class, so the static casts in this switch hold only as long
        // as each case keeps to its own type.
        auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        g_heard->append({ event->type(), inserted->changePosition(), 0, inserted->textInserted() });
        break;
    }
    case QAccessible::TextRemoved: {
        auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        g_heard->append({ event->type(), removed->changePosition(), 0, removed->textRemoved() });
        break;
    }
    case QAccessible::TextCaretMoved:
        g_heard->append({ event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), 0, {} });
        break;
    case QAccessible::TextSelectionChanged: {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        g_heard->append({ event->type(), selection->selectionStart(), selection->selectionEnd(), {} });
        break;
    }
    // Other events, such as those on focus, are dropped, so the expected lists need not name them.
    default:
        break;
    }
}

} // namespace

namespace QTest {
// QCOMPARE calls this to print a value when a comparison fails. It has to stand in namespace
// QTest, and the result must come from qstrdup because Qt Test frees it with delete[]. The text is
// filled in last, so a percent sign inside it is not taken for a placeholder.
template <> char* toString(const Heard& heard)
{
    return qstrdup(qPrintable(QStringLiteral("(event %1 at %2-%3 \"%4\")")
                                  .arg(int(heard.type))
                                  .arg(heard.position)
                                  .arg(heard.end)
                                  .arg(heard.text)));
}
} // namespace QTest

// Checks the list from the side of assistive technology: each test fills a fresh view, then
// compares what its text interface answers with offsets worked out by hand. Offsets count
// characters over the whole list with one character for each line break, and the end of a range is
// exclusive. Control runs both ways, as keys sent to the view must show in the interface and calls
// on the interface must move the view's caret and selection. Only eventsFollowTheList installs the
// listener, and cleanup takes it away again.
class tst_NameListAccessible : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsAsReadOnlyText();
    // Qt Test pairs a function with its table by the _data suffix and runs init and cleanup around
    // every row, so no row sees the view of another.
    void textAtOffset_data();
    void textAtOffset();
    void textBeforeAndAfter_data();
    void textBeforeAndAfter();
    void linesAreTheRowsOfWrappedNames();
    void caretAndSelection();
    void eventsFollowTheList();
    void whereCharactersAre();
    void millionsOfNames();

private:
    // Asked anew on every call, so no pointer to an interface outlives the view it belongs to. A
    // view must exist.
    QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(view_.get()); }
    QAccessibleTextInterface* text() const { return accessible()->textInterface(); }

    std::unique_ptr<NameListView> view_;
    // Filled by Listen through g_heard. eventsFollowTheList empties it before each step, so every
    // comparison covers that step alone.
    QList<Heard> heard_;
};

void tst_NameListAccessible::init()
{
    view_ = ShownList();
    view_->setFocus();
    heard_.clear();
}

void tst_NameListAccessible::cleanup()
{
    // The listener goes before the view, so nothing the view sends while it is destroyed is
    // recorded. Qt Test calls cleanup after a failed or skipped test too, so the handler does not
    // stay installed for the next one.
    g_heard = nullptr;
    QAccessible::installUpdateHandler(nullptr);
    view_.reset();
}

void tst_NameListAccessible::readsAsReadOnlyText()
{
    QAccessibleInterface* list = accessible();
    QVERIFY(list);
    // The role names the kind of control, a text; that it cannot be changed is told by the states,
    // read-only and not editable.
    QCOMPARE(list->role(), QAccessible::EditableText);
    QVERIFY(list->state().readOnly);
    QVERIFY(list->state().multiLine);
    QVERIFY(list->state().selectableText);
    QVERIFY(list->state().focusable);
    QVERIFY(!list->state().editable);
    QVERIFY(text());
    // An empty list must still answer: no characters and an empty string, with no names set yet.
    QCOMPARE(text()->characterCount(), 0);
    QCOMPARE(text()->text(0, 0), QString());

    view_->setNames(Names(kThreeNames));
    QCOMPARE(text()->characterCount(), 13);
    QCOMPARE(text()->text(0, 13), kThreeNamesRead);
    QCOMPARE(text()->text(5, 8), kLetterE + "RA");
    // An end beyond the text is cut to it: of 11 to 99 only offsets 11 and 12 exist, the last A
    // and its break.
    QCOMPARE(text()->text(11, 99), "A\n");
}

void tst_NameListAccessible::textAtOffset_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    const QString all = kThreeNamesRead;
    QTest::newRow("character") << int(QAccessible::CharBoundary) << 5 << kLetterE << 5 << 6;
    QTest::newRow("character: a line break") << int(QAccessible::CharBoundary) << 4 << "\n" << 4 << 5;
    // Offset 13 is valid though no character stands there: the answer is empty, but its range is
    // 13 to 13 and not -1.
    QTest::newRow("character: the end") << int(QAccessible::CharBoundary) << 13 << "" << 13 << 13;
    QTest::newRow("word") << int(QAccessible::WordBoundary) << 6 << kLetterE + "RA" << 5 << 8;
    QTest::newRow("word: its first letter") << int(QAccessible::WordBoundary) << 9 << "IDA" << 9 << 12;
    // A line break is a word by itself, so the word ËRA ends at 8 and the break covers 8 to 9.
    QTest::newRow("word: a line break") << int(QAccessible::WordBoundary) << 8 << "\n" << 8 << 9;
    QTest::newRow("line: first") << int(QAccessible::LineBoundary) << 0 << "ADAM\n" << 0 << 5;
    QTest::newRow("line: its break") << int(QAccessible::LineBoundary) << 4 << "ADAM\n" << 0 << 5;
    QTest::newRow("line: second") << int(QAccessible::LineBoundary) << 7 << kLetterE + "RA\n" << 5 << 9;
    // After the last break comes an empty line, so the end does not belong to IDA's line.
    QTest::newRow("line: after the last break") << int(QAccessible::LineBoundary) << 13 << "" << 13 << 13;
    // Sentences and paragraphs are whole names with their break: offset 10 lies in IDA, which runs
    // from 9 to 13.
    QTest::newRow("sentence") << int(QAccessible::SentenceBoundary) << 10 << "IDA\n" << 9 << 13;
    QTest::newRow("paragraph") << int(QAccessible::ParagraphBoundary) << 2 << "ADAM\n" << 0 << 5;
    QTest::newRow("no boundary") << int(QAccessible::NoBoundary) << 7 << all << 0 << 13;
    // One past the end position is no longer an offset of the text, so both bounds come back as
    // -1, as they do for a negative offset.
    QTest::newRow("past the end") << int(QAccessible::LineBoundary) << 14 << "" << -1 << -1;
    QTest::newRow("before the start") << int(QAccessible::CharBoundary) << -1 << "" << -1 << -1;
}

void tst_NameListAccessible::textAtOffset()
{
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, end);

    view_->setNames(Names(kThreeNames));
    // Started at 0 so that a call which leaves them alone fails the rows expecting -1.
    int from = 0;
    int to = 0;
    QCOMPARE(text()->textAtOffset(offset, QAccessible::TextBoundaryType(boundary), &from, &to), expected);
    QCOMPARE(from, start);
    QCOMPARE(to, end);
}

void tst_NameListAccessible::textBeforeAndAfter_data()
{
    QTest::addColumn<bool>("after");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");

    // The unit holding the offset is found first, then its neighbour: offset 6 is in the line from
    // 5 to 9, so the line before is 0 to 5.
    QTest::newRow("line before") << false << int(QAccessible::LineBoundary) << 6 << "ADAM\n" << 0;
    QTest::newRow("line after") << true << int(QAccessible::LineBoundary) << 6 << "IDA\n" << 9;
    QTest::newRow("no line before the first") << false << int(QAccessible::LineBoundary) << 3 << "" << -1;
    // The empty line at offset 13 is not offered as a next line: after IDA the answer is nothing,
    // with -1.
    QTest::newRow("no line after the last") << true << int(QAccessible::LineBoundary) << 10 << "" << -1;
    // Seen from the end, the current line is the empty one, so the line before it is IDA.
    QTest::newRow("line before the end") << false << int(QAccessible::LineBoundary) << 13 << "IDA\n" << 9;
    QTest::newRow("character before") << false << int(QAccessible::CharBoundary) << 5 << "\n" << 4;
    QTest::newRow("character after") << true << int(QAccessible::CharBoundary) << 4 << kLetterE << 5;
    QTest::newRow("word after") << true << int(QAccessible::WordBoundary) << 5 << "\n" << 8;
    // Offset 10 is inside IDA, whose word starts at 9, and the word before it is the break at 8,
    // not ËRA.
    QTest::newRow("word before") << false << int(QAccessible::WordBoundary) << 10 << "\n" << 8;
}

void tst_NameListAccessible::textBeforeAndAfter()
{
    QFETCH(bool, after);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    QFETCH(int, start);

    view_->setNames(Names(kThreeNames));
    int from = 0;
    int to = 0;
    const auto type = QAccessible::TextBoundaryType(boundary);
    const QString found = after ? text()->textAfterOffset(offset, type, &from, &to)
                                : text()->textBeforeOffset(offset, type, &from, &to);
    QCOMPARE(found, expected);
    QCOMPARE(from, start);
    // The end follows from the start and the length, as 9 + 4 = 13 for IDA and its break; where
    // nothing is found it is -1 as well.
    QCOMPARE(to, start < 0 ? -1 : start + int(expected.size()));
}

// A name too long for the view's width takes two rows; each row is a line, as the Up and Down
// keys walk them, while a paragraph is the whole name.
void tst_NameListAccessible::linesAreTheRowsOfWrappedNames()
{
    // 26 letters, so the name's line break is at offset 26 and its last letter at 25.
    const QByteArray name = "ABCDEFGHIKLMNOPRSTUVWXYZAB";
    view_->setNames(Names((name + "\r\nIDA\r\n").toStdString()));
    QCOMPARE(view_->visualRows(0), 2);

    int from = 0;
    int firstEnd = 0;
    const QString first = text()->textAtOffset(0, QAccessible::LineBoundary, &from, &firstEnd);
    QCOMPARE(from, 0);
    // Where the row breaks depends on the font, so the test only asks that it falls inside the
    // name and uses the found offset from there on.
    QVERIFY(firstEnd > 0 && firstEnd < name.size());
    QCOMPARE(first, QString::fromLatin1(name.left(firstEnd)));
    int to = 0;
    // The offset where the first row ends is also where the second begins, and it counts as part
    // of the second.
    const QString second = text()->textAtOffset(firstEnd, QAccessible::LineBoundary, &from, &to);
    QCOMPARE(from, firstEnd);
    // The rows join without a gap. The break belongs to the last row only; the first row ends
    // without one because the name goes on.
    QCOMPARE(first + second, QString::fromLatin1(name + "\n"));
    QCOMPARE(text()->textAfterOffset(0, QAccessible::LineBoundary, &from, &to), second);
    QCOMPARE(text()->textAtOffset(name.size() - 1, QAccessible::LineBoundary, &from, &to), second);

    // Down goes to the second row, where the caret is heard to be.
    QTest::keyClick(view_.get(), Qt::Key_Down);
    QCOMPARE(text()->textAtOffset(text()->cursorPosition(), QAccessible::LineBoundary, &from, &to), second);
    QCOMPARE(text()->textAtOffset(3, QAccessible::ParagraphBoundary, &from, &to), QString::fromLatin1(name + "\n"));
}

void tst_NameListAccessible::caretAndSelection()
{
    view_->setNames(Names(kThreeNames));
    int from = -1;
    int to = -1;
    QCOMPARE(text()->cursorPosition(), 0);
    QCOMPARE(text()->selectionCount(), 0);
    // With nothing selected the range is empty and stands at the caret, here 0 to 0.
    text()->selection(0, &from, &to);
    QCOMPARE(from, 0);
    QCOMPARE(to, 0);

    // The keys move the caret the reader hears...
    QTest::keySequence(view_.get(), QKeySequence("Down, Shift+End"));
    // Down goes to offset 5 and Shift+End to 8, in front of the break, which stays unselected.
    QCOMPARE(text()->cursorPosition(), 8);
    QCOMPARE(text()->selectionCount(), 1);
    text()->selection(0, &from, &to);
    QCOMPARE(text()->text(from, to), kLetterE + "RA");
    QTest::keySequence(view_.get(), QKeySequence("Shift+Up"));
    text()->selection(0, &from, &to);
    // Shift+Up takes the caret from column 3 of the second line to column 3 of the first, offset
    // 3, while the anchor stays at 5. The range is given in text order although the caret is at
    // its start.
    QCOMPARE(from, 3);
    QCOMPARE(to, 5);

    // ...and the reader moves the view's caret and selection.
    text()->setCursorPosition(10);
    QCOMPARE(view_->hasSelection(), false);
    QTest::keySequence(view_.get(), QKeySequence("Shift+Right"));
    QCOMPARE(view_->selectedText(), QStringLiteral("D"));
    // The first offset becomes the anchor and the second the caret, so a range given backwards
    // selects 4 to 9 and leaves the caret at 4.
    text()->setSelection(0, 9, 4);
    QCOMPARE(view_->selectedText(), "\n" + kLetterE + "RA\n");
    QCOMPARE(text()->cursorPosition(), 4);
    text()->removeSelection(0);
    QCOMPARE(view_->hasSelection(), false);
    QCOMPARE(text()->cursorPosition(), 4);
    text()->addSelection(0, 13);
    QCOMPARE(view_->selectedText(), kThreeNamesRead);
    // Beyond the end the caret stops at the last valid position, 13.
    text()->setCursorPosition(99);
    QCOMPARE(text()->cursorPosition(), 13);
}

// Qt sends accessibility events only while assistive technology listens: this test runs on the
// accessibility bus (on_bus.sh) and is skipped elsewhere.
void tst_NameListAccessible::eventsFollowTheList()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("needs the accessibility bus");
    // The state may turn active only once events have been processed, so it is waited for and not
    // read once.
    QTRY_VERIFY(QAccessible::isActive());
    // Listening starts after init has shown and focused the view, so the events of that are not in
    // the list.
    g_heard = &heard_;
    QAccessible::installUpdateHandler(Listen);
    const QString all = kThreeNamesRead;
    using Q = QAccessible;

    view_->setNames(Names(kThreeNames));
    // Filling the list reports the caret although it stays at 0. There is no selection event, as
    // nothing was selected before or after.
    QCOMPARE(heard_, (QList<Heard> { { Q::TextInserted, 0, 0, all }, { Q::TextCaretMoved, 0, 0, {} } }));

    heard_.clear();
    QTest::keySequence(view_.get(), QKeySequence("Down, Shift+Right"));
    // Down moves the caret from 0 to 5 and reports only that. Shift+Right moves it to 6 and then
    // reports the selection from 5 to 6: the caret comes first.
    QCOMPARE(heard_,
        (QList<Heard> {
            { Q::TextCaretMoved, 5, 0, {} }, { Q::TextCaretMoved, 6, 0, {} }, { Q::TextSelectionChanged, 5, 6, {} } }));

    heard_.clear();
    QTest::keySequence(view_.get(), QKeySequence(QKeySequence::SelectAll));
    QCOMPARE(heard_, (QList<Heard> { { Q::TextCaretMoved, 13, 0, {} }, { Q::TextSelectionChanged, 0, 13, {} } }));

    // Create empties the list at the start of a run and fills it at the end.
    heard_.clear();
    view_->clear();
    view_->setNames(Names("IDA\r\n"));
    // The removal carries the old text. Everything was still selected from the step before, so
    // clearing also reports the selection as empty; the filling that follows has no selection to
    // report.
    QCOMPARE(heard_,
        (QList<Heard> { { Q::TextRemoved, 0, 0, all }, { Q::TextCaretMoved, 0, 0, {} },
            { Q::TextSelectionChanged, 0, 0, {} }, { Q::TextInserted, 0, 0, "IDA\n" },
            { Q::TextCaretMoved, 0, 0, {} } }));

    // A move that changes nothing says nothing.
    heard_.clear();
    QTest::keyClick(view_.get(), Qt::Key_Left);
    QCOMPARE(heard_, QList<Heard> {});

    // Of a long list, only the first whole names are told, with and without it: the rest is read
    // through the text.
    heard_.clear();
    view_->setNames(Numbered(100'000));
    view_->clear();
    // Each name is 8 characters and a break, so 227 names make 2043 characters and 228 would make
    // 2052. The numbers have a fixed width, so a list of 227 begins just as the long one does.
    const QString first = Numbered(227)->characters(0, 227 * 9).c_str(); // the 228th crosses 2048
    QCOMPARE(heard_,
        (QList<Heard> { { Q::TextRemoved, 0, 0, "IDA\n" }, { Q::TextInserted, 0, 0, first },
            { Q::TextCaretMoved, 0, 0, {} }, { Q::TextRemoved, 0, 0, first }, { Q::TextCaretMoved, 0, 0, {} } }));
}

void tst_NameListAccessible::whereCharactersAre()
{
    view_->setNames(Numbered(100));
    // Character rectangles are in screen coordinates, so the viewport is mapped to the screen
    // before the two are compared.
    const QRect viewport(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
    const QRect first = text()->characterRect(0);
    const QRect second = text()->characterRect(1);
    QVERIFY(viewport.contains(first));
    QCOMPARE(second.top(), first.top());
    QVERIFY(second.left() >= first.right());
    // Names take 9 offsets each here, so offset 9 is the first letter of the second name.
    const QRect nextLine = text()->characterRect(9);
    QCOMPARE(nextLine.left(), first.left());
    QVERIFY(nextLine.top() > first.top());
    QCOMPARE(text()->offsetAtPoint(second.center()), 1);
    QCOMPARE(text()->offsetAtPoint(nextLine.center()), 9);
    // A point outside the view has no character, and the answer is -1, not the nearest offset.
    QCOMPARE(text()->offsetAtPoint(viewport.bottomRight() + QPoint(10, 10)), -1);

    // Name 90 is out of view until the reader asks to see it.
    const int name90 = 90 * 9;
    // A character scrolled out of view has an empty rectangle, not one outside the viewport.
    QCOMPARE(text()->characterRect(name90), QRect());
    text()->scrollToSubstring(name90, name90 + 8);
    QVERIFY(view_->verticalScrollBar()->value() > 0);
    QVERIFY(viewport.contains(text()->characterRect(name90)));
    // Offset name90 + 8 is the line break, which has a place on the screen like a letter.
    QVERIFY(viewport.contains(text()->characterRect(name90 + 8)));
    QCOMPARE(text()->cursorPosition(), 0); // looking is not moving the caret
}

void tst_NameListAccessible::millionsOfNames()
{
    const int count = 5'000'000;
    view_->setNames(Numbered(count));
    // 45,000,000 characters, which still fits the int that the interface counts in.
    QCOMPARE(text()->characterCount(), count * 9);
    int from = 0;
    int to = 0;
    // Four characters into name 3999999, so the line's start has to be worked out from an offset
    // in its middle.
    QCOMPARE(text()->textAtOffset(9 * 3'999'999 + 4, QAccessible::LineBoundary, &from, &to), "N3999999\n");
    QCOMPARE(from, 9 * 3'999'999);
    QCOMPARE(text()->textBeforeOffset(count * 9, QAccessible::LineBoundary, &from, &to), "N4999999\n");
    text()->setCursorPosition(9 * 2'500'000);
    QTest::keySequence(view_.get(), QKeySequence("Shift+End"));
    QCOMPARE(view_->selectedText(), QStringLiteral("N2500000"));
}

// The class is defined in this source and has Q_OBJECT, so moc's output has to be included after
// it.
KORVANEL_TEST_MAIN(tst_NameListAccessible)
#include "tst_NameListAccessible.moc"
