// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the created names, through the window and a save dialog that answers from a list.
#include "FakePlatform.h"
#include "TestMain.h"
#include "app/CodePage.h"
#include "app/Faqja0.h"
#include "app/KorvanelApplication.h"
#include "app/NameListView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace korvanel;

// Each test has a temporary folder, a fake platform and a window of its own. A test makes names,
// puts paths into platform->answers for the save dialogs to give back, saves, and then compares
// the files on disk and what the platform recorded: folders, filters, messages and exceptions. A
// dialog that finds no answer left counts as cancelled.
class tst_SaveNames : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingToSave();
    void writesTheNames_data();
    void writesTheNames();
    void refusesExistingFiles_data();
    void refusesExistingFiles();
    void remembersTheFolder();
    void cannotCreate();
    void writeFails();
    void fileAppearsAfterTheTest();
    void documentsFolderIsMade();

private:
    void createNames(const QString& model, bool illyrian, int count);
    QString path(const QString& name) const { return dir->filePath(name); }
    static QByteArray read(const QString& path);
    static void write(const QString& path, const QByteArray& bytes);
    QByteArray expectedFile() const;
    // As from the menu: through the event loop, so that an exception reaches the exception box.
    void saveThroughTheMenu()
    {
        // Queued, so the action is triggered from the event loop and not from within the test's
        // own call.
        QMetaObject::invokeMethod(form->findChild<QAction*>("MajmenEmnat1"), &QAction::trigger, Qt::QueuedConnection);
        // Runs the event loop until an exception is recorded or the answers are used up. At least
        // one answer has to be waiting beforehand, or the condition already holds before the save
        // has begun.
        QTRY_VERIFY(!platform->exceptions.isEmpty() || platform->answers.isEmpty());
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<TForm1> form;
};

void tst_SaveNames::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    platform = std::make_unique<FakePlatform>();
    // Only a path inside the temporary folder; the folder itself is not made here. The tests
    // compare it with the folders in which the dialogs open.
    platform->documents = path(QStringLiteral("Documents"));
    form = std::make_unique<TForm1>();
    form->show();
}

void tst_SaveNames::cleanup()
{
    // Taken down in the reverse order of init(): the window first, then the platform, and last the
    // folder that holds the files.
    form.reset();
    platform.reset();
    dir.reset();
}

void tst_SaveNames::createNames(const QString& model, bool illyrian, int count)
{
    form->findChild<QLineEdit*>("Edit1")->setText(model);
    form->findChild<QLineEdit*>("Edit2")->setText(QString::number(count));
    // There is no click for the other alphabet, so false relies on the choice a new window starts
    // with.
    if (illyrian)
        form->findChild<QRadioButton*>("RadioButton2")->click();
    // The spy has to listen before the click, so that the end of the run cannot slip past it.
    QSignalSpy finished(form.get(), &TForm1::runFinished);
    form->findChild<QPushButton*>("Button2")->click();
    QVERIFY(finished.wait(30000));
}

QByteArray tst_SaveNames::read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so a comparison tells a missing file
    // from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void tst_SaveNames::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The names are random, so the expected bytes are built from the list in the window: a UTF-8 byte
// order mark, then the Windows-1252 names converted to UTF-8. A run must have filled the list
// before this is called.
QByteArray tst_SaveNames::expectedFile() const
{
    const std::string& names = form->findChild<NameListView*>("Memo1")->names()->bytes();
    return QByteArray("\xEF\xBB\xBF") + FromCp1252(names).toUtf8();
}

void tst_SaveNames::nothingToSave()
{
    // An answer is waiting, so a dialog opened by mistake would lead to a file, and the last check
    // would notice it.
    platform->answers << path(QStringLiteral("names"));
    form->MajmenEmnat1Click();
    QVERIFY(platform->dialogFolders.isEmpty());
    QCOMPARE(platform->documentsLookups, 0);
    QVERIFY(!QFile::exists(path(QStringLiteral("names.txt"))));
}

