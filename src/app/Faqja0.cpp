// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Faqja0.h"
#include "ui_Faqja0.h"

#include "app/CodePage.h"
#include "app/DescribedMenuItem.h"
#include "app/Errors.h"
#include "app/GenerationWorker.h"
#include "app/InterfaceTexts.h"
#include "app/Izoti.h"
#include "app/NameListView.h"
#include "app/NamesFile.h"
#include "app/Platform.h"
#include "engine/NameGenerator.h"
#include "engine/NameSet.h"
#include "engine/NameStyle.h"
#include "files/NameListFile.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

using namespace korvanel;

namespace {

constexpr int kModelLetters = 13;
constexpr int kCountDigits = 5;
constexpr int kProgressIntervalMs = 16; // about 60 bar updates a second, whatever the count
constexpr std::uint64_t kMemoryHeadroom = 64ull << 20;

constexpr char16_t kBackspace = 8;

// The character a key types, as opposed to a key that moves, deletes or leaves the field;
// Ctrl with a letter types its control code (Ctrl+V is 22) whatever text the platform gives.
std::optional<char16_t> TypedCharacter(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return std::nullopt;
    case Qt::Key_Backspace:
        return kBackspace;
    default:
        break;
    }
    const Qt::KeyboardModifiers chord = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (chord == Qt::ControlModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
        return static_cast<char16_t>(key.key() - Qt::Key_A + 1);
    if (key.text().isEmpty())
        return std::nullopt;
    return key.text().front().unicode();
}

bool IsLatinLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The count as a 32-bit whole number: optional leading blanks, an optional sign, decimal digits.
int ParseCount(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const qsizetype firstDigit = i;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            break;
    }
    const bool whole = i == text.size() && i > firstDigit;
    if (negative)
        value = -value;
    if (!whole || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw UserError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int>(value);
}

// A menu item made in code is named as the form's are, after its Albanian caption with a number:
// "Si emnat frëngjisht" gives SiEmnatFrengjisht1. Marks on letters (ë, ç) are left out with
// anything that is not a letter of A to Z.
QString ItemName(const QString& caption)
{
    QString name;
    bool wordStart = true;
    for (const QChar c : caption.normalized(QString::NormalizationForm_D)) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (c.unicode() < 128 && c.isLetter()) {
            name += wordStart ? c.toUpper() : c;
            wordStart = false;
        }
    }
    return name + u'1';
}

