// SPDX-License-Identifier: GPL-3.0-or-later
// "Hear the Name": which voice and which text reach the speech layer, from the list's keys and
// context menu, and what the menu says when the names cannot be heard.
#include "ListFixture.h"
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/Faqja0.h"
#include "app/InterfaceTexts.h"
#include "app/NameListView.h"
#include "app/SpokenNames.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <string>
#include <utility>
#include <vector>

using namespace korvanel;

namespace {

// The styles that are not built in, beside TBuiltInStyle's values.
constexpr int kRandom = -1;
constexpr int kOwnList = -2;

struct MenuItem {
    bool found = false;
    bool enabled = false;
    QString text;
    QString toolTip;
    QKeySequence shortcut;
    QString heardDescription; // what a screen reader hears of it besides its name
};

// "Hear the Name" as the list's context menu shows it; chosen when asked and enabled.
MenuItem HearItem(NameListView* list, bool choose)
{
    MenuItem item;
    test::WithContextMenu(list, QPoint(5, 5), QContextMenuEvent::Keyboard, [&](QMenu* menu) {
        if (auto* action = menu->findChild<QAction*>(QStringLiteral("DegjoEmnin1"))) {
            QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(action);
            item = { true, action->isEnabled(), action->text(), action->toolTip(), action->shortcut(),
                heard ? heard->text(QAccessible::Description) : QString() };
            if (choose && action->isEnabled())
                action->trigger();
        }
    });
    return item;
}

} // namespace

class tst_Hear : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void speechStartsOnceTheWindowIsShown();
    void voiceAndText_data();
    void voiceAndText();
    void spokenNames_data();
    void spokenNames();
    void namesKeepTheVoiceOfTheirRun();
    void selectedNamesAreHeardInTurn();
    void greyedOutWithTheReason_data();
    void greyedOutWithTheReason();
    void escapeStopsSpeaking();

private:
    QAction* item(const char* name) const { return form->findChild<QAction*>(QLatin1String(name)); }
    NameListView* list() const { return control<NameListView>("Memo1"); }
    // Ctrl+H in the list, as the menu's shortcut says.
    void pressHearKey()
    {
        list()->setFocus();
        QTest::keySequence(list(), NameListView::HearKey());
    }

    QTemporaryDir folder_;
};

void tst_Hear::init()
{
    openWindow();
}

void tst_Hear::cleanup()
{
    closeWindow();
}

// Started after the window is up, not while it is made, and once.
void tst_Hear::speechStartsOnceTheWindowIsShown()
{
    QTRY_COMPARE(platform->speechStarts, 1);
    form->hide();
    form->show();
    QTest::qWait(20);
    QCOMPARE(platform->speechStarts, 1);
    QVERIFY(platform->spoken.isEmpty());
}

void tst_Hear::voiceAndText_data()
{
    QTest::addColumn<int>("style"); // a built-in style, or kRandom or kOwnList
    QTest::addColumn<bool>("illyrian");
    QTest::addColumn<QString>("languageItem");
    QTest::addColumn<QString>("voice"); // the locale the speech layer is given

    const struct {
        const char* item;
        const char* name;
        const char* voice;
    } languages[] = { { "Shqip1", "albanian window", "sq_AL" }, { "English1", "english window", "en_GB" },
        { "Fran1", "french window", "fr_FR" } };
    std::vector<std::pair<int, std::string>> styles { { kRandom, "random" }, { kOwnList, "own list" } };
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        styles.emplace_back(s, BuiltInStyleName(TBuiltInStyle(s)));
    for (const auto& [style, name] : styles)
        for (const bool illyrian : { false, true })
            for (const auto& language : languages) {
                // A built-in style's voice is its language's, as BuiltInStyles.def gives it.
                QString voice = QString::fromLatin1(language.voice);
                if (illyrian)
                    voice = QStringLiteral("sq_AL");
                else if (style >= 0)
                    voice = QLocale(QString::fromLatin1(BuiltInStyleVoice(TBuiltInStyle(style)).data())).name();
                QTest::addRow("%s, %s, %s", name.c_str(), illyrian ? "illyrian" : "standard", language.name)
                    << style << illyrian << language.item << voice;
            }
}

// The name at the caret, in lower case, in the voice of its language.
void tst_Hear::voiceAndText()
{
    QFETCH(int, style);
    QFETCH(bool, illyrian);
    QFETCH(QString, languageItem);
    QFETCH(QString, voice);
    QVERIFY2(QLocale(voice).language() != QLocale::C, qPrintable(voice)); // a tag QLocale knows

    QAction* styleItem = style == kRandom ? item("ShkronjaRastesisht1")
        : style == kOwnList               ? item("SiEmnatESkedarit1")
                                          : form->builtInStyleItem(TBuiltInStyle(style));
    if (style == kOwnList) {
        const QString path = folder_.filePath(QStringLiteral("names.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Anna\nHanna\nJohanna\nSusanna\nAnnabel\nMarianne\n");
        file.close();
        platform->openAnswers << path;
    }
    styleItem->trigger();
    QVERIFY(styleItem->isChecked());
    if (illyrian)
        control<QRadioButton>("RadioButton2")->click();
    item(qPrintable(languageItem))->trigger();
    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));

    // The caret on the third name.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    const QString name = listedNames().at(2);
    const MenuItem hear = HearItem(list(), true);
    QVERIFY(hear.found);
    QVERIFY(hear.enabled);
    QCOMPARE(hear.shortcut, QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(platform->spoken.size(), 1);
    QCOMPARE(platform->spoken[0].first.name(), voice);
    QCOMPARE(platform->spoken[0].second, QStringList { name.toLower() });
}