void tst_SaveNames::writesTheNames_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("illyrian");
    QTest::newRow("ending added") << "names"
                                  << "names.txt" << false;
    QTest::newRow("ending kept") << "names.txt"
                                 << "names.txt" << false;
    QTest::newRow("capital ending kept") << "NAMES.TXT"
                                         << "NAMES.TXT" << false;
    // Only .txt counts as the ending, in capitals too as the case above shows; after another one
    // .txt is still added.
    QTest::newRow("other ending kept, .txt added") << "names.csv"
                                                   << "names.csv.txt" << false;
    QTest::newRow("Illyrian letters in UTF-8") << "emrat"
                                               << "emrat.txt" << true;
}

void tst_SaveNames::writesTheNames()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, illyrian);
    // Every Illyrian vowel position makes an Ë likely; 2,000 names make it certain enough.
    createNames(QStringLiteral("ËEËEËEË"), illyrian, 2000);
    platform->answers << path(answer);
    form->MajmenEmnat1Click();

    QCOMPARE(platform->dialogFolders, QStringList { platform->documents });
    QCOMPARE(platform->dialogFilters, QStringList { QStringLiteral("*.txt | *.txt") });
    const QByteArray bytes = read(path(written));
    QCOMPARE(bytes, expectedFile());
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.count("\r\n"), 2000);
    QVERIFY(bytes.endsWith("\r\n"));
    if (illyrian) {
        QVERIFY(bytes.contains("\xC3\x8B")); // Ë
    } else {
        // Three bytes of byte order mark, seven letters a name and two bytes a break: 3 + 14,000 +
        // 4,000 = 18,003. It holds only for one-byte letters, as Ë takes two bytes in UTF-8.
        QCOMPARE(bytes.size(), 3 + 2000 * 7 + 2 * 2000);
    }
    // Exactly one file may be there, so a second one under the name without the added ending would
    // be found.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList { written });
}

void tst_SaveNames::refusesExistingFiles_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("with the ending added, English") << "names.txt"
                                                    << "names" << int(ilEnglish) << "File name exists!            ";
    // The file in the way has the name as typed, without .txt. It is refused although names.txt,
    // the name with the ending, is still free.
    QTest::newRow("as chosen, French") << "names"
                                       << "names" << int(ilFrench) << "Le nom du fichier existe!            ";
    QTest::newRow("as chosen with its ending, Albanian")
        << "names.txt"
        << "names.txt" << int(ilIllyrian) << "Egziston nje skedar me t'njejtin Emen!";
}