QString Megabytes(std::uint64_t bytes)
{
    return QLocale::c().formattedDataSize(
        static_cast<qint64>(std::min<std::uint64_t>(bytes, std::numeric_limits<qint64>::max())));
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
    , ui_(std::make_unique<Ui::TForm1>())
{
    ui_->setupUi(this);
    slotLists_ = { ui_->ComboBox1, ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6,
        ui_->ComboBox7, ui_->ComboBox8, ui_->ComboBox9, ui_->ComboBox10, ui_->ComboBox11, ui_->ComboBox12,
        ui_->ComboBox13 };
    ApplyFonts();
    // Fixed client area below the menu: the controls sit at fixed positions.
    setFixedSize(width(), height() + ui_->MainMenu1->sizeHint().height());
    ui_->Tevrant1->setText(QStringLiteral(KORVANEL_DOMAIN));

    ui_->Edit1->installEventFilter(this);
    ui_->Edit2->installEventFilter(this);
    // Qt is built without exception support: a handler's failure is shown here, before it could
    // unwind through Qt's frames and skip their clean-up. notify() stays the last resort.
    auto handle = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { ReportExceptions([this, handler] { (this->*handler)(); }); });
    };
    auto whenChecked = [this](QRadioButton* button, void (TForm1::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                ReportExceptions([this, handler] { (this->*handler)(); });
        });
    };
    handle(ui_->Button1, &QPushButton::clicked, &TForm1::Button1Click);
    handle(ui_->Button2, &QPushButton::clicked, &TForm1::Button2Click);
    whenChecked(ui_->RadioButton1, &TForm1::RadioButton1Click);
    whenChecked(ui_->RadioButton2, &TForm1::RadioButton2Click);
    for (QComboBox* list : slotLists_)
        handle(list, &QComboBox::activated, &TForm1::ComboBoxChange);
    handle(ui_->MajmenEmnat1, &QAction::triggered, &TForm1::MajmenEmnat1Click);
    handle(ui_->Shqip1, &QAction::triggered, &TForm1::Shqip1Click);
    handle(ui_->English1, &QAction::triggered, &TForm1::English1Click);
    handle(ui_->Fran1, &QAction::triggered, &TForm1::Fran1Click);
    handle(ui_->PerKorvanel1, &QAction::triggered, &TForm1::PerKorvanel1Click);
    handle(ui_->Tevrant1, &QAction::triggered, &TForm1::Tevrant1Click);
    auto* styles = new QActionGroup(this);
    for (QAction* item : { ui_->ShkronjaRastesisht1, ui_->SiEmnatESkedarit1 })
        styles->addAction(item);
    styleItem_ = ui_->ShkronjaRastesisht1;
    handle(ui_->ShkronjaRastesisht1, &QAction::triggered, &TForm1::ShkronjaRastesisht1Click);
    handle(ui_->SiEmnatESkedarit1, &QAction::triggered, &TForm1::SiEmnatESkedarit1Click);
    styleItemsEnd_ = ui_->Stili1->insertSeparator(ui_->SiEmnatESkedarit1);
    for (int s = 0; s < kBuiltInStyleCount; ++s) {
        const auto style = static_cast<TBuiltInStyle>(s);
        auto* item = new QAction(this);
        item->setObjectName(ItemName(StyleCaption(ilIllyrian, style)));
        item->setCheckable(true);
        styles->addAction(item);
        styleItems_[s] = item;
        connect(item, &QAction::triggered, this,
            [this, style] { ReportExceptions([this, style] { ChooseBuiltInStyle(style); }); });
    }
    auto* sexes = new QActionGroup(this);
    for (QAction* item : { ui_->EmnaGrashOseBurrash1, ui_->EmnaGrash1, ui_->EmnaBurrash1 }) {
        sexes->addAction(item);
        DescribeToScreenReaders(item);
    }
    handle(ui_->EmnaGrashOseBurrash1, &QAction::triggered, &TForm1::EmnaGrashOseBurrash1Click);
    handle(ui_->EmnaGrash1, &QAction::triggered, &TForm1::EmnaGrash1Click);
    handle(ui_->EmnaBurrash1, &QAction::triggered, &TForm1::EmnaBurrash1Click);
    ui_->Stili1->setToolTipsVisible(true);
    connect(ui_->Memo1, &NameListView::hearRequested, this,
        [this](const QStringList& names) { ReportExceptions([this, &names] { DegjoEmnin1Click(names); }); });
    ui_->Memo1->setHearCheck([this] { return HearReason(); });
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &TForm1::ShowProgress);

    Form2 = new TForm2(this);
    FileExistsMessage = InterfaceText(ilIllyrian, itFileExists);
    ShowSexItems();
    SetSpokenTexts();
}

TForm1::~TForm1()
{
    StopRun();
}

void TForm1::ApplyFonts()
{
    // Tahoma and Courier New are seldom installed on Linux: these families stand in with the
    // same character widths where they can.
    const QStringList sans { QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
        QStringLiteral("DejaVu Sans") };
    const QStringList mono { QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
        QStringLiteral("DejaVu Sans Mono") };
    auto font = [](const QStringList& families, int pixels) {
        QFont f;
        f.setFamilies(families);
        f.setPixelSize(pixels);
        return f;
    };
    setFont(font(sans, 11));
    for (QWidget* w :
        std::initializer_list<QWidget*> { ui_->GroupBox1, ui_->GroupBox2, ui_->RadioButton1, ui_->RadioButton2 })
        w->setFont(font(sans, 13));
    ui_->StaticText14->setFont(font(sans, 15));
    for (QLabel* label : { ui_->StaticText1, ui_->StaticText2, ui_->StaticText3, ui_->StaticText4, ui_->StaticText5,
             ui_->StaticText6, ui_->StaticText7, ui_->StaticText8, ui_->StaticText9, ui_->StaticText10,
             ui_->StaticText11, ui_->StaticText12, ui_->StaticText13 })
        label->setFont(font(sans, 15));
    ui_->Memo1->setFont(font(mono, 16));
    FitCaptions();
    QPalette maroon = ui_->Button2->palette();
    maroon.setColor(QPalette::ButtonText, QColor(0x80, 0, 0));
    ui_->Button2->setPalette(maroon);
}

