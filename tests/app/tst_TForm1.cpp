// SPDX-License-Identifier: GPL-3.0-or-later
// The main and About windows, driven through their controls.
#include "ListFixture.h"
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/Faqja0.h"
#include "app/Izoti.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace korvanel;

// Drives the application's main and About windows with simulated clicks and keys, finding controls
// by object name and reading results back from them. Each test works on the form and the platform
// object that the window fixture provides, and platform collects the exceptions and opened
// addresses that tests check. A method ending in _data supplies the rows for the test of the same
// name. Slot states are compared as thirteen-character strings: V for the vowel entry, C for the
// consonant entry, - for the empty entry and ? for no selection. Generation continues after the
// click that starts it, so tests wait for runFinished or use create() before they look at the
// list.
class tst_TForm1 : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstShow();
    void tabOrder();
    void alphabet_data();
    void alphabet();
    void handPickedSlot();
    void arrange_data();
    void arrange();
    void modelKeys_data();
    void modelKeys();
    void countKeys_data();
    void countKeys();
    void pastedTextPassesTheFilters();
    void enterRouting_data();
    void enterRouting();
    void createEndToEnd();
    void createRaisesTheCountToNine();
    void createNeedsTwoLetters_data();
    void createNeedsTwoLetters();
    void createUsesHandSetSlots();
    void runIsFixedAtItsStart();
    void languages_data();
    void languages();
    void aboutWindow();
    void links();
    void exceptionBoxWording_data();
    void exceptionBoxWording();
    void countNotANumber();
    void hugeCountIsRefused();
    void closingDuringARun();
    void escapeEndsARun_data();
    void escapeEndsARun();
    void escapeWhenIdleChangesNothing();
};

// QtTest calls this before each test function and again before each data row, so a row begins with
// the defaults firstShow() checks (model ADAM, slots VCVC, count 9999) and not with what the
// previous row left.
void tst_TForm1::init()
{
    openWindow();
}

// Also runs after a test that failed or that deleted the window itself, as closingDuringARun()
// does, so form may be null here.
void tst_TForm1::cleanup()
{
    closeWindow();
}

void tst_TForm1::firstShow()
{
    for (int k = 1; k <= kSlotCount; ++k) {
        QComboBox* list = slotList(k);
        QCOMPARE(list->count(), 3);
        // Entry 0 is empty, entry 1 holds the vowels and entry 2 the consonants. Tests that move
        // through a list with the arrow keys depend on this order.
        QCOMPARE(list->itemText(0), QString());
        QCOMPARE(list->itemText(1), QStringLiteral("A E I O U Y"));
        QCOMPARE(list->itemText(2), QStringLiteral("B C D F G H J K L M N P Q R S T V W X Z"));
    }
    // This is the pattern of the default model ADAM: A vowel, D consonant, A vowel, M consonant,
    // and the nine slots left over empty.
    QCOMPARE(slotClasses(), QStringLiteral("VCVC---------"));
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("ADAM"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("9999"));
    QVERIFY(control<QRadioButton>("RadioButton1")->isChecked());
    QCOMPARE(control<QPushButton>("Button2")->text(), QStringLiteral("Create Names.."));
    QCOMPARE(form->fileExistsMessage(), QStringLiteral("File name exists!            "));
    QCOMPARE(form->windowTitle(), QStringLiteral("Korvanel"));
    QCOMPARE(form->findChild<QAction*>("Tevrant1")->text(), QStringLiteral("korvanel.example"));
    QCOMPARE(control<QWidget>("centralwidget")->size(), QSize(665, 502));
    QCOMPARE(control<QWidget>("Memo1")->geometry(), QRect(410, 25, 209, 458));
    // Focus arrives through window activation, which the event loop delivers some time after the
    // window is shown, so this check is retried instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>("Edit1"));
    QVERIFY(!form->aboutWindow()->isVisible());
}