void tst_SaveNames::refusesExistingFiles()
{
    QFETCH(QString, existing);
    QFETCH(QString, answer);
    QFETCH(int, language);
    QFETCH(QString, message);
    createNames(QStringLiteral("ADAM"), false, 9);
    form->SetLanguage(static_cast<TInterfaceLanguage>(language));
    const QString folder = path(QStringLiteral("list"));
    QVERIFY(QDir().mkpath(folder));
    write(folder + u'/' + existing, "keep me");
    platform->answers << folder + u'/' + answer; // then Cancel

    form->MajmenEmnat1Click();
    // The title is expected to be "Error" in all three languages; only the message follows the
    // language of the window.
    QCOMPARE(platform->messages, (QList<QPair<QString, QString>> { { QStringLiteral("Error"), message } }));
    QCOMPARE(platform->dialogFolders, (QStringList { platform->documents, folder })); // reopened there
    QCOMPARE(read(folder + u'/' + existing), QByteArray("keep me"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { existing });
}

void tst_SaveNames::remembersTheFolder()
{
    createNames(QStringLiteral("ADAM"), false, 9);
    const QString first = path(QStringLiteral("first"));
    QVERIFY(QDir().mkpath(first));
    // Two answers for three saves: the third dialog finds none left and is cancelled, yet the
    // folder it opened in is recorded.
    platform->answers << first + QStringLiteral("/a") << path(QStringLiteral("b"));
    form->MajmenEmnat1Click();
    form->MajmenEmnat1Click();
    form->MajmenEmnat1Click(); // cancelled
    QCOMPARE(platform->dialogFolders, (QStringList { platform->documents, first, dir->path() }));
    // The documents folder is asked for at every save, even when a remembered folder is then used.
    QCOMPARE(platform->documentsLookups, 3);

    // A new start of the program forgets it.
    form = std::make_unique<TForm1>();
    form->show();
    createNames(QStringLiteral("ADAM"), false, 9);
    platform->dialogFolders.clear();
    form->MajmenEmnat1Click();
    QCOMPARE(platform->dialogFolders, QStringList { platform->documents });
}

void tst_SaveNames::cannotCreate()
{
    createNames(QStringLiteral("ADAM"), false, 9);
    // A plain file stands where the path needs a folder, so creating the file fails with the
    // system's "Not a directory".
    write(path(QStringLiteral("plain")), "a file, not a folder");
    const QString below = path(QStringLiteral("plain/names"));
    platform->answers << below << path(QStringLiteral("later"));
    saveThroughTheMenu();
    QCOMPARE(platform->exceptions.size(), 1);
    QCOMPARE(
        platform->exceptions[0].second, QStringLiteral("Cannot create file \"%1.txt\". Not a directory.").arg(below));
    // The folder is not remembered: the next dialog opens in the documents folder again.
    form->MajmenEmnat1Click();
    QCOMPARE(platform->dialogFolders, (QStringList { platform->documents, platform->documents }));
    QCOMPARE(read(path(QStringLiteral("later.txt"))), expectedFile());
}

void tst_SaveNames::writeFails()
{
    // 9,999 names of four letters and a break, with the byte order mark, are 59,997 bytes, far
    // more than the limit of 1,000 set below.
    createNames(QStringLiteral("ADAM"), false, 9999);
    platform->answers << path(QStringLiteral("big"));
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write return an error that the program can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    rlimit small = saved;
    small.rlim_cur = 1000; // the file is made, then a write fails part-way
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    saveThroughTheMenu();
    // Put back before the checks, because a failing check returns at once and would leave the
    // limit on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(platform->exceptions.size(), 1);
    QCOMPARE(platform->exceptions[0].second, QStringLiteral("Stream write error."));
    // The part already written is removed, which is also why the same name is accepted again
    // below.
    QVERIFY(!QFile::exists(path(QStringLiteral("big.txt"))));
    platform->answers << path(QStringLiteral("big"));
    form->MajmenEmnat1Click();
    QCOMPARE(platform->dialogFolders.last(), platform->documents); // folder kept its old value
    QCOMPARE(read(path(QStringLiteral("big.txt"))), expectedFile());
}

void tst_SaveNames::fileAppearsAfterTheTest()
{
    createNames(QStringLiteral("ADAM"), false, 9);
    const QString target = path(QStringLiteral("race.txt"));
    // The fake platform calls this after testing whether a file exists, so the file turns up
    // between that test and its creation. The content surviving shows that the creation itself
    // does not overwrite.
    platform->afterExistsTest = [target](const QString& tested) {
        if (tested == target && !QFile::exists(target))
            write(target, "someone else's");
    };
    platform->answers << path(QStringLiteral("race"));
    form->MajmenEmnat1Click();
    QCOMPARE(read(target), QByteArray("someone else's"));
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].second, QStringLiteral("File name exists!            "));
    QCOMPARE(platform->dialogFolders, (QStringList { platform->documents, dir->path() }));
}

void tst_SaveNames::documentsFolderIsMade()
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir->path()));
    // Qt looks for the user's folders in a settings file below this directory. Pointed at an empty
    // place, it falls back to Documents in the home folder, which is the temporary one here.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
    // The real platform class and not the fake one, since making the folder is its work.
    const QString folder = Platform().documentsFolder();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    QCOMPARE(folder, path(QStringLiteral("Documents")));
    QVERIFY(QDir(folder).exists());
}

KORVANEL_TEST_MAIN(tst_SaveNames)

#include "tst_SaveNames.moc"
