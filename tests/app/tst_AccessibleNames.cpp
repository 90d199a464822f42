// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears of the main and About windows: the name and role of each control,
// in each interface language, read through the windows' accessibility interfaces.
#include "TestMain.h"
#include "WindowFixture.h"
#include "app/Faqja0.h"
#include "app/Izoti.h"
#include "app/NameListView.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace korvanel;

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    if (!found)
        qFatal("%s has no accessibility interface", qPrintable(object->objectName()));
    return found;
}

QString Name(QObject* object)
{
    return Accessible(object)->text(QAccessible::Name);
}

// The controls that a control is labelled by.
QList<QObject*> Labels(QObject* object)
{
    QList<QObject*> labels;
    for (const auto& [label, relation] : Accessible(object)->relations(QAccessible::Label))
        labels << label->object();
    return labels;
}

// Each language's spoken texts, in this order: the first slot list, its description, the model
// field's description, the count field's, the name list's, the progress bar's name, the two
// pictures of the About window.
struct SpokenTexts {
    QString slot1, slotDescription, model, count, names, progress, artwork, banner;
};

// State changes of Create as a screen reader is told of them: disabled or not, at that moment.
QList<bool>* g_createDisabled = nullptr;
QObject* g_create = nullptr;

void ListenToCreate(QAccessibleEvent* event)
{
    if (g_createDisabled && event->object() == g_create && event->type() == QAccessible::StateChanged
        && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().disabled)
        *g_createDisabled << event->accessibleInterface()->state().disabled;
}

// The progress bar's description each time a screen reader is told it changed.
QStringList* g_barDescriptions = nullptr;
QObject* g_bar = nullptr;

void ListenToBar(QAccessibleEvent* event)
{
    if (g_barDescriptions && event->object() == g_bar && event->type() == QAccessible::DescriptionChanged)
        *g_barDescriptions << event->accessibleInterface()->text(QAccessible::Description);
}

} // namespace

Q_DECLARE_METATYPE(SpokenTexts)

class tst_AccessibleNames : public QObject, protected WindowFixture {
    Q_OBJECT

private slots:
    void init() { openWindow(); }
    void cleanup();

    void namesInEachLanguage_data();
    void namesInEachLanguage();
    void everyControlIsNamed();
    void aboutWindowIsADialog();
    void createAndProgressDuringARun();
    void createIsHeardDisabled();
    void runEndTellsTheCount_data();
    void runEndTellsTheCount();
    void runEndIsHeard();
    void nameListReadsTheNamesShown();
};

void tst_AccessibleNames::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
    g_createDisabled = nullptr;
    g_barDescriptions = nullptr;
    closeWindow();
}

void tst_AccessibleNames::namesInEachLanguage_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("model");
    QTest::addColumn<SpokenTexts>("spoken");

    QTest::newRow("Albanian") << "Shqip1"
                              << "Korvanel.."
                              << "Emni Model"
                              << SpokenTexts { "Vendi 1",
                                     "Një zanore, një bashkëtingëllore ose asgjë në këtë vend të emrit",
                                     "Deri në 13 shkronja nga A te Z", "Të paktën 9", "Emrat e krijuar, një për rresht",
                                     "Ecuria e krijimit të emrave", "Ilustrimi i Korvanelit", "Baneri i Korvanelit" };
    QTest::newRow("English") << "English1"
                             << "Create Names.."
                             << "Model Name"
                             << SpokenTexts { "Slot 1", "A vowel, a consonant or nothing at this place of the name",
                                    "Up to 13 letters from A to Z", "At least 9", "The created names, one a line",
                                    "Progress of the names being created", "Korvanel artwork", "Korvanel banner" };
    QTest::newRow("French") << "Fran1"
                            << "Créez des noms.."
                            << "Nom Modèle"
                            << SpokenTexts { "Emplacement 1", "Une voyelle, une consonne ou rien à cette place du nom",
                                   "Jusqu'à 13 lettres de A à Z", "Au moins 9", "Les noms créés, un par ligne",
                                   "Progression de la création des noms", "Illustration de Korvanel",
                                   "Bannière de Korvanel" };
}