void tst_TForm1::tabOrder()
{
    // The chain ends with Edit1 again to prove that Tab wraps round from the last control to the
    // first.
    QStringList expected { "Edit1" };
    for (int k = 1; k <= kSlotCount; ++k)
        expected << QStringLiteral("ComboBox%1").arg(k);
    expected << "Button1"
             << "Edit2"
             << "Button2"
             << "Memo1"
             << "RadioButton2"
             << "Edit1";
    QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton); // only the checked one takes focus
    control<QWidget>("Edit1")->setFocus();
    // The starting control counts as the first visit, so the loop starts at 1 and sends one Tab
    // less than there are expected names.
    QStringList visited { QApplication::focusWidget()->objectName() };
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void tst_TForm1::alphabet_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("illyrian");
    QTest::addColumn<QString>("classes");
    // In the Illyrian alphabet DH is one letter, so DHORA splits into DH-O-R-A and fills four
    // slots with CVCV. The standard row splits the same word into D-H-O-R-A and fills five with
    // CCVCV.
    QTest::newRow("DHORA illyrian") << "DHORA" << true << "CVCV---------";
    QTest::newRow("DHORA standard") << "DHORA" << false << "CCVCV--------";
    // SH counts as one consonant here, so SH-P-E-N-D takes five slots and not six.
    QTest::newRow("SHPEND illyrian") << "SHPEND" << true << "CCVCC--------";
    // With no model to arrange, a change of alphabet refills the lists and leaves them all without
    // a selection. That differs from the empty entry, which would show as -.
    QTest::newRow("empty model") << "" << true << "?????????????";
}

void tst_TForm1::alphabet()
{
    QFETCH(QString, model);
    QFETCH(bool, illyrian);
    QFETCH(QString, classes);
    control<QLineEdit>("Edit1")->setText(model);
    // Go through the other alphabet first so that the row's one is a real change.
    QTest::mouseClick(control<QRadioButton>(illyrian ? "RadioButton1" : "RadioButton2"), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>(illyrian ? "RadioButton2" : "RadioButton1"), Qt::LeftButton);
    QCOMPARE(slotClasses(), classes);
    // Slot 7 lies beyond the letters of all the models used here, so this shows that the lists are
    // refilled whether or not a letter falls on them. The Illyrian entries add Ë and two-letter
    // consonants such as DH, and have no W.
    QCOMPARE(slotList(7)->itemText(1), illyrian ? QStringLiteral("A E Ë I O U Y") : QStringLiteral("A E I O U Y"));
    QCOMPARE(slotList(7)->itemText(2),
        illyrian ? QStringLiteral("B C D DH F G GJ H J K L LL M N P Q R RR S SH T TH V X Z ZH")
                 : QStringLiteral("B C D F G H J K L M N P Q R S T V W X Z"));
}

void tst_TForm1::handPickedSlot()
{
    QComboBox* third = slotList(3);
    // Slot 3 starts on the vowel entry, index 1, because of the second A in ADAM. One Down moves
    // it to index 2, the consonants.
    third->setFocus();
    QTest::keyClick(third, Qt::Key_Down); // the user picks the consonant entry
    QCOMPARE(third->currentIndex(), 2);
    // Picking a slot by hand clears the model, since the slots no longer follow from it. Without
    // that, the next arranging would overwrite the user's choice.
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QString());
    QCOMPARE(slotClasses(), QStringLiteral("VCCC---------"));

    // Clicking the alphabet already chosen changes nothing.
    QTest::mouseClick(control<QRadioButton>("RadioButton1"), Qt::LeftButton);
    QCOMPARE(slotClasses(), QStringLiteral("VCCC---------"));

    // A real change of alphabet with no model leaves every list without a selection.
    QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton);
    QCOMPARE(slotClasses(), QStringLiteral("?????????????"));
}

void tst_TForm1::arrange_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("classes");
    // One slot is filled per letter, in order: E vowel, D consonant, W empty, A vowel, R
    // consonant, D consonant. W gets the empty entry even though the standard consonant entry
    // lists it, and arranging goes on after the gap.
    QTest::newRow("EDWARD") << "EDWARD"
                            << "VC-VCC-------";
    QTest::newRow("thirteen letters") << "ABCDEFGHIJKLM"
                                      << "VCCCVCCCVCCCC";
    // Ë is classed as a vowel even under the default alphabet, whose vowel entry does not show it.
    QTest::newRow("Ë is a vowel") << "ËRA"
                                  << "VCV----------";
    // A letter that cannot be classified still uses up its slot, so B lands in slot 3 and not in
    // slot 2.
    QTest::newRow("letters outside the code page") << "AЖBЖ"
                                                   << "V-C----------";
    // QString holds UTF-16, where this emoji is a surrogate pair. Each half takes an empty slot,
    // which puts B in slot 4.
    QTest::newRow("emoji take two units") << "A😀B"
                                          << "V--C---------";
    // Arranging without a model is a no-op, unlike changing the alphabet without one. Create
    // depends on this to keep slots that were set by hand.
    QTest::newRow("empty model leaves the slots") << ""
                                                  << "VCVC---------";
}