// The stand-in fonts run wider than the ones the layout was drawn with: a caption that would be
// cut at its fixed size is set a little narrower instead.
void TForm1::FitCaptions()
{
    for (QWidget* control : std::initializer_list<QWidget*> {
             ui_->RadioButton1, ui_->RadioButton2, ui_->StaticText14, ui_->StaticText15, ui_->Button1, ui_->Button2 }) {
        QFont font = control->font();
        font.setStretch(QFont::Unstretched);
        control->setFont(font);
        while (control->sizeHint().width() > control->width() && font.stretch() > QFont::ExtraCondensed) {
            font.setStretch(font.stretch() - 4);
            control->setFont(font);
        }
    }
}

// What a screen reader says of the controls without a caption of their own; the labels beside
// the fields and the slot lists (their buddies) name them too.
void TForm1::SetSpokenTexts()
{
    for (int k = 0; k < kSlotCount; ++k) {
        slotLists_[k]->setAccessibleName(Text(itSlot).arg(k + 1));
        slotLists_[k]->setAccessibleDescription(Text(itSlotDescription));
    }
    ui_->Edit1->setAccessibleDescription(Text(itModelDescription));
    ui_->Edit2->setAccessibleDescription(Text(itCountDescription));
    ui_->Memo1->setAccessibleName(ui_->GroupBox2->title());
    ui_->Memo1->setAccessibleDescription(Text(itNamesDescription));
    ui_->ProgressBar1->setAccessibleName(Text(itProgress));
    SetNamesMadeText();
    Form2->SetPictureNames(Text(itArtwork), Text(itBanner));
}

// A screen reader hears how many names a run made as the bar's description changes at its end;
// empty while a run goes on, so that the next end is a change too, even to the same count.
void TForm1::SetNamesMadeText()
{
    const QString told = namesMade_ < 0 ? QString() : Text(itNamesMade).arg(QString::number(namesMade_));
    if (told != ui_->ProgressBar1->accessibleDescription()) // a setting tells even when nothing changes
        ui_->ProgressBar1->setAccessibleDescription(told);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
        FormShow();
        // Once the window is up: the speech service may take a second or two to come.
        QTimer::singleShot(0, this, [] { Platform::instance().startSpeech(); });
    }
}

void TForm1::FormShow()
{
    RadioButton1Click();
    English1Click();
    ui_->Edit1->setFocus();
}

TAlphabet TForm1::CheckedAlphabet() const
{
    return ui_->RadioButton2->isChecked() ? abIllyrian : abStandard;
}

void TForm1::FillSlotLists(TAlphabet alphabet)
{
    const QStringList entries { QString(), FromCp1252(SlotListText(alphabet, lcVowel)),
        FromCp1252(SlotListText(alphabet, lcConsonant)) };
    for (QComboBox* list : slotLists_) {
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(-1);
    }
    if (!ui_->Edit1->text().isEmpty())
        Button1Click();
}

void TForm1::RadioButton1Click()
{
    FillSlotLists(abStandard);
    LearnAhead();
}

void TForm1::RadioButton2Click()
{
    FillSlotLists(abIllyrian);
    LearnAhead();
}

// A learned style's model for the checked alphabet, learned now rather than when Create is
// clicked.
void TForm1::LearnAhead()
{
    learner_.learn(style_, CheckedAlphabet());
}

void TForm1::Button1Click()
{
    if (ui_->Edit1->text().isEmpty())
        return;
    const TArrangeResult arranged = ArrangeFromModel(ToCp1252(ui_->Edit1->text()), CheckedAlphabet());
    for (int k = 0; k < arranged.reached; ++k)
        slotLists_[k]->setCurrentIndex(arranged.classes[k]);
}

void TForm1::ComboBoxChange()
{
    ui_->Edit1->clear();
}

void TForm1::Button2Click()
{
    if (isRunning())
        return; // Create is disabled while a run goes on
    int count = ParseCount(ui_->Edit2->text());
    if (count < kDefaultCount) {
        count = kDefaultCount;
        ui_->Edit2->setText(QString::number(count));
    }
    if (!ui_->Edit1->text().isEmpty())
        Button1Click();

    TSlotValues values {};
    for (int k = 0; k < kSlotCount; ++k)
        values[k] = slotLists_[k]->currentIndex();
    const TSlotPattern pattern = NormalizeSlots(values);
    for (int k = 0; k < kSlotCount; ++k)
        slotLists_[k]->setCurrentIndex(pattern.values[k]);
    patternLength_ = pattern.length;
    positionClasses_ = pattern.classes;
    if (patternLength_ <= 1)
        return;

    TGenerationJob job = JobFor(CheckedAlphabet(), pattern, count);
    job.style = style_;
    job.rules.unique = ui_->AsnjiEmen1->isChecked();
    // The window sets no begins or ends texts, so only the count can be refused.
    if (const TJobProblem problem = CheckJob(job); problem.kind == TJobProblem::jpTooManyNames) {
        Platform::instance().errorMessage(
            Text(itError), Text(itTooManyUnique).arg(QLocale::c().toString(problem.most), Text(itUnique)));
        return;
    }
    StartRun(job);
}