// Lower case as the language writes it; Ë stays a letter of its own, digraphs are letters, and an
// I is a dotted i whatever the voice (a Turkish voice's own rules would make it ı).
void tst_Hear::spokenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("illyrian digraphs and Ë") << QStringLiteral("ZHËRRDA") << QStringLiteral("zhërrda");
    QTest::newRow("gj, ll, th") << QStringLiteral("GJELLTHA") << QStringLiteral("gjelltha");
    QTest::newRow("english") << QStringLiteral("WILBRY") << QStringLiteral("wilbry");
    QTest::newRow("french") << QStringLiteral("MARIETTE") << QStringLiteral("mariette");
    QTest::newRow("a line break left") << QStringLiteral("ADAM\r") << QStringLiteral("adam");
    QTest::newRow("turkish keeps the dotted i") << QStringLiteral("EMINE") << QStringLiteral("emine");
}

void tst_Hear::spokenNames()
{
    QFETCH(QString, name);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenName(name), spoken);
}

// The voice is the run's: choosing another style or alphabet afterwards does not change it,
// nor does a run stopped before it made a name; the next run's names have their own.
void tst_Hear::namesKeepTheVoiceOfTheirRun()
{
    item("SiEmnatFrengjisht1")->trigger();
    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));
    item("SiEmnatAnglisht1")->trigger();
    control<QRadioButton>("RadioButton2")->click();
    pressHearKey();
    QCOMPARE(platform->spoken.size(), 1);
    QCOMPARE(platform->spoken.last().first.language(), QLocale::French);

    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));
    control<QRadioButton>("RadioButton1")->click();
    item("SiEmnatFrengjisht1")->trigger();
    pressHearKey();
    QCOMPARE(platform->spoken.size(), 2);
    QCOMPARE(platform->spoken.last().first.language(), QLocale::Albanian);
}

// Each selected name in turn, the first 20 at most; a selection ending at the start of a line
// does not take that line.
void tst_Hear::selectedNamesAreHeardInTurn()
{
    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("99")));
    const QStringList names = listedNames();
    auto lower = [](QStringList texts) {
        for (QString& text : texts)
            text = text.toLower();
        return texts;
    };

    list()->setFocus();
    QTest::keySequence(list(), QKeySequence(QStringLiteral("Shift+Down, Shift+Down, Shift+Down")));
    pressHearKey();
    QCOMPARE(platform->spoken.last().second, lower(names.mid(0, 3)));

    QTest::keySequence(list(), QKeySequence(QStringLiteral("Shift+Right")));
    pressHearKey();
    QCOMPARE(platform->spoken.last().second, lower(names.mid(0, 4)));

    QTest::keySequence(list(), QKeySequence::SelectAll);
    pressHearKey();
    QCOMPARE(platform->spoken.last().second, lower(names.mid(0, NameListView::kMaxHeard)));

    // Selected from the end backwards: still in the list's order.
    QTest::keySequence(list(), QKeySequence(QStringLiteral("Ctrl+End, Shift+Up, Shift+Up")));
    pressHearKey();
    QCOMPARE(platform->spoken.last().second, lower(names.mid(names.size() - 2)));
}

void tst_Hear::greyedOutWithTheReason_data()
{
    QTest::addColumn<QString>("languageItem");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("service"); // false: no speech service at all; true: no Albanian voice

    const std::pair<const char*, TInterfaceLanguage> languages[]
        = { { "Shqip1", ilIllyrian }, { "English1", ilEnglish }, { "Fran1", ilFrench } };
    for (const auto& [item, language] : languages) {
        QTest::addRow("%s, no speech service", item) << item << int(language) << false;
        QTest::addRow("%s, no albanian voice", item) << item << int(language) << true;
    }
}

// Greyed out with the reason in the window's language; the shortcut does nothing; nothing else
// of the menu changes.
void tst_Hear::greyedOutWithTheReason()
{
    QFETCH(QString, languageItem);
    QFETCH(int, language);
    QFETCH(bool, service);

    item("SiEmnatShqip1")->trigger();
    item(qPrintable(languageItem))->trigger();
    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));
    if (service)
        platform->silentLanguages << QLocale::Albanian;
    else
        platform->speech = Platform::SpeechStatus::Unavailable;

    const MenuItem hear = HearItem(list(), true);
    QVERIFY(hear.found);
    QVERIFY(!hear.enabled);
    QCOMPARE(hear.text, InterfaceText(TInterfaceLanguage(language), itHear));
    QCOMPARE(hear.toolTip, InterfaceText(TInterfaceLanguage(language), service ? itNoAlbanianVoice : itNoSpeech));
    QCOMPARE(hear.heardDescription, hear.toolTip);
    pressHearKey();
    QVERIFY(platform->spoken.isEmpty());

    // Names of another voice can still be heard.
    if (service) {
        item("SiEmnatAnglisht1")->trigger();
        QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));
        QVERIFY(HearItem(list(), false).enabled);
        pressHearKey();
        QCOMPARE(platform->spoken.size(), 1);
    }
}

// Escape silences what is being said, in the list as anywhere in the window.
void tst_Hear::escapeStopsSpeaking()
{
    QVERIFY(create(QStringLiteral("ADAM"), QStringLiteral("9")));
    pressHearKey();
    const int before = platform->speechStops;
    QTest::keyClick(list(), Qt::Key_Escape);
    QCOMPARE(platform->speechStops, before + 1);
    QVERIFY(form->isVisible());
}

KORVANEL_TEST_MAIN(tst_Hear)
#include "tst_Hear.moc"