void tst_TForm1::arrange()
{
    QFETCH(QString, model);
    QFETCH(QString, classes);
    control<QLineEdit>("Edit1")->setText(model);
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(slotClasses(), classes);
}

void tst_TForm1::modelKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("letter") << "ADA" << int(Qt::Key_M) << "M"
                            << "ADAM";
    QTest::newRow("lower-case letter") << "ADA" << int(Qt::Key_M) << "m"
                                       << "ADAm";
    QTest::newRow("digit refused") << "ADA" << int(Qt::Key_1) << "1"
                                   << "ADA";
    QTest::newRow("space refused") << "ADA" << int(Qt::Key_Space) << " "
                                   << "ADA";
    QTest::newRow("Ë refused") << "ADA" << int(Qt::Key_Ediaeresis) << "Ë"
                               << "ADA";
    // The model takes at most as many typed letters as there are slots, thirteen. The next row
    // shows that Backspace must still get through at that length, or a full field could not be
    // corrected.
    QTest::newRow("14th letter refused") << "ABCDEFGHIJKLM" << int(Qt::Key_N) << "N"
                                         << "ABCDEFGHIJKLM";
    QTest::newRow("backspace at 13") << "ABCDEFGHIJKLM" << int(Qt::Key_Backspace) << "\b"
                                     << "ABCDEFGHIJKL";
    QTest::newRow("Delete still works") << "ADAM" << int(Qt::Key_Delete) << ""
                                        << "ADAM";
}

void tst_TForm1::modelKeys()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    auto* edit = control<QLineEdit>("Edit1");
    edit->setText(before);
    edit->setFocus();
    edit->end(false);
    // The event is built by hand so that each row sets both the key code and the text it carries,
    // such as \b for Backspace or nothing for Delete. sendEvent() delivers it before returning, so
    // the field can be compared at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(edit, &press);
    QCOMPARE(edit->text(), after);
}

void tst_TForm1::countKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("fifth digit") << "9999" << false << int(Qt::Key_9) << "9"
                                 << "99999";
    QTest::newRow("sixth digit refused") << "99999" << false << int(Qt::Key_9) << "9"
                                         << "99999";
    // The limit of five digits must allow for the selection: typing 7 over five selected digits
    // replaces them all and leaves one, so the key is accepted.
    QTest::newRow("sixth digit over a full selection") << "99999" << true << int(Qt::Key_7) << "7"
                                                       << "7";
    QTest::newRow("backspace at five") << "99999" << false << int(Qt::Key_Backspace) << "\b"
                                       << "9999";
    QTest::newRow("letter refused") << "12" << false << int(Qt::Key_A) << "a"
                                    << "12";
    // Only typing is filtered this way. A negative count can still be set from code, as
    // createRaisesTheCountToNine() does with -5.
    QTest::newRow("minus refused") << "12" << false << int(Qt::Key_Minus) << "-"
                                   << "12";
}

void tst_TForm1::countKeys()
{
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    auto* edit = control<QLineEdit>("Edit2");
    edit->setText(before);
    edit->setFocus();
    if (selectAll)
        edit->selectAll();
    else
        edit->end(false);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(edit, &press);
    QCOMPARE(edit->text(), after);
}