void TForm1::StartRun(const TGenerationJob& job)
{
    // Refuse a run whose text cannot fit: under overcommit a huge allocation succeeds and the
    // system kills the program later, which no handler can catch.
    std::uint64_t text = NamesText::BytesFor(MaxTextBytes(job), job.count);
    const std::uint64_t unique = UniqueRunBytes(job);
    text = std::min(text, UINT64_MAX - unique) + unique;
    const std::uint64_t needed = text > UINT64_MAX - kMemoryHeadroom ? UINT64_MAX : text + kMemoryHeadroom;
    const std::uint64_t available = Platform::instance().availableMemory();
    if (needed > available)
        throw UserError(QStringLiteral("Not enough memory for %1 names: they need about %2, and %3 is available")
                            .arg(job.count)
                            .arg(Megabytes(needed), Megabytes(available)));

    lastJob_ = job;
    runStyle_ = builtInStyle_;
    createHadFocus_ = ui_->Button2->hasFocus();
    ui_->Button2->setEnabled(false);
    ui_->Memo1->clear();
    namesMade_ = -1;
    SetNamesMadeText();
    ui_->ProgressBar1->setMaximum(static_cast<int>(job.count));
    ui_->ProgressBar1->setValue(0);
    emnathread = new GenerationWorker(job, this);
    connect(emnathread, &QThread::finished, this, &TForm1::FinishRun);
    emnathread->start(QThread::HighPriority);
    progressTimer_.start();
}

void TForm1::ShowProgress()
{
    if (emnathread)
        ui_->ProgressBar1->setValue(static_cast<int>(emnathread->progress()));
}

void TForm1::FinishRun()
{
    if (!emnathread)
        return;
    progressTimer_.stop();
    std::unique_ptr<GenerationWorker> worker(std::exchange(emnathread, nullptr));
    worker->wait();
    if (auto names = worker->names()) {
        ui_->Memo1->setNames(std::move(names));
        listStyle_ = runStyle_;
        listAlphabet_ = worker->job().alphabet;
    }
    ui_->ProgressBar1->setValue(0);
    namesMade_ = ui_->Memo1->isEmpty() ? 0 : ui_->Memo1->names()->lineCount();
    SetNamesMadeText();
    patternLength_ = 0;
    ui_->Button2->setEnabled(true);
    // Disabling Create passed its focus on; give it back so that Enter creates again.
    if (createHadFocus_ && isActiveWindow())
        ui_->Button2->setFocus();
    emit runFinished();
    if (!worker->error().isEmpty())
        ShowException(worker->error());
    else if (worker->exhausted())
        Platform::instance().errorMessage(Text(itError),
            Text(itTooFewNew)
                .arg(ui_->Memo1->isEmpty() ? 0 : ui_->Memo1->names()->lineCount())
                .arg(worker->job().count));
}

void TForm1::StopRun()
{
    if (!emnathread)
        return;
    progressTimer_.stop();
    emnathread->disconnect(this);
    emnathread->requestStop();
    emnathread->wait();
    delete std::exchange(emnathread, nullptr);
    ui_->Button2->setEnabled(true);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    StopRun();
    Form2->hide();
    QMainWindow::closeEvent(event);
}

