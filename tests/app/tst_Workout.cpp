// SPDX-License-Identifier: GPL-3.0-or-later
// A long random workout of the main window: thousands of user actions in random order, and after
// each one what must hold. The seed is fixed unless KORVANEL_WORKOUT_SEED gives one ("random"
// draws one); KORVANEL_WORKOUT_ACTIONS sets the number of actions. A failure prints the seed and
// the last actions, so that the same run can be made again.
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/Faqja0.h"
#include "app/Izoti.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"
#include "engine/Cp1252.h"
#include "engine/NameStyle.h"
#include "engine/NamesText.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <functional>
#include <malloc.h>
#include <random>
#include <set>
#include <unistd.h>

using namespace korvanel;

namespace {

// The fallback when KORVANEL_WORKOUT_SEED is unset or empty, so plain runs draw from one fixed
// sequence.
constexpr std::uint64_t kDefaultSeed = 2718;
constexpr int kDefaultActions = 2000;
// Top count for runs that are waited for or left going. createAndEscape() starts at this value and
// goes up to kLargestEscapedRun, so that a run is likely to be still going when Escape arrives.
constexpr int kLargestCreate = 200000;
constexpr int kLargestEscapedRun = 5000000;
// Compared with creates_, which counts finished runs and not clicks. The measure itself makes the
// run that reaches the number: it starts at 49 finished runs and its own Create is the 50th.
constexpr int kFirstMeasure = 50; // Creates
constexpr int kSecondMeasure = 500;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The second test is nested
// because a compiler without __has_feature could not parse the call in the same condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// What the Create button says in each language, and the message of a refused save.
struct LanguageTexts {
    // Object name of the menu action, as control<QAction>() looks it up.
    const char* menu;
    QString create;
    QString fileExists;
};
// Indexed by language_, so the order matters: entry 1 must stay English, the language language_
// starts with. The texts are compared exactly, trailing spaces included.
const LanguageTexts kLanguages[] = {
    { "Shqip1", QStringLiteral("Korvanel.."), QStringLiteral("Egziston nje skedar me t'njejtin Emen!") },
    { "English1", QStringLiteral("Create Names.."), QStringLiteral("File name exists!            ") },
    { "Fran1", QStringLiteral("Créez des noms.."), QStringLiteral("Le nom du fichier existe!            ") },
};

// Models a user might type or paste, junk included.
const QStringList kModels { QStringLiteral("ADAM"), QStringLiteral("Teuta"), QStringLiteral("DHORA"),
    QStringLiteral("Ëlira"), QStringLiteral("gjergj"), QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("123"),
    QStringLiteral("  Zana "), QStringLiteral("ÇAJUPI"), QStringLiteral("llazar"),
    QStringLiteral("ADAMADAMADAMADAMADAM"), QString() };
// Models that give a pattern: a user who sees no names comes back to one.
const QStringList kGoodModels { QStringLiteral("ADAM"), QStringLiteral("Teuta"), QStringLiteral("DHORA"),
    QStringLiteral("Ëlira"), QStringLiteral("gjergj"), QStringLiteral("llazar") };
// Counts a user might paste: some whole numbers the window takes, some it refuses.
const QStringList kPastedCounts { QStringLiteral("12a"), QStringLiteral("abc"), QString(), QStringLiteral("1e3"),
    QStringLiteral("99999999999"), QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("+12"),
    QStringLiteral(" 42"), QStringLiteral("1 000"), QStringLiteral("3") };
// Mixes characters the fields take with ones they must drop: Latin letters in both cases, digits,
// Ë, space, minus and dot. typeModel() and typeCount() both draw from it.
const QString kTypedCharacters = QStringLiteral("ADEHLMORSTWZaehlorszË1 -.0123456789");

// The second field of statm is the resident size in pages, so it is multiplied by the page size:
// 25600 pages of 4096 bytes give 104857600. Gives 0 when the file can't be read or has too few
// fields.
std::uint64_t ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toULongLong() * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

class tst_Workout : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void workout();

private:
    using Action = void (tst_Workout::*)();

    // ---- the actions
    void createAndWait();
    void createAndLeaveRunning();
    void createAndEscape();
    void waitForTheRun();
    void pickAlphabet();
    void pickLanguage();
    void pickStyle();
    void typeModel();
    void pasteModel();
    void typeCount();
    void pasteCount();
    void pickSlot();
    void arrange();
    void save();
    void about();
    void escapeWhenIdle();