// The key filters look at typed characters, so pasted text can break both their character rules
// and their length limits. Code that reads these fields cannot count on either.
void tst_TForm1::pastedTextPassesTheFilters()
{
    auto* model = control<QLineEdit>("Edit1");
    model->setFocus();
    model->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("Ëlongmodel with 20 chars"));
    QTest::keyClick(model, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(model->text(), QStringLiteral("Ëlongmodel with 20 chars"));
    // The clipboard still holds the same text and the cursor is at its end, so an accepted Ctrl+V
    // would have doubled the model.
    QTest::keyClick(model, Qt::Key_V, Qt::ControlModifier); // typed Ctrl+V is refused
    QCOMPARE(model->text(), QStringLiteral("Ëlongmodel with 20 chars"));

    auto* count = control<QLineEdit>("Edit2");
    count->setFocus();
    count->setText(QStringLiteral("99"));
    count->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567"));
    QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier); // shorter than five: Ctrl+V pastes
    QCOMPARE(count->text(), QStringLiteral("991234567"));
    // The field now holds nine characters, past the typing limit of five, and Shift+Insert still
    // appends the seven from the clipboard, giving sixteen.
    QTest::keyClick(count, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(count->text(), QStringLiteral("9912345671234567"));
}

void tst_TForm1::enterRouting_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("arranges");
    QTest::addColumn<bool>("creates");
    QTest::newRow("count field") << "Edit2" << true << false;
    QTest::newRow("model field") << "Edit1" << true << false;
    QTest::newRow("closed slot list") << "ComboBox5" << true << false;
    QTest::newRow("radio button") << "RadioButton1" << true << false;
    QTest::newRow("Create") << "Button2" << true << true; // Create arranges first
    QTest::newRow("Arrange") << "Button1" << true << false;
    QTest::newRow("name list") << "Memo1" << false << false;
}

void tst_TForm1::enterRouting()
{
    QFETCH(QString, focus);
    QFETCH(bool, arranges);
    QFETCH(bool, creates);
    // SHPEND gives CCCVCC under the standard alphabet, which differs from the initial VCVC, so the
    // slots alone reveal whether Enter arranged the model.
    control<QLineEdit>("Edit1")->setText(QStringLiteral("SHPEND"));
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));
    auto* target = control<QWidget>(qPrintable(focus));
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // The spy must exist before the key is pressed, because it records only what is emitted after
    // it was made.
    QSignalSpy finished(form, &TForm1::runFinished);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(slotClasses(), arranges ? QStringLiteral("CCCVCC-------") : QStringLiteral("VCVC---------"));
    if (creates)
        QVERIFY(finished.wait(10000));
    // Nine is both the count entered and the smallest that Create accepts, so it is not raised.
    // The other rows must leave the list empty.
    QCOMPARE(listedNames().size(), creates ? 9 : 0);

    // With a modifier, Enter is left alone.
    control<QLineEdit>("Edit1")->setText(QStringLiteral("ADAM"));
    QTest::keyClick(target, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(slotClasses(), arranges ? QStringLiteral("CCCVCC-------") : QStringLiteral("VCVC---------"));
}

void tst_TForm1::createEndToEnd()
{
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));
    QVERIFY(create());
    const QStringList first = listedNames();
    QCOMPARE(first.size(), 9);
    for (const QString& name : first) {
        // The length in characters equals the number of slots only because standard letters are
        // one character each. An Illyrian name can be longer, as a letter such as DH takes two.
        QCOMPARE(name.size(), 4);
        // Cutting single bytes out of the UTF-8 text is valid because standard letters are ASCII.
        // Bytes 0 and 2 are the vowel slots of VCVC.
        const std::string bytes = name.toStdString();
        QCOMPARE(ClassifyLetter(bytes.substr(0, 1)), lcVowel);
        QCOMPARE(ClassifyLetter(bytes.substr(2, 1)), lcVowel);
    }
    QCOMPARE(control<QProgressBar>("ProgressBar1")->value(), 0);
    QVERIFY(control<QPushButton>("Button2")->isEnabled());

    QVERIFY(create());
    QCOMPARE(listedNames().size(), 9);
    // A second run with the same settings must go on drawing new names and not repeat the first
    // sequence.
    QVERIFY(listedNames() != first);
}

// Counts below nine are no error: Create raises them to 9, writes that back into the field and
// lists nine names. This covers a small positive number, zero and a negative one.
void tst_TForm1::createRaisesTheCountToNine()
{
    auto* count = control<QLineEdit>("Edit2");
    for (const char* low : { "3", "0", "-5" }) {
        count->setText(QString::fromLatin1(low));
        QVERIFY(create());
        QCOMPARE(count->text(), QStringLiteral("9"));
        QCOMPARE(listedNames().size(), 9);
    }
}

