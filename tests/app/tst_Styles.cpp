// SPDX-License-Identifier: GPL-3.0-or-later
// The Style menu of the main window: its texts in the three languages, the styles and lists of
// names the user picks, and "no name twice".
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/Faqja0.h"
#include "app/NameListView.h"
#include "engine/NameStyle.h"
#include "files/NameListFile.h"

#include <QAccessible>
#include <QCollator>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>
#include <string>

using namespace korvanel;

// The fixture brings the window, the fake platform and helpers such as create() and listedNames().
// The tests trigger menu items by object name, run with a pattern and a count, and then look at
// form->lastJob() for what the run was asked and at listedNames() for what it gave. QObject has to
// be the first base class for moc.
class tst_Styles : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuTexts_data();
    void menuTexts();
    void everyBuiltInStyle_data();
    void everyBuiltInStyle();
    void builtInStylesShapeTheNames_data();
    void builtInStylesShapeTheNames();
    void listFromAFile();
    void createWhileTheStyleIsLearnedAhead_data();
    void createWhileTheStyleIsLearnedAhead();
    void listsThatCannotBeUsed_data();
    void listsThatCannotBeUsed();
    void noNameTwice();
    void sexItems_data();
    void sexItems();
    void tooFewNewNamesEndsTheRunWithAMessage();

private:
    // Gives null when no action has the name, so a misspelt name shows at the first use of the
    // result.
    QAction* item(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }
    QString writeFile(const QByteArray& bytes);

    // One folder for all the tests, while the window is opened anew for each; the lists of earlier
    // tests stay in it.
    QTemporaryDir folder_;
};

void tst_Styles::init()
{
    openWindow();
}

void tst_Styles::cleanup()
{
    closeWindow();
}

QString tst_Styles::writeFile(const QByteArray& bytes)
{
    // Counted across all the tests, so each call gets a new path and a list is not mistaken for
    // one written before.
    static int files = 0;
    const QString path = folder_.filePath(QStringLiteral("names%1.txt").arg(++files));
    // Closed when the function returns, so the bytes are on disk before the window reads them.
    QFile file(path);
    // QVERIFY returns without a value and cannot stand in a function that returns a string, so a
    // failure here ends the whole program. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_Styles::menuTexts_data()
{
    QTest::addColumn<QString>("languageItem");
    // The first text is the title of the menu, the rest its items from top to bottom. The language
    // styles are sorted by caption, so English comes before Albanian in the Illyrian menu
    // (anglisht, shqip) and after it in the other two.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Illyrian") << "Shqip1"
                              << QStringList { "Stili", "Shkronja rastësisht", "Si emnat anglisht",
                                     "Si emnat frëngjisht", "Si emnat shqip", "Si emnat e një skedari…",
                                     "Emna grash ose burrash", "Emna grash", "Emna burrash", "Asnjë emën dy herë" };
    QTest::newRow("English") << "English1"
                             << QStringList { "Style", "Letters at Random", "Like Albanian Names", "Like English Names",
                                    "Like French Names", "Like Names from a File…", "Female or Male Names",
                                    "Female Names", "Male Names", "No Name Twice" };
    QTest::newRow("French") << "Fran1"
                            << QStringList { "Style", "Lettres au hasard", "Comme des noms albanais",
                                   "Comme des noms anglais", "Comme des noms français", "Comme des noms d'un fichier…",
                                   "Noms féminins ou masculins", "Noms féminins", "Noms masculins",
                                   "Aucun nom deux fois" };
}

void tst_Styles::menuTexts()
{
    QFETCH(QString, languageItem);
    QFETCH(QStringList, texts);
    item(qPrintable(languageItem))->trigger();
    auto* menu = form->findChild<QMenu*>("Stili1");
    QCOMPARE(menu->title(), texts[0]);
    // The items the window has always had; the built-in styles added since are in everyBuiltInStyle.
    QList<QAction*> later;
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        if (const auto style = TBuiltInStyle(s); style != bsAlbanian && style != bsEnglish && style != bsFrench)
            later << form->builtInStyleItem(style);
    QStringList shown;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !later.contains(action))
            shown << action->text();
    // Compares order as well as wording; mid(1) leaves out the title, which was checked above.
    QCOMPARE(shown, texts.mid(1));

    // The menu comes right after Language, and at start the letters are drawn at random.
    const QList<QAction*> bar = form->findChild<QMenuBar*>("MainMenu1")->actions();
    // Compared by place in the bar and not by caption, so it holds in all three languages.
    QCOMPARE(bar.indexOf(menu->menuAction()), bar.indexOf(form->findChild<QMenu*>("Language1")->menuAction()) + 1);
    QVERIFY(item("ShkronjaRastesisht1")->isChecked());
    QVERIFY(!item("AsnjiEmen1")->isChecked());
    QVERIFY(item("EmnaGrashOseBurrash1")->isChecked());
}