void tst_AccessibleNames::namesInEachLanguage()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, create);
    QFETCH(QString, model);
    QFETCH(SpokenTexts, spoken);

    // Another language first, so that every text has to change.
    form->findChild<QAction*>(menuItem == "Fran1" ? "Shqip1" : "Fran1")->trigger();
    form->findChild<QAction*>(menuItem)->trigger();

    // A caption that shows is the name that is heard.
    QCOMPARE(Name(control<QPushButton>("Button2")), create);
    QCOMPARE(Accessible(control<QPushButton>("Button2"))->role(), QAccessible::PushButton);
    for (auto* button : form->findChildren<QAbstractButton*>())
        QCOMPARE(Name(button), button->text());
    for (auto* label : form->findChildren<QLabel*>())
        if (!label->text().isEmpty()) // not a picture
            QCOMPARE(Name(label), label->text());
    for (auto* group : form->findChildren<QGroupBox*>())
        QCOMPARE(Name(group), group->title());
    QAccessibleInterface* menuBar = Accessible(control<QMenuBar>("MainMenu1"));
    QCOMPARE(menuBar->childCount(), control<QMenuBar>("MainMenu1")->actions().size());
    for (int i = 0; i < menuBar->childCount(); ++i)
        QCOMPARE(menuBar->child(i)->text(QAccessible::Name), control<QMenuBar>("MainMenu1")->actions()[i]->text());

    // The fields are named by the labels beside them.
    QCOMPARE(Name(control<QLineEdit>("Edit1")), model);
    QCOMPARE(Labels(control<QLineEdit>("Edit1")), QList<QObject*> { control<QLabel>("StaticText14") });
    QCOMPARE(Accessible(control<QLineEdit>("Edit1"))->text(QAccessible::Description), spoken.model);
    QCOMPARE(Name(control<QLineEdit>("Edit2")), control<QLabel>("StaticText15")->text());
    QCOMPARE(Labels(control<QLineEdit>("Edit2")), QList<QObject*> { control<QLabel>("StaticText15") });
    QCOMPARE(Accessible(control<QLineEdit>("Edit2"))->text(QAccessible::Description), spoken.count);

    // A slot list is labelled by its number and says which slot it is; a list that shows an
    // entry is heard by that entry, as combo boxes are on this desktop.
    for (int k = 1; k <= kSlotCount; ++k) {
        QComboBox* list = slotList(k);
        QCOMPARE(list->accessibleName(), QString(spoken.slot1).replace("1", QString::number(k)));
        QCOMPARE(Labels(list), QList<QObject*> { control<QLabel>(qPrintable(QStringLiteral("StaticText%1").arg(k))) });
        QCOMPARE(Accessible(list)->text(QAccessible::Description), spoken.slotDescription);
        QCOMPARE(Accessible(list)->role(), QAccessible::ComboBox);
    }
    QCOMPARE(Name(slotList(1)), QStringLiteral("A E I O U Y"));
    QCOMPARE(Name(slotList(13)), QString(spoken.slot1).replace("1", "13")); // the empty entry

    auto* names = control<NameListView>("Memo1");
    QCOMPARE(Name(names), control<QGroupBox>("GroupBox2")->title());
    QCOMPARE(Accessible(names)->text(QAccessible::Description), spoken.names);
    QCOMPARE(Accessible(names)->role(), QAccessible::EditableText);
    QCOMPARE(Name(control<QProgressBar>("ProgressBar1")), spoken.progress);
    QCOMPARE(Accessible(control<QProgressBar>("ProgressBar1"))->role(), QAccessible::ProgressBar);

    // The About window's captions stay as they are; its pictures speak the window's language.
    TForm2* about = form->aboutWindow();
    QCOMPARE(Name(about->findChild<QPushButton*>("Button1")), QStringLiteral("Ok"));
    QCOMPARE(Name(about->findChild<QPushButton*>("Button2")), QStringLiteral("Donate with Paypal."));
    QCOMPARE(Name(about->findChild<QLabel*>("Image1")), spoken.artwork);
    QCOMPARE(Name(about->findChild<QLabel*>("Image2")), spoken.banner);
}