void tst_TForm1::createNeedsTwoLetters_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("classes");
    QTest::newRow("one letter") << "A"
                                << "V------------";
    QTest::newRow("no letter") << "123"
                               << "-------------";
    // Create keeps only the slots before the first empty one and clears the rest. WADE arranges to
    // -VCV, so the gap in slot 1 leaves nothing at all, though three letters were recognised.
    QTest::newRow("w first") << "WADE"
                             << "-------------";
}

void tst_TForm1::createNeedsTwoLetters()
{
    QFETCH(QString, model);
    QFETCH(QString, classes);
    control<QLineEdit>("Edit1")->setText(model);
    // A pattern of fewer than two letters is refused quietly: create() returns false, the list
    // stays empty and no exception is reported, unlike a count that is not a number.
    QVERIFY(!create());
    QCOMPARE(slotClasses(), classes);
    QVERIFY(listedNames().isEmpty());
    QVERIFY(platform->exceptions.isEmpty());
}

void tst_TForm1::createUsesHandSetSlots()
{
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));
    slotList(2)->setFocus();
    // The cleared model matters here: Create arranges first, and a model still present would put
    // VCVC back over the slots set by hand.
    QTest::keyClick(slotList(2), Qt::Key_Up); // consonant -> vowel, and the model is cleared
    QTest::keyClick(slotList(3), Qt::Key_Up); // vowel -> empty: the pattern is cut here
    QVERIFY(create());
    // Before Create the slots read VV-C. The gap in slot 3 ends the pattern, so slot 4 is cleared
    // too and the names have two letters.
    QCOMPARE(slotClasses(), QStringLiteral("VV-----------"));
    for (const QString& name : listedNames())
        QCOMPARE(name.size(), 2);
}

void tst_TForm1::runIsFixedAtItsStart()
{
    control<QLineEdit>("Edit1")->setText(QStringLiteral("DHORA"));
    // Three million names keep the run going long enough for the changes below to happen while it
    // works.
    control<QLineEdit>("Edit2")->setText(QStringLiteral("3000000"));
    QSignalSpy finished(form, &TForm1::runFinished);
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(form->isRunning());
    QVERIFY(!control<QPushButton>("Button2")->isEnabled());
    QVERIFY(listedNames().isEmpty());

    // Everything else stays usable and changes nothing of the run.
    QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton);
    // These changes would show if the run read the controls again: the Illyrian alphabet would
    // make DHORA four letters instead of five, and the new count would give 12 names.
    control<QLineEdit>("Edit2")->setText(QStringLiteral("12"));
    form->Fran1Click();
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton); // disabled: ignored
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.size(), 1);

    QCOMPARE(form->lastJob().alphabet, abStandard);
    QCOMPARE(form->lastJob().length, 5);
    const QStringList names = listedNames();
    QCOMPARE(names.size(), 3000000);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(names[i].size(), 5); // Standard names: no two-letter letters
    // The language change made during the run takes effect on the window and is still there once
    // the run has ended.
    QCOMPARE(control<QPushButton>("Button2")->text(), QStringLiteral("Créez des noms.."));
}

void tst_TForm1::languages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("listMenu"); // the name list's context menu
    // The nine texts are in the order in which languages() compares them, from the save menu item
    // to the message for an existing file. A new text must be added at the same place in each row.
    QTest::newRow("Illyrian") << int(ilIllyrian)
                              << QStringList { "Maj Men Emnat...", "Per Korvanel", "Emni Model", "Ranisi..",
                                     "Vetit e Emnit", "Emnat e Marum", "Korvanel..", "Sa Emna don mi maru",
                                     "Egziston nje skedar me t'njejtin Emen!" }
                              << QStringList { "&Kopjo", "Zgjidh &të gjitha", "&Dëgjo emnin" };
    QTest::newRow("English") << int(ilEnglish)
                             << QStringList { "Save Names As..", "About Korvanel", "Model Name", "Arrange..",
                                    "Name Options", "Created Names", "Create Names..",
                                    "How much of Names you want tu create", "File name exists!            " }
                             << QStringList { "&Copy", "Select &All", "&Hear the Name" };
    QTest::newRow("French") << int(ilFrench)
                            << QStringList { "Enregistrez Noms Sous..", "A propos de Korvanel", "Nom Modèle",
                                   "Arrangez..", "Options de Nom", "Noms Créés", "Créez des noms..",
                                   "Combien de Noms vous voulez créez", "Le nom du fichier existe!            " }
                            << QStringList { "&Copier", "Tout &sélectionner", "Écouter le &nom" };
}

