// SPDX-License-Identifier: GPL-3.0-or-later
// The main window while a run goes on: changes made meanwhile, a second Create, and closing the
// window at awkward moments.
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/Faqja0.h"
#include "app/GenerationWorker.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace korvanel;

namespace {

// Long enough to be going on while the test acts (ADAM names: about 120 MB of text).
constexpr std::int64_t kLongCount = 20'000'000;
constexpr int kRunWaitMs = 120'000; // generous: sanitizer builds run several times slower

enum Change { ChangeAlphabet, ChangeSlot, ChangeLanguage, ChangeCount, ChangeModel };

} // namespace

class tst_BadTiming : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changesLeaveTheRunAlone_data();
    void changesLeaveTheRunAlone();
    void noSecondRunWhileOneGoesOn();
    void closingAtAnyMoment_data();
    void closingAtAnyMoment();

private:
    void startLongRun(); // ADAM names, Standard alphabet
    QString adamNamesProblem(std::int64_t count) const; // empty when the list is right
    int workers() const { return int(form->findChildren<GenerationWorker*>().size()); }
};

void tst_BadTiming::init()
{
    openWindow();
}

void tst_BadTiming::cleanup()
{
    closeWindow();
}

void tst_BadTiming::startLongRun()
{
    control<QLineEdit>("Edit1")->setText(QStringLiteral("ADAM"));
    control<QLineEdit>("Edit2")->setText(QString::number(kLongCount));
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(platform->exceptions.isEmpty());
    QVERIFY(form->isRunning());
}

// The list holds count names of the job ADAM makes: vowel, consonant, vowel, consonant.
QString tst_BadTiming::adamNamesProblem(std::int64_t count) const
{
    const auto* memo = control<NameListView>("Memo1");
    if (memo->isEmpty())
        return QStringLiteral("no names listed");
    if (memo->names()->lineCount() != count)
        return QStringLiteral("%1 names listed").arg(memo->names()->lineCount());
    auto isLetter = [](char c, TLetterClass letterClass) {
        const auto& table = LetterTable(abStandard, letterClass);
        return std::find(table.begin(), table.end(), std::string(1, c)) != table.end();
    };
    for (std::int64_t i : { std::int64_t { 0 }, std::int64_t { 1 }, count / 2, count - 1 }) {
        const std::string name(memo->names()->line(i));
        if (name.size() != 4 || !isLetter(name[0], lcVowel) || !isLetter(name[1], lcConsonant)
            || !isLetter(name[2], lcVowel) || !isLetter(name[3], lcConsonant))
            return QStringLiteral("name %1 is \"%2\"").arg(i).arg(QString::fromLatin1(name));
    }
    return {};
}

void tst_BadTiming::changesLeaveTheRunAlone_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("nextIllyrian"); // the job of the next Create, which takes the change
    QTest::addColumn<QString>("nextClasses");
    QTest::addColumn<int>("nextCount");
    QTest::newRow("alphabet") << int(ChangeAlphabet) << true << "VCVC" << 9;
    QTest::newRow("slot") << int(ChangeSlot) << false << "VVVC" << 9;
    QTest::newRow("language") << int(ChangeLanguage) << false << "VCVC" << 9;
    QTest::newRow("count") << int(ChangeCount) << false << "VCVC" << 12;
    QTest::newRow("model") << int(ChangeModel) << false << "CCCVCC" << 9;
}