    // ---- what the actions share
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    // The list must not be empty: both ends of uniform() are inclusive, so an empty list would ask
    // for the range 0 to -1.
    template <class T> const T& pick(const QList<T>& list) { return list[uniform(0, int(list.size()) - 1)]; }
    void log(const QString& action);
    void typeInto(QLineEdit* field, const QString& text);
    // Clicks Create, with the mouse or Enter; the run it starts draws from the given seed.
    void clickCreate(std::uint64_t seed);
    void setCountTo(int count);
    void waitForRunEnd();
    void runFinished();
    void checkInvariants();
    void measureMemory(std::uint64_t& into);
    QStringList folderListing() const;

    // The one source of the workout's choices, run seeds included. An added, removed or reordered
    // draw shifts all later choices of a given seed. The standard distributions are not the same
    // in each standard library, so a seed repeats its choices only with the same one.
    std::mt19937_64 random_;
    std::deque<QString> lastActions_;
    std::unique_ptr<QTemporaryDir> folder_;
    // Kept sorted by std::set, which is why checkInvariants() can compare it with a listing sorted
    // by name.
    std::set<QString> files_; // what the save folder must hold
    // Only rises, also when the save turns out to have nothing to write, so a "new" name is never
    // one already used.
    int nextFileNumber_ = 0;
    // Index into kLanguages. save() needs it to know in which language the refusal must come.
    int language_ = 1; // English after the first show
    // Raised by the actions that provoke an exception. checkInvariants() compares it with the
    // platform's total, so an exception no action expected fails the workout.
    int expectedExceptions_ = 0;

    // Set just before the click and read again in runFinished(), which makes the same names a
    // second time from it.
    std::uint64_t runSeed_ = 0;
    // Whether Escape was pressed during the current run. It lets runFinished() accept a list
    // shorter than the count; clickCreate() clears it for the next run.
    bool escaped_ = false;
    // Null until the first run ends. Refused Creates leave it alone, so the window must go on
    // showing the earlier list after them.
    std::shared_ptr<const NamesText> expectedList_; // the last finished run's names
    int creates_ = 0; // finished runs
    int escapes_ = 0;
    int refusedCounts_ = 0; // Creates refused for their count
    int refusedUnique_ = 0; // Creates refused for more different names than the pattern has
    int shortRuns_ = 0; // runs that found too few new names
    int shortPatterns_ = 0; // Creates that found fewer than two letters
    // 0 means not measured yet; the loop in workout() and its closing report both test for that.
    std::uint64_t memoryAtFirst_ = 0;
    std::uint64_t memoryAtSecond_ = 0;
};

void tst_Workout::log(const QString& action)
{
    // Keeps the newest 12 lines for the failure report. Actions log before they act, so that the
    // failing step is in the trail.
    lastActions_.push_back(action);
    if (lastActions_.size() > 12)
        lastActions_.pop_front();
}