void tst_TForm1::languages()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, listMenu);
    // The language value is used as an index, so this order must match ilIllyrian, ilEnglish,
    // ilFrench.
    const char* items[] = { "Shqip1", "English1", "Fran1" };
    // Through the Language menu, as the user does.
    form->findChild<QAction*>(QLatin1String(items[language]))->trigger();
    QCOMPARE(form->findChild<QAction*>("MajmenEmnat1")->text(), texts[0]);
    QCOMPARE(form->findChild<QAction*>("PerKorvanel1")->text(), texts[1]);
    QCOMPARE(control<QLabel>("StaticText14")->text(), texts[2]);
    QCOMPARE(control<QPushButton>("Button1")->text(), texts[3]);
    QCOMPARE(control<QGroupBox>("GroupBox1")->title(), texts[4]);
    QCOMPARE(control<QGroupBox>("GroupBox2")->title(), texts[5]);
    QCOMPARE(control<QPushButton>("Button2")->text(), texts[6]);
    QCOMPARE(control<QLabel>("StaticText15")->text(), texts[7]);
    QCOMPARE(form->fileExistsMessage(), texts[8]);
    QCOMPARE(korvanel::test::ContextMenuTexts(control<NameListView>("Memo1"), QPoint(5, 5)), listMenu);
    // Texts no language changes.
    QCOMPARE(control<QRadioButton>("RadioButton2")->text(), QStringLiteral("Illyrian Alfabet"));
    QCOMPARE(form->findChild<QMenu*>("Language1")->title(), QStringLiteral("Language"));
    // The About window has a Button2 of its own, so the search starts from that window and not
    // from the form.
    QCOMPARE(form->aboutWindow()->findChild<QPushButton*>("Button2")->text(), QStringLiteral("Donate with Paypal."));
}

void tst_TForm1::aboutWindow()
{
    QAction* about = form->findChild<QAction*>("PerKorvanel1");
    about->trigger();
    // Triggering the item twice must show the same window again, not create another, hence the
    // count of one below.
    about->trigger();
    TForm2* window = form->aboutWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(form->findChildren<TForm2*>().size(), 1);
    QCOMPARE(window->size(), QSize(600, 266));
    QVERIFY(window->findChild<QLabel*>("StaticText2")->text().startsWith("Development Environment: Qt 6."));
    QCOMPARE(window->findChild<QLabel*>("Image1")->pixmap().size(), QSize(256, 256));
    QCOMPARE(window->findChild<QLabel*>("Image2")->pixmap().size(), QSize(332, 117));

    // Closing only hides the window, by its button or by close(). The window pointer is used again
    // after both, so a window that deleted itself on closing would leave it dangling.
    QTest::mouseClick(window->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    about->trigger();
    QVERIFY(window->isVisible());
    window->close();
    QVERIFY(!window->isVisible());
    QCOMPARE(form->findChildren<TForm2*>().size(), 1);
    QVERIFY(form->isVisible());
}

void tst_TForm1::links()
{
    form->findChild<QAction*>("Tevrant1")->trigger();
    // Opens the About window first, so that its button can be clicked. The address from the menu
    // item must therefore come first in the recorded list.
    form->PerKorvanel1Click();
    QTest::mouseClick(form->aboutWindow()->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    QCOMPARE(platform->urls,
        (QList<QUrl> { QUrl("https://www.korvanel.example"), QUrl("https://www.korvanel.example/donate.html") }));
}

void tst_TForm1::exceptionBoxWording_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/usr/bin/korvanel"
                           << "korvanel"
                           << "'abc' is not a valid integer value"
                           << "'abc' is not a valid integer value.";
    // The title is the file name up to its first dot, with the first character kept as it is and
    // the rest in lower case, so KORVANEL.bin becomes Korvanel while korvanel stays lower case. A
    // message that already ends in a full stop gets no second one.
    QTest::newRow("ends in a full stop") << "/opt/KORVANEL.bin"
                                         << "Korvanel"
                                         << "Done."
                                         << "Done.";
    QTest::newRow("ends in !") << "C:/x/Korvanel.exe"
                               << "Korvanel"
                               << "File name exists!"
                               << "File name exists!";
    // MyProg.x.y is cut at the first dot, not the last, and the dot in the directory a.b does not
    // count. A final slash does not close a sentence, so a full stop is added.
    QTest::newRow("ends in a slash") << "/a.b/MyProg.x.y"
                                     << "Myprog"
                                     << "in /tmp/"
                                     << "in /tmp/.";
    QTest::newRow("ends in a quote") << "prog"
                                     << "prog"
                                     << "file \"x\""
                                     << "file \"x\"";
    // An empty message stays empty and does not turn into a lone full stop.
    QTest::newRow("empty") << "/bin/Z"
                           << "Z"
                           << ""
                           << "";
}

void tst_TForm1::exceptionBoxWording()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ExceptionBoxTitle(path), title);
    QCOMPARE(ExceptionBoxText(message), text);
}