void tst_Styles::everyBuiltInStyle_data()
{
    // The rows come from the range of the enumeration, so a style added to it is tested without a
    // new row here.
    QTest::addColumn<int>("style");
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        QTest::newRow(std::string(BuiltInStyleName(TBuiltInStyle(s))).c_str()) << s;
}

// Every style of BuiltInStyles.def has its item in the Style menu: named after its Albanian
// caption, captioned in each language as the others are and unlike any other, between the
// separators in the order of the window's language, heard by a screen reader with its caption and
// whether it is checked; and it gives its names, of either sex or of one.
void tst_Styles::everyBuiltInStyle()
{
    QFETCH(int, style);
    QAction* styleItem = form->builtInStyleItem(TBuiltInStyle(style));
    QVERIFY(styleItem);
    // The anchors matter: the name has to be one capitalised word between "SiEmnat" and "1", with
    // nothing before or after.
    QVERIFY2(QRegularExpression("^SiEmnat[A-Z][a-z]+1$").match(styleItem->objectName()).hasMatch(),
        qPrintable(styleItem->objectName()));
    // Looking the item up by its name has to lead back to the same action, so no other action may
    // be found first under that name.
    QCOMPARE(item(qPrintable(styleItem->objectName())), styleItem);
    auto* menu = form->findChild<QMenu*>("Stili1");
    // For each language the item that switches to it, the form its captions take, and the locale
    // whose alphabet orders them.
    const struct {
        const char* item;
        const char* caption;
        const char* locale; // the order of the captions
    } languages[] = { { "Shqip1", "^Si emnat [a-zë]+$", "sq" }, { "English1", "^Like [A-Z][a-z]+ Names$", "en" },
        { "Fran1", "^Comme des noms [a-zçéè]+$", "fr" } };
    for (const auto& language : languages) {
        item(language.item)->trigger();
        QVERIFY2(
            QRegularExpression(language.caption).match(styleItem->text()).hasMatch(), qPrintable(styleItem->text()));
        // The built-in items are the run of actions between the first two separators.
        const QList<QAction*> actions = menu->actions();
        // The menu has to contain a separator, since the second search starts one past the place
        // found here.
        const auto first = std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->isSeparator(); });
        const auto end = std::find_if(first + 1, actions.end(), [](QAction* a) { return a->isSeparator(); });
        QStringList captions;
        for (auto a = first + 1; a != end; ++a)
            captions << (*a)->text();
        // A style without an item, or a foreign item between the separators, would change this
        // count.
        QCOMPARE(captions.size(), kBuiltInStyleCount);
        // A set drops duplicates, so the sizes agree only if no two captions are equal.
        QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), kBuiltInStyleCount); // told apart
        QVERIFY(captions.contains(styleItem->text()));
        QStringList sorted = captions;
        // Sorting by character code would put ë, é and ç after z. The collator follows the rules
        // of the language and serves directly as the comparison for std::sort.
        const QCollator collator { QLocale(QLatin1String(language.locale)) };
        std::sort(sorted.begin(), sorted.end(), collator);
        QCOMPARE(captions, sorted);
    }

    // The screen reader's children are numbered like the actions of the menu with the separators
    // counted, so the index in actions() is the right one.
    QAccessibleInterface* heard
        = QAccessible::queryAccessibleInterface(menu)->child(int(menu->actions().indexOf(styleItem)));
    QVERIFY(heard);
    QCOMPARE(heard->text(QAccessible::Name), styleItem->text());
    QVERIFY(heard->state().checkable);
    // Checked before the trigger as well, so the true found afterwards is known to come from
    // choosing the style.
    QVERIFY(!heard->state().checked);
    styleItem->trigger();
    QVERIFY(styleItem->isChecked());
    QVERIFY(heard->state().checked);

    const std::pair<const char*, TNameSex> sexes[]
        = { { "EmnaGrash1", nsFemale }, { "EmnaBurrash1", nsMale }, { "EmnaGrashOseBurrash1", nsEither } };
    for (const auto& [sexItem, sex] : sexes) {
        QVERIFY(item(sexItem)->isEnabled());
        item(sexItem)->trigger();
        QVERIFY(create(QStringLiteral("MARIA"), QStringLiteral("9")));
        // The job has to carry the style that BuiltInStyle() gives for this sex, which shows that
        // the sex item reached the run and did not just change its check mark.
        QCOMPARE(form->lastJob().style, BuiltInStyle(TBuiltInStyle(style), sex));
        QCOMPARE(listedNames().size(), 9);
    }
}