void tst_BadTiming::changesLeaveTheRunAlone()
{
    QFETCH(int, change);
    QFETCH(bool, nextIllyrian);
    QFETCH(QString, nextClasses);
    QFETCH(int, nextCount);

    QSignalSpy finished(form, &TForm1::runFinished);
    startLongRun();
    const TGenerationJob job = form->lastJob();
    QCOMPARE(job.alphabet, abStandard);
    QCOMPARE(PatternText(job.classes, job.length), "VCVC");
    QCOMPARE(job.count, kLongCount);

    switch (change) {
    case ChangeAlphabet:
        QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton);
        break;
    case ChangeSlot:
        slotList(2)->setFocus();
        QTest::keyClick(slotList(2), Qt::Key_Up); // consonant -> vowel
        break;
    case ChangeLanguage:
        form->findChild<QAction*>("Fran1")->trigger();
        break;
    case ChangeCount:
        control<QLineEdit>("Edit2")->setText(QString::number(nextCount));
        break;
    case ChangeModel:
        control<QLineEdit>("Edit1")->setText(QStringLiteral("SHPEND"));
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        break;
    }
    auto sameJob = [&job](const TGenerationJob& now) {
        return now.alphabet == job.alphabet && now.length == job.length && now.classes == job.classes
            && now.count == job.count;
    };
    QVERIFY(sameJob(form->lastJob()));

    QVERIFY(finished.wait(kRunWaitMs));
    QVERIFY(sameJob(form->lastJob()));
    QCOMPARE(adamNamesProblem(kLongCount), QString());

    // The change was kept for the next Create.
    if (change != ChangeCount)
        control<QLineEdit>("Edit2")->setText(QString::number(nextCount));
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(finished.wait(kRunWaitMs));
    QCOMPARE(form->lastJob().alphabet, nextIllyrian ? abIllyrian : abStandard);
    QCOMPARE(QString::fromStdString(PatternText(form->lastJob().classes, form->lastJob().length)), nextClasses);
    QCOMPARE(control<NameListView>("Memo1")->names()->lineCount(), std::int64_t { nextCount });
}

void tst_BadTiming::noSecondRunWhileOneGoesOn()
{
    QSignalSpy finished(form, &TForm1::runFinished);
    startLongRun();
    const TGenerationJob job = form->lastJob();
    auto* create = control<QPushButton>("Button2");
    QVERIFY(!create->isEnabled());
    QCOMPARE(workers(), 1);

    // A different job is set up; neither the disabled button nor a direct call starts it.
    QTest::mouseClick(control<QRadioButton>("RadioButton2"), Qt::LeftButton);
    control<QLineEdit>("Edit2")->setText(QStringLiteral("12"));
    QTest::mouseClick(create, Qt::LeftButton);
    form->Button2Click();
    QCOMPARE(workers(), 1);
    QCOMPARE(form->lastJob().alphabet, job.alphabet);
    QCOMPARE(form->lastJob().count, job.count);
    QVERIFY(platform->exceptions.isEmpty());

    QVERIFY(finished.wait(kRunWaitMs));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!form->isRunning());
    QCOMPARE(workers(), 0);
    QCOMPARE(adamNamesProblem(kLongCount), QString());
    QVERIFY(create->isEnabled());
}

void tst_BadTiming::closingAtAnyMoment_data()
{
    QTest::addColumn<int>("delayMs"); // from the click to the close
    QTest::addColumn<bool>("runEnds"); // close only once the run has ended
    QTest::addColumn<bool>("workerEnds"); // close once the worker has ended, before the window hears
    QTest::newRow("at once") << 0 << false << false;
    QTest::newRow("after 10 ms") << 10 << false << false;
    QTest::newRow("after 100 ms") << 100 << false << false;
    QTest::newRow("worker ended, window not told yet") << 0 << false << true;
    QTest::newRow("after the run") << 0 << true << false;
}

void tst_BadTiming::closingAtAnyMoment()
{
    QFETCH(int, delayMs);
    QFETCH(bool, runEnds);
    QFETCH(bool, workerEnds);
    // No warning at all, in particular not QThread's "Destroyed while thread is still running".
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    QSignalSpy finished(form, &TForm1::runFinished);
    startLongRun();
    if (delayMs > 0)
        QTest::qWait(delayMs);
    if (workerEnds) {
        // Waiting on the thread itself processes no events: its end is still queued for the window.
        auto* worker = form->findChild<GenerationWorker*>();
        QVERIFY(worker);
        QVERIFY(worker->wait(QDeadlineTimer(kRunWaitMs)));
        QVERIFY(form->isRunning());
    }
    if (runEnds) {
        QVERIFY(finished.wait(kRunWaitMs));
        QCOMPARE(adamNamesProblem(kLongCount), QString());
    }
    const qsizetype finishedBeforeClose = finished.size();

    QVERIFY(form->close());
    QVERIFY(!form->isRunning());
    QCOMPARE(workers(), 0);
    QVERIFY(control<QPushButton>("Button2")->isEnabled());
    // Whatever was still queued for the stopped run is delivered now, and must do nothing.
    QTest::qWait(50);
    QCOMPARE(finished.size(), finishedBeforeClose);
    QVERIFY(platform->exceptions.isEmpty());

    delete form;
    form = nullptr;
}

KORVANEL_TEST_MAIN(tst_BadTiming)

#include "tst_BadTiming.moc"
