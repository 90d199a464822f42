// SPDX-License-Identifier: GPL-3.0-or-later
// Counts and models no keyboard would type, pasted into the main window: each is either used
// the way the window reads it or refused in the exception box, and the window stays usable.
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/CodePage.h"
#include "app/Faqja0.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace korvanel;

namespace {

enum Outcome { Names, NotAnInteger, NoMemory };

constexpr std::uint64_t kOneGiB = 1ull << 30;

} // namespace

class tst_BadInput : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pastedCount_data();
    void pastedCount();
    void pastedModel_data();
    void pastedModel();

private:
    std::int64_t listedCount() const;
    void clickCreate() { QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton); }
    bool createNine(); // the window still works: nine names from a plain count
};

std::int64_t tst_BadInput::listedCount() const
{
    const auto* memo = control<NameListView>("Memo1");
    return memo->isEmpty() ? 0 : memo->names()->lineCount();
}

bool tst_BadInput::createNine()
{
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));
    QSignalSpy finished(form, &TForm1::runFinished);
    clickCreate();
    return form->isRunning() && finished.wait(60000) && listedCount() == 9;
}

void tst_BadInput::init()
{
    openWindow();
    platform->memory = kOneGiB;
}

void tst_BadInput::cleanup()
{
    closeWindow();
}

void tst_BadInput::pastedCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("names");
    QTest::addColumn<QString>("field"); // the count field afterwards

    QTest::newRow("empty") << "" << int(NotAnInteger) << 0 << "";
    QTest::newRow("letters") << "abc" << int(NotAnInteger) << 0 << "abc";
    QTest::newRow("negative") << "-5" << int(Names) << 9 << "9";
    QTest::newRow("smallest integer") << "-2147483648" << int(Names) << 9 << "9";
    QTest::newRow("zero") << "0" << int(Names) << 9 << "9";
    QTest::newRow("eight") << "8" << int(Names) << 9 << "9";
    QTest::newRow("plus sign") << "+12" << int(Names) << 12 << "+12";
    QTest::newRow("leading blank") << " 12" << int(Names) << 12 << " 12";
    QTest::newRow("trailing blank") << "12 " << int(NotAnInteger) << 0 << "12 ";
    QTest::newRow("exponent") << "1e5" << int(NotAnInteger) << 0 << "1e5";
    QTest::newRow("five digits") << "99999" << int(Names) << 99999 << "99999";
    QTest::newRow("largest integer") << "2147483647" << int(NoMemory) << 0 << "2147483647";
    QTest::newRow("largest integer + 1") << "2147483648" << int(NotAnInteger) << 0 << "2147483648";
    QTest::newRow("eleven digits") << "99999999999" << int(NotAnInteger) << 0 << "99999999999";
    QTest::newRow("Arabic-Indic digits") << "١٢٣" << int(NotAnInteger) << 0 << "١٢٣";
    QTest::newRow("full-width digits") << "１２" << int(NotAnInteger) << 0 << "１２";
}

void tst_BadInput::pastedCount()
{
    QFETCH(QString, count);
    QFETCH(int, outcome);
    QFETCH(int, names);
    QFETCH(QString, field);
    // A refusal is shown without disturbing the click that asked for the names: a click whose
    // handling was cut short leaves its mouse release unaccepted, and QtTest warns of that.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    auto* edit = control<QLineEdit>("Edit2");
    paste(edit, count); // the digit filter sees typed keys only
    QCOMPARE(edit->text(), count);
    QSignalSpy finished(form, &TForm1::runFinished);
    clickCreate();

    if (outcome == Names) {
        QVERIFY(form->isRunning());
        QVERIFY(finished.wait(60000));
        QCOMPARE(listedCount(), std::int64_t { names });
        QCOMPARE(form->lastJob().count, std::int64_t { names });
        QVERIFY(platform->exceptions.isEmpty());
    } else {
        // Refused before anything started.
        QVERIFY(!form->isRunning());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(form->lastJob().count, std::int64_t { 0 });
        QCOMPARE(listedCount(), std::int64_t { 0 });
        QCOMPARE(platform->exceptions.size(), 1);
        const QString text = platform->exceptions[0].second;
        if (outcome == NotAnInteger)
            QCOMPARE(text, QStringLiteral("'%1' is not a valid integer value.").arg(count));
        else
            QVERIFY2(text.startsWith(QStringLiteral("Not enough memory for %1 names").arg(count)), qPrintable(text));
    }
    QCOMPARE(edit->text(), field);
    QVERIFY(control<QPushButton>("Button2")->isEnabled());

    if (QTest::currentTestFailed())
        return; // QtTest's waits return at once after a failure: the check below would only add noise
    const qsizetype boxes = platform->exceptions.size();
    QVERIFY(createNine());
    QCOMPARE(platform->exceptions.size(), boxes);
}