void tst_Styles::builtInStylesShapeTheNames_data()
{
    QTest::addColumn<QString>("styleItem");
    QTest::addColumn<int>("style");
    QTest::newRow("Albanian") << "SiEmnatShqip1" << int(bsAlbanian);
    QTest::newRow("English") << "SiEmnatAnglisht1" << int(bsEnglish);
    QTest::newRow("French") << "SiEmnatFrengjisht1" << int(bsFrench);
}

// Makes enough names to see two things: they keep the consonants and vowels of the pattern, and
// none of them is a name the style was learned from.
void tst_Styles::builtInStylesShapeTheNames()
{
    QFETCH(QString, styleItem);
    QFETCH(int, style);
    item(qPrintable(styleItem))->trigger();
    QVERIFY(item(qPrintable(styleItem))->isChecked());
    QVERIFY(!item("ShkronjaRastesisht1")->isChecked());
    QVERIFY(create(QStringLiteral("MARIA"), QStringLiteral("2000")));
    // No sex is named here, and none was chosen in the new window, which starts with female or
    // male names.
    QCOMPARE(form->lastJob().style, BuiltInStyle(TBuiltInStyle(style)));

    const auto& examples = BuiltInStyle(TBuiltInStyle(style))->Model(abStandard).examples();
    // Copied into a set because it is searched once for each of the 2,000 names.
    const std::set<std::string> known(examples.begin(), examples.end());
    const QStringList names = listedNames();
    QCOMPARE(names.size(), 2000);
    for (const QString& name : names) {
        // The shape of MARIA: consonant, vowel, consonant and two vowels. Y counts as a vowel, so
        // it is missing from the consonants.
        QVERIFY2(QRegularExpression("^[BCDFGHJKLMNPQRSTVWXZ][AEIOUY][BCDFGHJKLMNPQRSTVWXZ][AEIOUY]{2}$")
                     .match(name)
                     .hasMatch(),
            qPrintable(name));
        QVERIFY2(!known.count(name.toStdString()), qPrintable(name + " is an example"));
    }

    // Back to letters at random: the job has no style again.
    item("ShkronjaRastesisht1")->trigger();
    QVERIFY(create(QStringLiteral("MARIA"), QStringLiteral("9")));
    // A job without a style is how letters at random are told apart from a style.
    QVERIFY(!form->lastJob().style);
}

void tst_Styles::listFromAFile()
{
    platform->openAnswers << writeFile("Anna\nHanna\nJohanna\nSusanna\nAnnabel\n");
    item("SiEmnatESkedarit1")->trigger();
    QVERIFY(platform->messages.isEmpty());
    QVERIFY(item("SiEmnatESkedarit1")->isChecked());
    QVERIFY(create(QStringLiteral("ANNA"), QStringLiteral("500")));
    QVERIFY(form->lastJob().style);
    // The words are in the order of the file and turned into capitals, like the names the window
    // makes.
    QCOMPARE(form->lastJob().style->words(),
        (std::vector<std::string> { "ANNA", "HANNA", "JOHANNA", "SUSANNA", "ANNABEL" }));
    // ANNA fits the pattern ANNA and is in the list, so it could come up if examples were not held
    // back.
    QVERIFY(!listedNames().contains(QStringLiteral("ANNA")));

    // Cancelling the dialog keeps the list chosen before.
    item("SiEmnatESkedarit1")->trigger();
    // No answer is left for the second dialog, so it is cancelled. The item was triggered all the
    // same and must not lose its check mark.
    QVERIFY(item("SiEmnatESkedarit1")->isChecked());
    QVERIFY(create(QStringLiteral("ANNA"), QStringLiteral("9")));
    QCOMPARE(form->lastJob().style->words().size(), 5u);
}

// A style is learned on a thread of its own as soon as it, or the alphabet, is chosen: a Create
// right after finds it being learned and its run waits for it, and a window closed meanwhile waits
// for the learning. A list of one's own is new to the process, so its model is learned then.
void tst_Styles::createWhileTheStyleIsLearnedAhead_data()
{
    QTest::addColumn<bool>("illyrian");
    QTest::newRow("Standard") << false;
    QTest::newRow("Illyrian, chosen after the list") << true;
}