void TForm1::SetLanguage(TInterfaceLanguage language)
{
    language_ = language;
    ui_->StaticText14->setText(Text(itModel));
    ui_->Button1->setText(Text(itArrange));
    ui_->GroupBox1->setTitle(Text(itOptions));
    ui_->GroupBox2->setTitle(Text(itNames));
    ui_->Button2->setText(Text(itCreate));
    ui_->StaticText15->setText(Text(itCount));
    FileExistsMessage = Text(itFileExists);
    ui_->Stili1->setTitle(Text(itStyle));
    const std::pair<QAction*, TInterfaceText> items[] = { { ui_->MajmenEmnat1, itSave }, { ui_->PerKorvanel1, itAbout },
        { ui_->ShkronjaRastesisht1, itRandom }, { ui_->SiEmnatESkedarit1, itLikeFile }, { ui_->AsnjiEmen1, itUnique },
        { ui_->EmnaGrashOseBurrash1, itEitherSex }, { ui_->EmnaGrash1, itFemale }, { ui_->EmnaBurrash1, itMale } };
    for (const auto& [item, text] : items)
        item->setText(Text(text));
    for (int s = 0; s < kBuiltInStyleCount; ++s)
        styleItems_[s]->setText(StyleCaption(language_, static_cast<TBuiltInStyle>(s)));
    SortStyleItems();
    ui_->Memo1->setMenuTexts(Text(itCopy), Text(itSelectAll), Text(itHear));
    ShowSexItems();
    SetSpokenTexts();
    FitCaptions();
}

void TForm1::PerKorvanel1Click()
{
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::Tevrant1Click()
{
    Platform::instance().openUrl(QUrl(QStringLiteral(KORVANEL_SITE)));
}

QString TForm1::Text(TInterfaceText which) const
{
    return InterfaceText(language_, which);
}

void TForm1::ChooseStyle(QAction* item, std::shared_ptr<const TNameStyle> style)
{
    styleItem_ = item;
    style_ = std::move(style);
    builtInStyle_.reset();
    ShowSexItems();
    LearnAhead();
}

// The built-in styles in the order of their captions as the window's language sorts them, so that
// a style is found where the eye, the arrow keys and a screen reader's list expect it whatever
// the language; their captions all begin alike, so the order is that of the languages' names.
void TForm1::SortStyleItems()
{
    std::array<int, kBuiltInStyleCount> order {};
    std::iota(order.begin(), order.end(), 0);
    const QCollator collator(WindowVoice(language_));
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return collator.compare(styleItems_[a]->text(), styleItems_[b]->text()) < 0; });
    for (const int s : order)
        ui_->Stili1->insertAction(styleItemsEnd_, styleItems_[s]); // moved when it is there already
}

void TForm1::ChooseBuiltInStyle(TBuiltInStyle style)
{
    ChooseStyle(styleItems_[style], BuiltInStyle(style, sex_));
    builtInStyle_ = style;
    ShowSexItems();
}

void TForm1::ChooseSex(TNameSex sex)
{
    sex_ = sex;
    if (builtInStyle_) {
        style_ = BuiltInStyle(*builtInStyle_, sex_);
        LearnAhead();
    }
}

// Only a built-in style knows women's from men's names; otherwise the items are greyed out and
// say why, on hover and to a screen reader.
void TForm1::ShowSexItems()
{
    const bool known = builtInStyle_.has_value();
    const QString why = known ? QString() : Text(style_ ? itSexFromFile : itSexAtRandom);
    for (QAction* item : { ui_->EmnaGrashOseBurrash1, ui_->EmnaGrash1, ui_->EmnaBurrash1 }) {
        item->setEnabled(known);
        item->setToolTip(why);
        item->setStatusTip(why);
    }
}

QLocale TForm1::ListVoice() const
{
    return VoiceFor(listAlphabet_, listStyle_, language_);
}

QString TForm1::HearReason() const
{
    Platform& platform = Platform::instance();
    if (platform.speechStatus() == Platform::SpeechStatus::Unavailable)
        return Text(itNoSpeech);
    const QLocale voice = ListVoice();
    if (platform.hasVoice(voice))
        return {};
    // The window's languages have a text of their own; another style's voice is named by its caption.
    for (const TInterfaceLanguage window : { ilIllyrian, ilEnglish, ilFrench })
        if (WindowVoice(window).language() == voice.language())
            return Text(static_cast<TInterfaceText>(itNoAlbanianVoice + static_cast<int>(window)));
    return Text(itNoStyleVoice).arg(listStyle_ ? StyleCaption(language_, *listStyle_) : voice.nativeLanguageName());
}

void TForm1::DegjoEmnin1Click(const QStringList& names)
{
    const QLocale voice = ListVoice();
    QStringList spoken;
    for (const QString& name : names)
        spoken << SpokenName(name);
    Platform::instance().speak(voice, spoken);
}