void tst_BadInput::pastedModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("illyrian");

    QTest::newRow("10,000 letters") << QStringLiteral("ADAM").repeated(2500) << false;
    // Digraphs take two characters a slot: the scan stops short of the thirteenth slot, which
    // keeps what it showed before.
    QTest::newRow("10,000 letters of digraphs") << QStringLiteral("SH").repeated(5000) << true;
    QTest::newRow("emoji among letters") << QStringLiteral("AD😀A👍🏽M") << false;
    QTest::newRow("emoji only") << QStringLiteral("😀😀😀") << false;
    QTest::newRow("control characters") << QStringLiteral("AD\tA\u0001M\u007f\u0085") << false;
    QTest::newRow("Cyrillic") << QStringLiteral("АДАМ") << false;
    QTest::newRow("Greek") << QStringLiteral("ΑΔΑΜ") << true;
    QTest::newRow("Latin, then Cyrillic") << QStringLiteral("ADЖAM") << false;
    QTest::newRow("Arabic") << QStringLiteral("آدم") << false;
    QTest::newRow("Hebrew") << QStringLiteral("אדם") << true;
    QTest::newRow("Latin inside Hebrew") << QStringLiteral("אADAMב") << false;
    QTest::newRow("right-to-left mark, then Latin") << QStringLiteral("\u200FADAM") << false;
    QTest::newRow("Latin, then right-to-left override") << QStringLiteral("DH\u202EORA") << true;
    QTest::newRow("NUL between letters") << QString::fromUtf16(u"A\0D\0A\0M", 7) << false;
    QTest::newRow("NUL after two letters") << QString::fromUtf16(u"DHO\0RA", 6) << true;
}

void tst_BadInput::pastedModel()
{
    QFETCH(QString, model);
    QFETCH(bool, illyrian);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const TAlphabet alphabet = illyrian ? abIllyrian : abStandard;
    if (illyrian)
        QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton);
    control<QLineEdit>("Edit2")->setText(QStringLiteral("9"));

    auto* edit = control<QLineEdit>("Edit1");
    paste(edit, model);
    QCOMPARE(edit->text(), model);

    // Arrange classifies what the model has, slot by slot, as far as the scan reaches.
    TSlotValues expected = slotValues();
    const TArrangeResult arranged = ArrangeFromModel(ToCp1252(model), alphabet);
    for (int k = 0; k < arranged.reached; ++k)
        expected[k] = arranged.classes[k];
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(PatternText(slotValues()), PatternText(expected));

    // Create cuts the slots at the first empty one; a pattern under two letters makes nothing.
    const TSlotPattern pattern = NormalizeSlots(expected);
    QSignalSpy finished(form, &TForm1::runFinished);
    clickCreate();
    QCOMPARE(PatternText(slotValues()), PatternText(pattern.values));
    QVERIFY(platform->exceptions.isEmpty());
    if (pattern.length < 2) {
        QVERIFY(!form->isRunning());
        QCOMPARE(form->lastJob().count, std::int64_t { 0 });
        QCOMPARE(listedCount(), std::int64_t { 0 });
        return;
    }
    QVERIFY(form->isRunning());
    QVERIFY(finished.wait(60000));
    QCOMPARE(form->lastJob().alphabet, alphabet);
    QCOMPARE(form->lastJob().length, pattern.length);
    QCOMPARE(PatternText(form->lastJob().classes, kSlotCount), PatternText(pattern.classes, kSlotCount));
    QCOMPARE(listedCount(), std::int64_t { 9 });
    qsizetype classed = 0;
    for (int k = 0; k < pattern.length; ++k)
        classed += pattern.classes[k] != lcNone;
    const auto* memo = control<NameListView>("Memo1");
    for (std::int64_t i = 0; i < 9; ++i) {
        const std::string name(memo->names()->line(i));
        QVERIFY2(qsizetype(name.size()) >= classed && qsizetype(name.size()) <= 2 * classed, name.c_str());
    }
}

KORVANEL_TEST_MAIN(tst_BadInput)

#include "tst_BadInput.moc"