void tst_Styles::createWhileTheStyleIsLearnedAhead()
{
    QFETCH(bool, illyrian);
    const std::string_view names = BuiltInNames(bsFrench, nsFemale);
    // A string_view need not end in a zero byte, so the length is handed over with the pointer.
    const QString path = writeFile(QByteArray(names.data(), static_cast<qsizetype>(names.size())));
    platform->openAnswers << path;
    item("SiEmnatESkedarit1")->trigger();
    // The alphabet changes after the list is chosen, so the model the run needs is the one for the
    // Illyrian alphabet and not the one for the alphabet in use when the file was picked.
    if (illyrian)
        control<QRadioButton>("RadioButton2")->click();
    // Follows the choice at once, with no wait in between, so the run may start while the model is
    // still being learned.
    QVERIFY(create(QStringLiteral("MARIE"), QStringLiteral("3000")));
    QVERIFY(platform->messages.isEmpty());
    const auto style = form->lastJob().style;
    QVERIFY(style);
    QCOMPARE(form->lastJob().alphabet, illyrian ? abIllyrian : abStandard);
    // Taken from the model of the alphabet the job used, since a style has a model for each
    // alphabet.
    const auto& examples = style->Model(form->lastJob().alphabet).examples();
    const std::set<std::string> known(examples.begin(), examples.end());
    const QStringList made = listedNames();
    QCOMPARE(made.size(), 3000);
    for (const QString& name : made) // Windows-1252 letters used are Latin-1 too
        QVERIFY2(!known.count(name.toLatin1().toStdString()), qPrintable(name + " is an example"));

    // Chosen again, the list is read again and learned anew; the window closes at once.
    platform->openAnswers << path;
    item("SiEmnatESkedarit1")->trigger();
    QVERIFY(item("SiEmnatESkedarit1")->isChecked());
    // The test ends here without another run, so cleanup() closes the window right after the
    // learning was started.
    QVERIFY(platform->messages.isEmpty());
}

void tst_Styles::listsThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("languageItem");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 stands for the file's path
    // 0xEB opens a sequence of three bytes in UTF-8, but a line break follows it. The fault is on
    // the second line, and the message has to name that line.
    QTest::newRow("not UTF-8") << "English1" << QByteArray("Ana\nDrit\xEB\n")
                               << "\"%1\" is not UTF-8 text (line 2). Save the list as UTF-8 text, one name a line.";
    QTest::newRow("empty, in French")
        << "Fran1" << QByteArray()
        << "« %1 » ne contient aucun nom à apprendre. Donnez un nom par ligne, en lettres latines.";
    // The literal is split after \x7F because the E that follows would be read as another
    // hexadecimal digit. The length is given because of the zero bytes. All ten bytes are below
    // 0x80, so the list is refused for holding something other than text and not for a broken
    // sequence.
    QTest::newRow("binary, in Albanian")
        << "Shqip1"
        << QByteArray("\x7F"
                      "ELF\x02\x01\x01\0\0\0",
               10)
        << "\"%1\" nuk asht tekst UTF-8 (rreshti 1). Ruaje listën si tekst UTF-8, një emën për rresht.";
    // The bytes are a mark for the test, which stretches the file to one byte over the limit.
    QTest::newRow("too large") << "English1" << QByteArray("large")
                               << "\"%1\" is larger than 64 MB. Choose a list of names of at most 64 MB.";
    // Also a mark: the test asks for a path where no file is. The expected message stops at the
    // colon, where the reason begins.
    QTest::newRow("missing") << "English1" << QByteArray("missing") << "\"%1\" cannot be read: ";
}