void tst_TForm1::countNotANumber()
{
    // The last value is one more than the largest 32-bit signed integer, 2147483647, so it fails
    // although it is all digits. 1e5 shows that exponent notation is not accepted.
    for (const char* count : { "abc", "", "1e5", "2147483648" }) {
        // Each failure adds an entry, so the list is emptied each time round to keep the check for
        // exactly one valid.
        platform->exceptions.clear();
        control<QLineEdit>("Edit2")->setText(QString::fromLatin1(count));
        QVERIFY2(!create(), count);
        QCOMPARE(platform->exceptions.size(), 1);
        QCOMPARE(platform->exceptions[0].first, ExceptionBoxTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(platform->exceptions[0].second, QStringLiteral("'%1' is not a valid integer value.").arg(count));
        QCOMPARE(control<QLineEdit>("Edit2")->text(), QString::fromLatin1(count));
    }
    // The program goes on.
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));
    QVERIFY(create());
    QCOMPARE(listedNames().size(), 9);
}

void tst_TForm1::hugeCountIsRefused()
{
    // The limit is set to 512 MiB so that the result does not depend on the machine. The count is
    // a valid integer, but even one byte per name would need about 2 GB.
    platform->memory = 512ull << 20;
    control<QLineEdit>("Edit2")->setText(QStringLiteral("2147483647"));
    QVERIFY(!create());
    QCOMPARE(platform->exceptions.size(), 1);
    QVERIFY2(platform->exceptions[0].second.startsWith("Not enough memory for 2147483647 names"),
        qPrintable(platform->exceptions[0].second));
    QVERIFY(control<QPushButton>("Button2")->isEnabled());

    // A refusal must leave the window ready for use, so a count that fits then runs normally under
    // the same limit.
    control<QLineEdit>("Edit2")->setText(QStringLiteral("100000"));
    QVERIFY(create());
    QCOMPARE(listedNames().size(), 100000);
}

void tst_TForm1::closingDuringARun()
{
    // Any warning printed from here on, such as one about a thread still running when its object
    // is destroyed, fails the test.
    QTest::failOnWarning(QRegularExpression(".*"));
    control<QLineEdit>("Edit2")->setText(QStringLiteral("200000000")); // seconds of work, 1.2 GB reserved
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(platform->exceptions.isEmpty());
    QVERIFY(form->isRunning());
    // Lets events be processed while the run works. The check after it proves that close() really
    // interrupts a run and does not just follow one that has ended.
    QTest::qWait(50);
    QVERIFY(form->isRunning());
    QVERIFY(form->close());
    QVERIFY(!form->isRunning());
    delete form;
    // The window is already gone, and cleanup() still runs after this, so form must not be left
    // dangling.
    form = nullptr;
}