// Whatever a screen reader lands on has something to say.
void tst_AccessibleNames::everyControlIsNamed()
{
    form->PerKorvanel1Click();
    for (QWidget* window : { static_cast<QWidget*>(form), static_cast<QWidget*>(form->aboutWindow()) }) {
        QList<QAccessibleInterface*> pending { Accessible(window) };
        int visited = 0;
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeFirst();
            for (int i = 0; i < node->childCount(); ++i)
                pending << node->child(i);
            const QAccessible::Role role = node->role();
            const bool control = role == QAccessible::PushButton || role == QAccessible::RadioButton
                || role == QAccessible::EditableText || role == QAccessible::ComboBox
                || role == QAccessible::ProgressBar || role == QAccessible::MenuItem || role == QAccessible::Grouping
                || role == QAccessible::StaticText || role == QAccessible::Graphic || role == QAccessible::Dialog
                || role == QAccessible::Window;
            if (!control || node->state().invisible)
                continue;
            ++visited;
            QVERIFY2(!node->text(QAccessible::Name).isEmpty(),
                qPrintable(QStringLiteral("%1 (role %2) has no name")
                               .arg(node->object() ? node->object()->objectName() : QStringLiteral("?"))
                               .arg(int(role))));
        }
        QVERIFY(visited > 3);
    }
}

void tst_AccessibleNames::aboutWindowIsADialog()
{
    TForm2* about = form->aboutWindow();
    form->PerKorvanel1Click();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QAccessibleInterface* window = Accessible(about);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Korvanel"));
    QVERIFY(!window->state().modal);
    QVERIFY(form->isEnabled());

    // Ok, pressed as a screen reader presses it, hides the window; so does its close button.
    QAccessibleInterface* ok = Accessible(about->findChild<QPushButton*>("Button1"));
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!about->isVisible());
    form->PerKorvanel1Click();
    about->close();
    QVERIFY(!about->isVisible());
    QCOMPARE(Accessible(about)->role(), QAccessible::Dialog);
}

// Create disables itself for the run where a screen reader sees it, and the bar tells how far
// the run is.
void tst_AccessibleNames::createAndProgressDuringARun()
{
    auto* create = control<QPushButton>("Button2");
    control<QLineEdit>("Edit2")->setText("30000");
    QSignalSpy finished(form, &TForm1::runFinished);
    QTest::mouseClick(create, Qt::LeftButton);
    QVERIFY(form->isRunning());
    QVERIFY(Accessible(create)->state().disabled);
    QAccessibleValueInterface* progress = Accessible(control<QProgressBar>("ProgressBar1"))->valueInterface();
    QVERIFY(progress);
    QCOMPARE(progress->minimumValue().toInt(), 0);
    QCOMPARE(progress->maximumValue().toInt(), 30000);
    QVERIFY(progress->currentValue().toInt() < 30000);

    QVERIFY(finished.wait(60000));
    QVERIFY(!Accessible(create)->state().disabled);
    QCOMPARE(progress->currentValue().toInt(), 0);
}

// A screen reader is told when Create goes disabled and back. Qt sends accessibility events only
// while assistive technology listens: this test runs on the accessibility bus (on_bus.sh) and is
// skipped elsewhere.
void tst_AccessibleNames::createIsHeardDisabled()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("needs the accessibility bus");
    QTRY_VERIFY(QAccessible::isActive());
    QList<bool> createDisabled;
    g_createDisabled = &createDisabled;
    g_create = control<QPushButton>("Button2");
    QAccessible::installUpdateHandler(ListenToCreate);

    QSignalSpy finished(form, &TForm1::runFinished);
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(finished.wait(60000));
    QCOMPARE(createDisabled, (QList<bool> { true, false }));
}