void tst_Styles::listsThatCannotBeUsed()
{
    QFETCH(QString, languageItem);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    item(qPrintable(languageItem))->trigger();
    // A style other than the one at start is chosen first, so the checks at the end can tell
    // "kept" from "reset".
    item("SiEmnatAnglisht1")->trigger();

    QString path = writeFile(bytes);
    // The first size that is refused: kMaxNameListBytes itself is still allowed, as the message
    // says "at most".
    if (bytes == "large")
        QVERIFY(QFile::resize(path, qint64(kMaxNameListBytes) + 1));
    if (bytes == "missing")
        path = folder_.filePath(QStringLiteral("no such list.txt"));
    platform->openAnswers << path;
    item("SiEmnatESkedarit1")->trigger();

    QCOMPARE(platform->messages.size(), 1);
    // For each language the caption of the open dialog and then the title of the message box.
    const QMap<QString, QPair<QString, QString>> titles { { "English1", { "Choose a List of Names", "Error" } },
        { "Fran1", { "Choisissez une liste de noms", "Erreur" } },
        { "Shqip1", { "Zgjidh një listë emnash", "Gabim" } } };
    QCOMPARE(platform->openCaptions, QStringList { titles[languageItem].first });
    QCOMPARE(platform->messages[0].first, titles[languageItem].second);
    // Only the beginning is compared, because the text for a missing file goes on with a reason
    // that is not in the table.
    QVERIFY2(platform->messages[0].second.startsWith(message.arg(path)), qPrintable(platform->messages[0].second));
    // Nothing changed: the English style is still the one used.
    QVERIFY(item("SiEmnatAnglisht1")->isChecked());
    QVERIFY(!item("SiEmnatESkedarit1")->isChecked());
    // A run shows that the style in use is unchanged, which the check marks alone would not prove.
    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));
    QCOMPARE(form->lastJob().style, BuiltInStyle(bsEnglish));
}

void tst_Styles::noNameTwice()
{
    item("AsnjiEmen1")->trigger();
    QVERIFY(item("AsnjiEmen1")->isChecked());
    // VC has 6 x 20 names: asking for all of them gives each once.
    QVERIFY(create(QStringLiteral("AB"), QStringLiteral("120")));
    QVERIFY(form->lastJob().rules.unique);
    const QStringList names = listedNames();
    QCOMPARE(names.size(), 120);
    // 120 different names out of 120 possible ones: nothing repeats and nothing is left out.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 120);

    // One more than the pattern has is refused before anything runs.
    QVERIFY(!create(QStringLiteral("AB"), QStringLiteral("121")));
    // create() gives false when no run was started; the reason reaches the user as a single
    // message.
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].second,
        QStringLiteral("This pattern has no more than 120 different names. Ask for fewer names, or turn \"No Name "
                       "Twice\" off."));
    QCOMPARE(listedNames().size(), 120); // the last names stay
}

void tst_Styles::sexItems_data()
{
    QTest::addColumn<QString>("languageItem");
    // The two reasons for greyed items: letters at random have no sex, and a list from a file does
    // not tell it.
    QTest::addColumn<QString>("atRandom");
    QTest::addColumn<QString>("fromFile");
    QTest::newRow("Illyrian") << "Shqip1"
                              << "Shkronjat rastësisht nuk kanë gjini: zgjidh emnat e një gjuhe për këtë."
                              << "Një listë emnash nuk thotë a janë emna grash apo burrash: zgjidh emnat e një gjuhe "
                                 "për këtë.";
    QTest::newRow("English") << "English1"
                             << "Letters at random have no sex: choose the names of a language for this."
                             << "A list of names does not say which are women's and which men's: choose the names of a "
                                "language for this.";
    QTest::newRow("French") << "Fran1"
                            << "Des lettres au hasard n'ont pas de sexe : choisissez des noms d'une langue pour cela."
                            << "Une liste de noms ne dit pas lesquels sont féminins ou masculins : choisissez des noms "
                               "d'une langue pour cela.";
}