void tst_TForm1::escapeEndsARun_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("namesBefore"); // names made when Escape is pressed, at least
    QTest::newRow("model field") << "Edit1" << 100000;
    QTest::newRow("count field") << "Edit2" << 100000;
    QTest::newRow("slot list") << "ComboBox3" << 100000;
    QTest::newRow("Arrange") << "Button1" << 100000;
    QTest::newRow("alphabet") << "RadioButton1" << 100000;
    QTest::newRow("name list, late") << "Memo1" << 10000000;
}

// A pasted count of 200,000,000 is minutes of work: Escape ends it, wherever the focus is, and
// the names finished so far are listed, exactly those the run drew. The time until Create is
// usable again is printed, not checked: it depends on the machine.
void tst_TForm1::escapeEndsARun()
{
    QFETCH(QString, focused);
    QFETCH(int, namesBefore);
    constexpr std::uint64_t kSeed = 41;
    // Fixes the random sequence before the run starts, so that the same names can be generated
    // again at the end for comparison.
    SeedRandom(kSeed);
    control<QLineEdit>("Edit2")->setText(QStringLiteral("200000000"));
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(form->isRunning());
    auto* bar = control<QProgressBar>("ProgressBar1");
    // The progress bar counts names, so this guarantees a minimum of finished names before Escape
    // is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > namesBefore, 60000);

    auto* target = control<QWidget>(qPrintable(focused));
    target->setFocus();
    QElapsedTimer escape;
    // Stays -1 unless Create is already enabled at the moment runFinished is emitted, so the later
    // check also proves that order.
    qint64 usableAfter = -1;
    connect(form, &TForm1::runFinished, this, [&] {
        if (control<QPushButton>("Button2")->isEnabled())
            usableAfter = escape.nsecsElapsed();
    });
    // An event loop of its own wakes as the run's end arrives, as the program's would; a polling
    // wait would add its own sleeps to the figure.
    QEventLoop untilFinished;
    // Direct connections run in the order they were made, so the time is stored before this one
    // ends the loop. The timer below limits the wait to 30 seconds if the signal does not come.
    connect(form, &TForm1::runFinished, &untilFinished, &QEventLoop::quit);
    QTimer::singleShot(30000, &untilFinished, &QEventLoop::quit);
    escape.start();
    QTest::keyClick(target, Qt::Key_Escape);
    // quit() has no effect on a loop that has not started. If the key press had already ended the
    // run, exec() would sit out the whole timeout.
    if (form->isRunning())
        untilFinished.exec();
    QVERIFY(usableAfter >= 0);
    // The lambda refers to local variables, while the test object it is tied to outlives this
    // function, so the connection has to be removed before they go out of scope.
    disconnect(form, &TForm1::runFinished, this, nullptr);
    const auto names = control<NameListView>("Memo1")->names();
    QVERIFY(names);
    qInfo("Escape after %lld names: Create usable again after %.1f ms", static_cast<long long>(names->lineCount()),
        static_cast<double>(usableAfter) / 1e6);

    QVERIFY(!form->isRunning());
    QCOMPARE(bar->value(), 0);
    QVERIFY(names->lineCount() > namesBefore);
    QVERIFY(names->lineCount() < 200000000);
    TGenerationJob job = form->lastJob();
    // The job is repeated with only the count changed. If Escape left 350,000 names, generating
    // 350,000 from the same seed must give identical bytes, which rules out a cut-off last name as
    // well as missing or reordered ones.
    job.count = names->lineCount();
    SeedRandom(kSeed);
    QVERIFY(names->bytes() == GenerateNames(job)); // whole names only, and the run's own
    QVERIFY(platform->exceptions.isEmpty());
}

void tst_TForm1::escapeWhenIdleChangesNothing()
{
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));
    QVERIFY(create());
    const QStringList names = listedNames();
    // Escape is sent to the form itself, to a text field and to the name list, since each may
    // handle the key differently. The cast gives the list's elements one common type.
    for (QWidget* target : { static_cast<QWidget*>(form), control<QWidget>("Edit1"), control<QWidget>("Memo1") })
        QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!form->isRunning());
    QCOMPARE(listedNames(), names);
    QCOMPARE(slotClasses(), QStringLiteral("VCVC---------"));
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("ADAM"));
}

KORVANEL_TEST_MAIN(tst_TForm1)

#include "tst_TForm1.moc"