void tst_AccessibleNames::runEndTellsTheCount_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("told"); // of a run of 12 names

    QTest::newRow("Albanian") << "Shqip1"
                              << "Emra të krijuar: 12";
    QTest::newRow("English") << "English1"
                             << "Names created: 12";
    QTest::newRow("French") << "Fran1"
                            << "Noms créés : 12";
}

// As a run ends, a screen reader is told how many names it made, in the window's language,
// through the progress bar's description; while a run goes on it is empty, so that the same
// count is news again at the next end.
void tst_AccessibleNames::runEndTellsTheCount()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, told);
    form->findChild<QAction*>(menuItem)->trigger();
    QAccessibleInterface* bar = Accessible(control<QProgressBar>("ProgressBar1"));
    QCOMPARE(bar->text(QAccessible::Description), QString()); // no run yet

    QVERIFY(create("ADAM", "12"));
    QCOMPARE(bar->text(QAccessible::Description), told);

    // A change of language tells it in the new one.
    form->findChild<QAction*>(menuItem == "English1" ? "Fran1" : "English1")->trigger();
    QVERIFY(bar->text(QAccessible::Description) != told);
    QVERIFY(bar->text(QAccessible::Description).endsWith(": 12"));
    form->findChild<QAction*>(menuItem)->trigger();
    QCOMPARE(bar->text(QAccessible::Description), told);

    QSignalSpy finished(form, &TForm1::runFinished);
    control<QLineEdit>("Edit2")->setText("30000");
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(form->isRunning());
    QCOMPARE(bar->text(QAccessible::Description), QString());
    QVERIFY(finished.wait(60000));
    QCOMPARE(bar->text(QAccessible::Description), QString(told).replace("12", "30000"));
}

// The change of the description is told to a screen reader at each run's end. Qt sends
// accessibility events only while assistive technology listens: this test runs on the
// accessibility bus (on_bus.sh) and is skipped elsewhere.
void tst_AccessibleNames::runEndIsHeard()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("needs the accessibility bus");
    QTRY_VERIFY(QAccessible::isActive());
    QStringList heard;
    g_barDescriptions = &heard;
    g_bar = control<QProgressBar>("ProgressBar1");
    QAccessible::installUpdateHandler(ListenToBar);

    QVERIFY(create("ADAM", "12"));
    QVERIFY(create());
    QCOMPARE(heard, (QStringList { "Names created: 12", QString(), "Names created: 12" }));
}

void tst_AccessibleNames::nameListReadsTheNamesShown()
{
    control<QLineEdit>("Edit2")->setText("9");
    control<QRadioButton>("RadioButton2")->click();
    control<QLineEdit>("Edit1")->setText("DHJETA");
    QSignalSpy finished(form, &TForm1::runFinished);
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(finished.wait(60000));

    auto* names = control<NameListView>("Memo1");
    QAccessibleTextInterface* text = Accessible(names)->textInterface();
    QVERIFY(text);
    QString shown;
    for (std::int64_t i = 0; i < names->names()->lineCount(); ++i)
        shown += QString::fromLatin1(names->names()->line(i)) + u'\n'; // Ë is the same in Latin-1
    QCOMPARE(names->names()->lineCount(), 9);
    QCOMPARE(text->text(0, text->characterCount()), shown);

    // The third name, found line by line as a screen reader walks them.
    int start = 0;
    int end = 0;
    QString line;
    for (int i = 0; i < 3; ++i)
        line = text->textAtOffset(end, QAccessible::ParagraphBoundary, &start, &end);
    QCOMPARE(line, QString::fromLatin1(names->names()->line(2)) + u'\n');
}

KORVANEL_TEST_MAIN(tst_AccessibleNames)
#include "tst_AccessibleNames.moc"