// Women's or men's names go with a built-in style and stay chosen across styles; otherwise the
// items are greyed out and say why in the window's language.
void tst_Styles::sexItems()
{
    QFETCH(QString, languageItem);
    QFETCH(QString, atRandom);
    QFETCH(QString, fromFile);
    item(qPrintable(languageItem))->trigger();
    const char* const sexItems[] = { "EmnaGrashOseBurrash1", "EmnaGrash1", "EmnaBurrash1" };
    auto* menu = form->findChild<QMenu*>("Stili1");
    QAccessibleInterface* menuAccessible = QAccessible::queryAccessibleInterface(menu);
    // True only if all three items are disabled and give this reason, both as the tooltip and as
    // the description a screen reader hears. The name heard stays the caption, so the reason does
    // not replace it.
    auto greyedSaying = [&](const QString& why) {
        for (const char* name : sexItems) {
            if (item(name)->isEnabled() || item(name)->toolTip() != why)
                return false;
            const int index = int(menu->actions().indexOf(item(name)));
            QAccessibleInterface* heard = menuAccessible->child(index);
            if (heard->text(QAccessible::Name) != item(name)->text() || heard->text(QAccessible::Description) != why
                || !heard->state().disabled)
                return false;
        }
        return true;
    };
    // Holds from the start, since a new window draws letters at random.
    QVERIFY(greyedSaying(atRandom));

    item("SiEmnatAnglisht1")->trigger();
    for (const char* name : sexItems) {
        QVERIFY(item(name)->isEnabled());
        // Once an item can be used its reason has to go, or a screen reader would go on giving it.
        QCOMPARE(menuAccessible->child(int(menu->actions().indexOf(item(name))))->text(QAccessible::Description), "");
    }
    item("EmnaGrash1")->trigger();
    QVERIFY(create(QStringLiteral("MARIA"), QStringLiteral("9")));
    // The sex was chosen after the style here, and the job takes both.
    QCOMPARE(form->lastJob().style, BuiltInStyle(bsEnglish, nsFemale));
    item("SiEmnatFrengjisht1")->trigger();
    item("EmnaBurrash1")->trigger();
    QVERIFY(create(QStringLiteral("MARIA"), QStringLiteral("9")));
    QCOMPARE(form->lastJob().style, BuiltInStyle(bsFrench, nsMale));
    QVERIFY(item("EmnaBurrash1")->isChecked());

    platform->openAnswers << writeFile("Ana\nBesa\n");
    item("SiEmnatESkedarit1")->trigger();
    QVERIFY(greyedSaying(fromFile));
    item("SiEmnatShqip1")->trigger();
    QVERIFY(create(QStringLiteral("TEUTA"), QStringLiteral("9")));
    // Men's names were chosen under the French style and not again since. The choice outlasted the
    // list from a file, during which the items were greyed, and now applies to the Albanian style.
    QCOMPARE(form->lastJob().style, BuiltInStyle(bsAlbanian, nsMale));
    item("EmnaGrashOseBurrash1")->trigger();
    item("ShkronjaRastesisht1")->trigger();
    // The items are greyed again with the other reason, so the text follows the present choice and
    // not the one before.
    QVERIFY(greyedSaying(atRandom));
}

void tst_Styles::tooFewNewNamesEndsTheRunWithAMessage()
{
    // Examples that are every VC name but EZ: the style never gives an example, so with no name
    // twice only EZ is left, which the count is checked against before the run; without it the
    // run finds nothing but EZ.
    QByteArray list;
    // Six vowels by twenty consonants are 120 names; without EZ the list has 119.
    for (const char* vowel : { "A", "E", "I", "O", "U", "Y" })
        for (const char* consonant :
            { "B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N", "P", "Q", "R", "S", "T", "V", "W", "X", "Z" })
            if (QByteArray(vowel) + consonant != "EZ")
                list += QByteArray(vowel) + consonant + '\n';
    platform->openAnswers << writeFile(list);
    item("SiEmnatESkedarit1")->trigger();
    item("AsnjiEmen1")->trigger();
    item("Fran1")->trigger();
    // Nine names are asked for and one is left, so the count is refused and no run starts.
    QVERIFY(!create(QStringLiteral("AB"), QStringLiteral("9")));
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].second,
        QStringLiteral("Ce modèle n'a pas plus de 1 noms différents. Demandez moins de noms, ou désactivez « Aucun nom "
                       "deux fois »."));

    // Every VC name an example: nothing can be made.
    platform->messages.clear();
    // With EZ added all 120 names of the pattern are examples, and the style has nothing left to
    // give.
    platform->openAnswers << writeFile(list + "EZ\n");
    item("SiEmnatESkedarit1")->trigger();
    // The second trigger switches "no name twice" off again. Left on, the count would be checked
    // before the run, and this part is about a run that starts and finds nothing.
    item("AsnjiEmen1")->trigger();
    // True although no name comes out: the run did start, and it ends by itself with a message
    // instead of searching on.
    QVERIFY(create(QStringLiteral("AB"), QStringLiteral("9")));
    QCOMPARE(listedNames(), QStringList {});
    QCOMPARE(platform->messages.size(), 1);
    QCOMPARE(platform->messages[0].second,
        QStringLiteral("Aucun nouveau nom ne se présentait plus pour ce modèle : 0 des 9 noms demandés sont listés."));
    // The button that starts a run can be used again, so a run that ends without names leaves the
    // window ready for the next.
    QVERIFY(control<QPushButton>("Button2")->isEnabled());
}

KORVANEL_TEST_MAIN(tst_Styles)
#include "tst_Styles.moc"