void TForm1::ShkronjaRastesisht1Click()
{
    ChooseStyle(ui_->ShkronjaRastesisht1, nullptr);
}

// A list that cannot be used changes nothing: the style checked before stays.
void TForm1::SiEmnatESkedarit1Click()
{
    Platform& platform = Platform::instance();
    styleItem_->setChecked(true);
    const QString path = platform.openFileName(
        this, Text(itChooseList), platform.documentsFolder(), QStringLiteral("*.txt | *.txt | * | *"));
    if (path.isEmpty())
        return;
    const TNameList list = ReadNameListFile(QFile::encodeName(path).toStdString());
    if (list.error == TNameListError::None) {
        ui_->SiEmnatESkedarit1->setChecked(true);
        ChooseStyle(ui_->SiEmnatESkedarit1, std::make_shared<const TNameStyle>(list.words));
        return;
    }
    // Every message names the file first; some say more after it.
    const QString shown = QDir::toNativeSeparators(path);
    QString message;
    switch (list.error) {
    case TNameListError::NotUtf8:
        message = Text(itNotUtf8).arg(shown).arg(list.line);
        break;
    case TNameListError::TooLarge:
        message = Text(itTooLarge).arg(shown);
        break;
    case TNameListError::NoUsableName:
        message = Text(itNoName).arg(shown);
        break;
    default:
        message = Text(itCannotRead).arg(shown, QString::fromLocal8Bit(list.reason));
        break;
    }
    platform.errorMessage(Text(itError), message);
}

void TForm1::MajmenEmnat1Click()
{
    Platform& platform = Platform::instance();
    for (;;) {
        if (ui_->Memo1->isEmpty())
            return;
        const QString documents = platform.documentsFolder();
        const QString name = platform.saveFileName(
            this, LastSaveFolder.isEmpty() ? documents : LastSaveFolder, QStringLiteral("*.txt | *.txt"));
        if (name.isEmpty())
            return;
        const QString folder = QFileInfo(name).absolutePath();
        const QString target = HasTxtEnding(name) ? name : name + QStringLiteral(".txt");
        if (!platform.fileExists(name) && !platform.fileExists(name + QStringLiteral(".txt"))
            && WriteNamesFile(target, ui_->Memo1->names()->bytes()) == WriteResult::Written) {
            LastSaveFolder = folder;
            return;
        }
        // The file exists, or appeared between the test and the write: nothing was touched.
        LastSaveFolder = folder;
        platform.errorMessage(QStringLiteral("Error"), FileExistsMessage);
    }
}

bool TForm1::Edit1KeyPress(char16_t key) const
{
    if (key == kBackspace)
        return true;
    return ui_->Edit1->text().size() < kModelLetters && IsLatinLetter(key);
}

bool TForm1::Edit2KeyPress(char16_t key) const
{
    // The field takes digits only; control keys such as backspace and Ctrl+V pass that first test.
    if (key >= u' ' && !(key >= u'0' && key <= u'9'))
        return false;
    if (ui_->Edit2->text().size() < kCountDigits)
        return true;
    return ui_->Edit2->selectedText().size() == ui_->Edit2->text().size() || key == kBackspace;
}

void TForm1::Edit1DblClick()
{
    ui_->Edit1->setSelection(0, static_cast<int>(ui_->Edit1->text().size()));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ui_->Edit1 || watched == ui_->Edit2)) {
        const auto typed = TypedCharacter(static_cast<const QKeyEvent&>(*event));
        if (typed && !(watched == ui_->Edit1 ? Edit1KeyPress(*typed) : Edit2KeyPress(*typed)))
            return true; // discarded
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == ui_->Edit1) {
        Edit1DblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Escape during a run ends it early; the names finished so far are listed as the run ends. It
// also stops a name being heard.
// Enter reaches the window when the focused control leaves it alone: a focused push button is
// clicked, otherwise the first enabled default button (Arrange, then Create).
void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // Escape also silences a name being heard; asking a service that never spoke is harmless.
        Platform::instance().stopSpeaking();
        if (isRunning()) {
            emnathread->requestFinish();
            event->accept();
            return;
        }
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
    } else if (focusWidget() != ui_->Memo1 && focusWidget() != ui_->Memo1->viewport()) {
        for (QPushButton* button : { ui_->Button1, ui_->Button2 })
            if (button->isEnabled()) {
                button->click();
                break;
            }
    }
    event->accept();
}