// Sends a press and a release for each character straight to the field, so its key handling runs
// before this returns. The present selection is not touched: text replaces it, or goes in at the
// cursor when there is none.
void tst_Workout::typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    for (const QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        // Qt's key codes for A to Z, 0 to 9 and space equal their character codes, so 'a' is
        // raised to 'A' and sent as 65. 'ë' falls outside the ranges and goes as Key_unknown, but
        // the event still carries the letter as its text.
        const int key
            = (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ? int(u) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

void tst_Workout::setCountTo(int count)
{
    auto* field = control<QLineEdit>("Edit2");
    // The field takes at most five typed digits, so 99999 is the largest count that can be typed;
    // 100000 and above are pasted. A failed check here returns from this helper only, so the
    // caller goes on unless it looks.
    if (count <= 99999 && chance(0.5)) {
        field->setFocus();
        field->selectAll();
        typeInto(field, QString::number(count));
    } else {
        paste(field, QString::number(count));
    }
    QCOMPARE(field->text(), QString::number(count));
}

void tst_Workout::clickCreate(std::uint64_t seed)
{
    // Typing, pasting and slot picking can leave a pattern that gives no names. Putting a good
    // model back in four of ten Creates keeps enough real runs coming.
    if (chance(0.4))
        paste(control<QLineEdit>("Edit1"), pick(kGoodModels));
    auto* create = control<QPushButton>("Button2");
    // The state before the click, taken after the paste above. The outcome is told from what
    // changed: a new exception, a new message, neither, or a run that started. creates_ is kept
    // too, so that a run already finished by the end of the click is not taken for a refusal.
    const QString count = control<QLineEdit>("Edit2")->text();
    const qsizetype exceptions = platform->exceptions.size();
    const qsizetype messages = platform->messages.size();
    const int finishedRuns = creates_;
    // Must come before the click, since the run draws from this generator.
    SeedRandom(seed);
    runSeed_ = seed;
    escaped_ = false;
    if (chance(0.5)) {
        QTest::mouseClick(create, Qt::LeftButton);
    } else {
        create->setFocus();
        QTest::keyClick(create, Qt::Key_Return);
    }
    if (platform->exceptions.size() > exceptions) {
        // Only a count that is not a whole number is refused.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        // Checks one direction only: a plain number of up to nine digits, which fits an int, must
        // not be refused. Any other text may be, such as "abc" or the eleven digits of
        // "99999999999".
        QVERIFY2(!digits.match(count).hasMatch(), qPrintable(count));
        QCOMPARE(platform->exceptions.last().second, QStringLiteral("'%1' is not a valid integer value.").arg(count));
        QVERIFY(!form->isRunning());
        ++expectedExceptions_;
        ++refusedCounts_;
    } else if (!form->isRunning() && creates_ == finishedRuns && platform->messages.size() > messages) {
        // More different names asked for than the pattern has.
        QVERIFY(control<QAction>("AsnjiEmen1")->isChecked());
        ++refusedUnique_;
    } else if (!form->isRunning() && creates_ == finishedRuns) {
        // No run: the pattern has fewer than two letters.
        const QString classes = slotClasses();
        // V and C are the classes that count as letters here. Only the first two slots are looked
        // at: a Create that neither ran nor said anything is right only if at least one of them is
        // no letter.
        const auto letter = [&classes](int k) { return classes[k] == u'V' || classes[k] == u'C'; };
        QVERIFY2(!(letter(0) && letter(1)), qPrintable(classes));
        ++shortPatterns_;
    }
}

void tst_Workout::waitForRunEnd()
{
    // An idle window would send no signal and the wait would last its full two minutes. The test's
    // runFinished() hangs on the same signal, so creates_ and expectedList_ are up to date after a
    // wait that succeeds.
    if (!form->isRunning())
        return;
    QSignalSpy finished(form, &TForm1::runFinished);
    QVERIFY(finished.wait(120000));
}

// The names of a run, checked as it ends: whole names only, exactly those its seed gives.
void tst_Workout::runFinished()
{
    const auto names = control<NameListView>("Memo1")->names();
    QVERIFY(names);
    // A copy, because the count is changed below before the names are made again.
    TGenerationJob job = form->lastJob();
    if (escaped_) {
        QVERIFY(names->lineCount() <= job.count);
    } else if (names->lineCount() < job.count) {
        // No name twice, and no new name turned up for long: the user is told.
        QVERIFY(job.rules.unique);
        QVERIFY(!platform->messages.isEmpty());
        ++shortRuns_;
    } else {
        QCOMPARE(names->lineCount(), job.count);
    }
    // The expected names are made for as many lines as arrived. If Escape stops a run of 300000
    // after 1200 names, the job is repeated with count 1200 from the same seed and must give the
    // same bytes; a half-written last name or a lost one would show as a difference.
    job.count = names->lineCount();
    SeedRandom(runSeed_);
    QVERIFY(names->bytes() == GenerateNames(job));
    expectedList_ = names;
    ++creates_;
    escapes_ += escaped_;
}

void tst_Workout::createAndWait()
{
    if (form->isRunning()) {
        log(QStringLiteral("Create while a run goes on"));
        const auto job = form->lastJob();
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton); // disabled: nothing happens
        QCOMPARE(form->lastJob().count, job.count);
        return;
    }
    const int count = uniform(1, kLargestCreate);
    // In one of five cases the field keeps what earlier actions left there, such as a pasted
    // "12a". That is how Creates with a refused count come about.
    if (chance(0.8))
        setCountTo(count);
    // A failed QCOMPARE in setCountTo() only leaves setCountTo(), so the failure has to be looked
    // for here before a run is started on a wrong count.
    if (QTest::currentTestFailed())
        return;
    const std::uint64_t seed = random_();
    log(QStringLiteral("Create, count %1, seed %2").arg(control<QLineEdit>("Edit2")->text()).arg(seed));
    clickCreate(seed);
    waitForRunEnd();
}

void tst_Workout::createAndLeaveRunning()
{
    // With a run going this only waits for it. Otherwise it starts one of 100000 to 200000 names
    // and returns at once, so that the next actions meet a busy window.
    if (form->isRunning())
        return waitForTheRun();
    setCountTo(uniform(kLargestCreate / 2, kLargestCreate));
    const std::uint64_t seed = random_();
    log(QStringLiteral("Create and go on, count %1, seed %2").arg(control<QLineEdit>("Edit2")->text()).arg(seed));
    clickCreate(seed);
}

// Stops the run that goes on, or starts a large one and lets it work for 0 to 30 ms, so that
// Escape arrives at different stages. The Create may be refused or the run already over; then the
// key is pressed in an idle window.
void tst_Workout::createAndEscape()
{
    if (!form->isRunning()) {
        setCountTo(uniform(kLargestCreate, kLargestEscapedRun));
        const std::uint64_t seed = random_();
        log(QStringLiteral("Create to escape, count %1, seed %2").arg(control<QLineEdit>("Edit2")->text()).arg(seed));
        clickCreate(seed);
        QTest::qWait(uniform(0, 30));
    }
    static const char* const kFocusable[] = { "Edit1", "Edit2", "ComboBox7", "Button1", "Memo1", "RadioButton2" };
    // Escape must work wherever the focus is. The range has to match the six names above.
    QWidget* target = control<QWidget>(kFocusable[uniform(0, 5)]);
    log(QStringLiteral("Escape in %1").arg(target->objectName()));
    target->setFocus();
    // Read before the key, since afterwards the window may no longer count as running. escaped_
    // must then be set before the wait, because runFinished() reads it when the run ends.
    const bool wasRunning = form->isRunning();
    QTest::keyClick(target, Qt::Key_Escape);
    escaped_ = escaped_ || wasRunning;
    waitForRunEnd();
}

void tst_Workout::waitForTheRun()
{
    log(QStringLiteral("Wait for the run"));
    waitForRunEnd();
}

void tst_Workout::pickAlphabet()
{
    const bool illyrian = chance(0.5);
    log(illyrian ? QStringLiteral("Illyrian alphabet") : QStringLiteral("Standard alphabet"));
    QTest::mouseClick(control<QRadioButton>(illyrian ? "RadioButton2" : "RadioButton1"), Qt::LeftButton);
    QVERIFY(control<QRadioButton>(illyrian ? "RadioButton2" : "RadioButton1")->isChecked());
}

void tst_Workout::pickLanguage()
{
    // The same language may be drawn again, and a run may be going on; the texts must be right in
    // either case.
    language_ = uniform(0, 2);
    log(QStringLiteral("Language %1").arg(QLatin1String(kLanguages[language_].menu)));
    control<QAction>(kLanguages[language_].menu)->trigger();
    QCOMPARE(control<QPushButton>("Button2")->text(), kLanguages[language_].create);
    QCOMPARE(form->fileExistsMessage(), kLanguages[language_].fileExists);
}

void tst_Workout::pickStyle()
{
    static const char* const kStyles[]
        = { "ShkronjaRastesisht1", "SiEmnatShqip1", "SiEmnatAnglisht1", "SiEmnatFrengjisht1" };
    const char* style = kStyles[uniform(0, 3)];
    log(QStringLiteral("Style %1").arg(QLatin1String(style)));
    control<QAction>(style)->trigger();
    QVERIFY(control<QAction>(style)->isChecked());
    // Women's or men's names now and then; they are for the built-in styles only.
    static const char* const kSexes[] = { "EmnaGrashOseBurrash1", "EmnaGrash1", "EmnaBurrash1" };
    // Compares pointers, not texts: style was taken from kStyles, so it equals kStyles[0] only for
    // the first entry. That entry must stay the one style that is not built in.
    const bool builtIn = style != kStyles[0];
    for (const char* sex : kSexes)
        QCOMPARE(control<QAction>(sex)->isEnabled(), builtIn);
    if (builtIn && chance(0.3)) {
        const char* sex = kSexes[uniform(0, 2)];
        log(QStringLiteral("Sex %1").arg(QLatin1String(sex)));
        control<QAction>(sex)->trigger();
        QVERIFY(control<QAction>(sex)->isChecked());
    }
    // No name twice is turned on now and then and soon off again: a run that asks for more new names
    // than the style gives searches for a while before it ends.
    auto* unique = control<QAction>("AsnjiEmen1");
    // Off goes to on with 0.15 and on to off with 0.7, so over many style picks the option is on
    // about 0.15 / 0.85, or 18%, of the time.
    if (unique->isChecked() ? chance(0.7) : chance(0.15)) {
        log(unique->isChecked() ? QStringLiteral("Names may come twice") : QStringLiteral("No name twice"));
        unique->trigger();
    }
}

void tst_Workout::typeModel()
{
    auto* model = control<QLineEdit>("Edit1");
    // Half the time the typed text replaces the model, otherwise it is added to what is there.
    if (chance(0.5))
        QTest::mouseDClick(model, Qt::LeftButton); // selects it all
    QString typed;
    for (int i = uniform(1, 16); i > 0; --i)
        typed += kTypedCharacters[uniform(0, int(kTypedCharacters.size()) - 1)];
    log(QStringLiteral("Type model \"%1\"").arg(typed));
    const QString before = model->text();
    typeInto(model, typed);
    // Typing adds plain Latin letters only: any other character was there before.
    for (const QChar c : model->text()) {
        const bool latin = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        // With "Ëlira" in the field, typing "Ë1" may leave at most the one Ë that was there and no
        // 1. Counting occurrences allows old characters to stay or be typed over, but not to
        // become more.
        QVERIFY2(latin || model->text().count(c) <= before.count(c), qPrintable(model->text()));
    }
}

void tst_Workout::pasteModel()
{
    const QString model = pick(kModels);
    log(QStringLiteral("Paste model \"%1\"").arg(model));
    paste(control<QLineEdit>("Edit1"), model);
    // Pasting is not filtered as typing is: "123", the spaces of "  Zana " and the empty text must
    // all arrive unchanged.
    QCOMPARE(control<QLineEdit>("Edit1")->text(), model);
}

void tst_Workout::typeCount()
{
    auto* count = control<QLineEdit>("Edit2");
    count->setFocus();
    count->selectAll();
    QString typed;
    for (int i = uniform(1, 7); i > 0; --i)
        typed += kTypedCharacters[uniform(0, int(kTypedCharacters.size()) - 1)];
    log(QStringLiteral("Type count \"%1\"").arg(typed));
    const QString before = count->text();
    typeInto(count, typed);
    // Typed digits replace the selected text; nothing else is taken.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // Typing "1a23" over the selection must leave digits only, and seven typed digits at most
    // five. Typing "-." must leave the old text, although it was selected, even if that text is a
    // pasted "abc".
    if (typed.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        QVERIFY2(digits.match(count->text()).hasMatch(), qPrintable(count->text()));
    else
        QCOMPARE(count->text(), before);
}

void tst_Workout::pasteCount()
{
    const QString count = pick(kPastedCounts);
    log(QStringLiteral("Paste count \"%1\"").arg(count));
    // Nothing is checked here. The text waits in the field until a Create takes or refuses it, or
    // another count replaces it.
    paste(control<QLineEdit>("Edit2"), count);
}

void tst_Workout::pickSlot()
{
    const int k = uniform(1, kSlotCount);
    const bool up = chance(0.5);
    log(QStringLiteral("Slot %1 %2").arg(k).arg(up ? "up" : "down"));
    QComboBox* list = slotList(k);
    list->setFocus();
    // Up on the first entry or Down on the last changes nothing, and then the model may stay;
    // hence the comparison with the index before.
    const int before = list->currentIndex();
    QTest::keyClick(list, up ? Qt::Key_Up : Qt::Key_Down);
    if (list->currentIndex() != before)
        QCOMPARE(control<QLineEdit>("Edit1")->text(), QString()); // a hand-picked slot clears the model
}

void tst_Workout::arrange()
{
    // Both ways are also tried during a run. The result is left to checkInvariants(), which
    // follows each action.
    if (chance(0.5)) {
        log(QStringLiteral("Arrange"));
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    } else {
        log(QStringLiteral("Enter in the model field"));
        control<QLineEdit>("Edit1")->setFocus();
        QTest::keyClick(control<QLineEdit>("Edit1"), Qt::Key_Return);
    }
}

// Saves the list under a new name, an existing one, a name in a missing folder, or cancels.
void tst_Workout::save()
{
    const auto names = control<NameListView>("Memo1")->names();
    // No list exists before the first run ends, so null counts as empty.
    const bool empty = !names || names->empty();
    const qsizetype dialogs = platform->dialogFolders.size();
    const qsizetype messages = platform->messages.size();
    const QDir folder(folder_->path());
    QString answer;
    QString written; // the file the save must make, if any
    bool refused = false;
    bool cannotCreate = false;
    // Draws 4 and 5 both fall to the default, so a third of the saves are cancelled.
    switch (uniform(0, 5)) {
    case 0: // a new name without an ending
        answer = QStringLiteral("names%1").arg(nextFileNumber_++);
        written = answer + QStringLiteral(".txt");
        break;
    case 1: // a new name with its ending, in capitals or not
        answer = QStringLiteral("names%1%2").arg(nextFileNumber_++).arg(chance(0.5) ? ".txt" : ".TXT");
        written = answer;
        break;
    case 2: // a name in use, as it is or without its ending
        if (files_.empty())
            return;
        answer = *std::next(files_.begin(), uniform(0, int(files_.size()) - 1));
        // Only a lower-case ending may be dropped, since the save adds ".txt". "names3.txt" cut to
        // "names3" meets the existing file again, but "names4.TXT" cut to "names4" would make a
        // new names4.txt and no refusal.
        if (answer.endsWith(QStringLiteral(".txt")) && chance(0.5))
            answer.chop(4);
        refused = true;
        break;
    case 3: // a folder that is not there
        answer = QStringLiteral("missing/names%1").arg(nextFileNumber_++);
        cannotCreate = true;
        break;
    default: // cancelled
        break;
    }
    log(QStringLiteral("Save as \"%1\"").arg(answer));
    // The answers stand in for the user in the file dialog. With none queued the dialog counts as
    // cancelled.
    if (!answer.isEmpty())
        platform->answers << folder.filePath(answer);
    control<QAction>("MajmenEmnat1")->trigger();
    // When there is nothing to save no dialog takes the answer; left in the queue it would answer
    // a later save.
    platform->answers.clear();

    if (empty || form->isRunning()) {
        QCOMPARE(platform->dialogFolders.size(), dialogs); // nothing to save: no dialog
        return;
    }
    if (refused) {
        QCOMPARE(platform->messages.size(), messages + 1);
        QCOMPARE(platform->messages.last().second, kLanguages[language_].fileExists);
        // The first dialog gets the name in use. After the message a second one opens, finds no
        // answer left and so ends the save.
        QCOMPARE(platform->dialogFolders.size(), dialogs + 2); // reopened, then cancelled
    } else if (cannotCreate) {
        ++expectedExceptions_;
        QCOMPARE(int(platform->exceptions.size()), expectedExceptions_);
        QVERIFY2(platform->exceptions.last().second.startsWith(QStringLiteral("Cannot create file")),
            qPrintable(platform->exceptions.last().second));
    } else if (!written.isEmpty()) {
        // The file is the UTF-8 byte order mark followed by the list's Windows-1252 bytes turned
        // into UTF-8.
        const QByteArray expected
            = QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(Cp1252ToUtf8(names->bytes()));
        // From here on checkInvariants() expects this file in the folder. Refused, failed and
        // cancelled saves add nothing, so a file they left behind would be found there.
        files_.insert(written);
        QFile file(folder.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == expected, qPrintable(written));
    }
}

void tst_Workout::about()
{
    TForm2* window = form->aboutWindow();
    const qsizetype urls = platform->urls.size();
    switch (uniform(0, 3)) {
    case 0:
        log(QStringLiteral("About, Ok"));
        control<QAction>("PerKorvanel1")->trigger();
        QVERIFY(window->isVisible());
        QTest::mouseClick(window->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        break;
    case 1:
        log(QStringLiteral("About, Donate"));
        control<QAction>("PerKorvanel1")->trigger();
        // Unlike the other two About cases this one leaves the window open, so later actions also
        // run with it showing, and About may be chosen while it is visible.
        QTest::mouseClick(window->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        QCOMPARE(platform->urls.size(), urls + 1);
        QVERIFY(window->isVisible());
        break;
    case 2:
        log(QStringLiteral("About, closed"));
        control<QAction>("PerKorvanel1")->trigger();
        window->close();
        QVERIFY(!window->isVisible());
        break;
    default:
        log(QStringLiteral("Home page"));
        control<QAction>("Tevrant1")->trigger();
        QCOMPARE(platform->urls.size(), urls + 1);
        break;
    }
}

void tst_Workout::escapeWhenIdle()
{
    // Escape would stop a run, so with one going the action becomes createAndEscape().
    if (form->isRunning())
        return createAndEscape();
    log(QStringLiteral("Escape while idle"));
    const QString model = control<QLineEdit>("Edit1")->text();
    const QString classes = slotClasses();
    QTest::keyClick(control<QWidget>(chance(0.5) ? "Edit1" : "Memo1"), Qt::Key_Escape);
    QVERIFY(!form->isRunning());
    QCOMPARE(control<QLineEdit>("Edit1")->text(), model);
    QCOMPARE(slotClasses(), classes);
}

QStringList tst_Workout::folderListing() const
{
    // Folders and hidden files are listed too, so that a leftover temporary file or a created
    // "missing" folder also breaks the comparison.
    return QDir(folder_->path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Called after each action and once more at the end. It must not handle events: the running state,
// the button and the list have to be seen at one moment.
void tst_Workout::checkInvariants()
{
    QCOMPARE(int(platform->exceptions.size()), expectedExceptions_);
    const auto* create = control<QPushButton>("Button2");
    const auto* list = control<NameListView>("Memo1");
    if (form->isRunning()) {
        QVERIFY(!create->isEnabled());
        QVERIFY(list->isEmpty());
    } else {
        QVERIFY(create->isEnabled());
        QCOMPARE(control<QProgressBar>("ProgressBar1")->value(), 0);
        // Compares the pointers, not the names: an idle window must hold the very list that
        // runFinished() checked, or none before the first run.
        QVERIFY(list->names() == expectedList_);
    }
    QStringList expectedFiles;
    for (const QString& name : files_)
        expectedFiles << name;
    QCOMPARE(folderListing(), expectedFiles);
}

// A Create of nine names, then the resident memory with freed memory handed back: the same
// conditions at each measure.
void tst_Workout::measureMemory(std::uint64_t& into)
{
    // The built-in styles' letter models are learned once each, on first use, and kept: learned
    // before either measure, they are not counted as growth.
    for (const TBuiltInStyle style : { bsAlbanian, bsEnglish, bsFrench })
        for (const TNameSex sex : { nsEither, nsFemale, nsMale })
            for (const TAlphabet alphabet : { abStandard, abIllyrian })
                BuiltInStyle(style, sex)->Model(alphabet);
    waitForRunEnd();
    paste(control<QLineEdit>("Edit1"), QStringLiteral("ADAM"));
    // A tiny list, so that the size of the last random list does not enter the figure.
    setCountTo(9);
    clickCreate(random_());
    waitForRunEnd();
    // Objects given to deleteLater() would otherwise still be held. They go first, so that
    // malloc_trim() can then hand their memory back to the system as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    into = ResidentBytes();
}

void tst_Workout::workout()
{
    const QByteArray seedText = qgetenv("KORVANEL_WORKOUT_SEED");
    // An unset and an empty variable both give the default. Text that is no number gives seed 0.
    const std::uint64_t seed = seedText.isEmpty() ? kDefaultSeed
        : seedText == "random"                    ? std::random_device()()
                                                  : seedText.toULongLong();
    const int actions = qEnvironmentVariableIsSet("KORVANEL_WORKOUT_ACTIONS")
        ? qEnvironmentVariableIntValue("KORVANEL_WORKOUT_ACTIONS")
        : kDefaultActions;
    // Printed before the window opens, so that the seed is known even if the program crashes and
    // no failure report is written.
    qInfo("workout: seed %llu, %d actions (KORVANEL_WORKOUT_SEED, KORVANEL_WORKOUT_ACTIONS)",
        static_cast<unsigned long long>(seed), actions);
    random_.seed(seed);

    // The offscreen platform says so at every showing of the About window.
    static QtMessageHandler passOn = nullptr;
    // Static, because a lambda used as a plain function pointer can't capture anything. All other
    // messages go on to the handler that was there before.
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message != QLatin1String("This plugin does not support raise()"))
            passOn(type, context, message);
    });
    const auto restore = qScopeGuard([] { qInstallMessageHandler(passOn); });

    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    openWindow();
    // Guards run in reverse order: the window closes first, while the message filter is still in
    // place. The folder is a member and outlasts both.
    const auto close = qScopeGuard([this] { closeWindow(); });
    platform->documents = folder_->path();
    form->activateWindow();
    // Connected before the first action, so that no run ends unchecked. A run missed here would
    // leave expectedList_ behind and fail the next check.
    connect(form, &TForm1::runFinished, this, &tst_Workout::runFinished);

    static const std::pair<Action, int> kActions[] = {
        { &tst_Workout::createAndWait, 40 },
        { &tst_Workout::createAndLeaveRunning, 5 },
        { &tst_Workout::createAndEscape, 6 },
        { &tst_Workout::waitForTheRun, 2 },
        { &tst_Workout::pickAlphabet, 6 },
        { &tst_Workout::pickLanguage, 4 },
        { &tst_Workout::pickStyle, 4 },
        { &tst_Workout::typeModel, 6 },
        { &tst_Workout::pasteModel, 5 },
        { &tst_Workout::typeCount, 3 },
        { &tst_Workout::pasteCount, 4 },
        { &tst_Workout::pickSlot, 6 },
        { &tst_Workout::arrange, 3 },
        { &tst_Workout::save, 8 },
        { &tst_Workout::about, 3 },
        { &tst_Workout::escapeWhenIdle, 2 },
    };
    std::vector<int> weights;
    for (const auto& [action, weight] : kActions)
        weights.push_back(weight);
    // The weights are relative and need no fixed sum. They now add up to 107, so createAndWait()
    // is drawn in about 40 of 107 turns, or 37%. Changing a weight or the order of the table
    // changes what a seed does.
    std::discrete_distribution<int> nextAction(weights.begin(), weights.end());

    QElapsedTimer clock;
    clock.start();
    // QVERIFY and QCOMPARE only return from the function they stand in, so the loop has to ask
    // whether something failed. The report holds what is needed to repeat the run: the seed, the
    // action's number and the trail.
    auto failed = [&](int done) {
        if (!QTest::currentTestFailed())
            return false;
        QString trail;
        for (const QString& action : lastActions_)
            trail += QStringLiteral("\n  ") + action;
        qWarning("workout failed at action %d of seed %llu; the last actions:%s", done,
            static_cast<unsigned long long>(seed), qPrintable(trail));
        return true;
    };
    for (int done = 1; done <= actions; ++done) {
        // A measure takes the place of a random action and needs an idle window. The test for 0
        // keeps it from being taken twice.
        if (!form->isRunning() && creates_ == kFirstMeasure - 1 && memoryAtFirst_ == 0) {
            log(QStringLiteral("Create %1 and measure memory").arg(kFirstMeasure));
            measureMemory(memoryAtFirst_);
        } else if (!form->isRunning() && creates_ == kSecondMeasure - 1 && memoryAtSecond_ == 0) {
            log(QStringLiteral("Create %1 and measure memory").arg(kSecondMeasure));
            measureMemory(memoryAtSecond_);
        } else {
            (this->*kActions[nextAction(random_)].first)();
        }
        // Asked before the invariants are checked, so that the trail belongs to the action's own
        // failure and not to one that follows from it.
        if (failed(done))
            return;
        checkInvariants();
        if (failed(done))
            return;
    }
    // The last action may have left a run going. Its names are checked too before the totals are
    // reported.
    waitForRunEnd();
    checkInvariants();
    if (failed(actions))
        return;

    qInfo("workout: %d actions in %.1f s, %d finished runs (%d escaped, %d short of new names), %d Creates refused "
          "for their count and %d for no name twice, %d without a pattern, %zu files saved",
        actions, static_cast<double>(clock.elapsed()) / 1000, creates_, escapes_, shortRuns_, refusedCounts_,
        refusedUnique_, shortPatterns_, files_.size());
    if (memoryAtSecond_ == 0) {
        qInfo("workout: fewer than %d Creates, memory not compared", kSecondMeasure);
    } else {
        // Growth in percent of the first figure: 100 MB and then 108 MB give 8 and pass, 112 MB
        // give 12 and fail. A leak in each run would add up over the 450 runs between the two
        // measures.
        const double growth = 100.0 * (double(memoryAtSecond_) - double(memoryAtFirst_)) / double(memoryAtFirst_);
        qInfo("workout: resident memory after %d Creates %.1f MB, after %d Creates %.1f MB (%+.1f%%)", kFirstMeasure,
            double(memoryAtFirst_) / 1e6, kSecondMeasure, double(memoryAtSecond_) / 1e6, growth);
        // AddressSanitizer keeps freed memory in quarantine, so its figures say nothing of leaks.
        if (!kAddressSanitizer)
            QVERIFY2(growth <= 10.0, qPrintable(QStringLiteral("memory grew by %1%").arg(growth)));
    }
}

KORVANEL_TEST_MAIN(tst_Workout)

#include "tst_Workout.moc"
