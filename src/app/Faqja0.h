// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the slots, the model, the alphabet, Create and the name list.
#pragma once

#include "app/InterfaceTexts.h"
#include "app/SpokenNames.h"
#include "app/StyleLearner.h"
#include "engine/NameEngine.h"
#include "engine/NameStyle.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class TForm2;

namespace Ui {
class TForm1;
}

namespace korvanel {
class GenerationWorker;
}

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TForm2* aboutWindow() const { return Form2; }
    bool isRunning() const { return emnathread != nullptr; }
    // The job of the run going on, or of the last one started.
    const korvanel::TGenerationJob& lastJob() const { return lastJob_; }
    const QString& fileExistsMessage() const { return FileExistsMessage; }
    QAction* builtInStyleItem(korvanel::TBuiltInStyle style) const { return styleItems_[style]; }

    void FormShow();
    void Button1Click();
    void Button2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBoxChange(); // every slot list: ComboBox1Change ... ComboBox13Change
    void SetLanguage(TInterfaceLanguage language);
    void Shqip1Click() { SetLanguage(ilIllyrian); }
    void English1Click() { SetLanguage(ilEnglish); }
    void Fran1Click() { SetLanguage(ilFrench); }
    void MajmenEmnat1Click();
    void PerKorvanel1Click();
    void Tevrant1Click();
    // The Style menu, named like the others after its Albanian captions: the styles are a group
    // of which one is checked; "no name twice" (AsnjiEmen1) is read when a run starts. The items
    // of the built-in styles are made from BuiltInStyles.def, each named after its Albanian
    // caption (SiEmnatShqip1, SiEmnatAnglisht1, SiEmnatFrengjisht1, ...), between separators and
    // sorted by their captions in the window's language; they share one handler,
    // ChooseBuiltInStyle.
    void ShkronjaRastesisht1Click();
    void SiEmnatESkedarit1Click();
    // Women's names, men's names or either, for the built-in styles: a group of which one is
    // checked, greyed out with the other styles.
    void EmnaGrashOseBurrash1Click() { ChooseSex(korvanel::nsEither); }
    void EmnaGrash1Click() { ChooseSex(korvanel::nsFemale); }
    void EmnaBurrash1Click() { ChooseSex(korvanel::nsMale); }
    // The name list's "Hear the Name": the names in the voice of the run that made them.
    void DegjoEmnin1Click(const QStringList& names);
    // Why the listed names cannot be heard now; empty when they can.
    QString HearReason() const;

signals:
    // A run ended and its names, if any, are in the list.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, made from the form Faqja0.ui; the handlers reach them through it.
    std::unique_ptr<Ui::TForm1> ui_;
    // Whether the field takes a typed character.
    bool Edit1KeyPress(char16_t key) const;
    bool Edit2KeyPress(char16_t key) const;
    void Edit1DblClick();
    void FillSlotLists(korvanel::TAlphabet alphabet);
    korvanel::TAlphabet CheckedAlphabet() const;
    void StartRun(const korvanel::TGenerationJob& job);
    void ShowProgress();
    void FinishRun();
    void StopRun();
    void ApplyFonts();
    void FitCaptions();
    void ChooseStyle(QAction* item, std::shared_ptr<const korvanel::TNameStyle> style);
    void SortStyleItems();
    void ChooseBuiltInStyle(korvanel::TBuiltInStyle style);
    void ChooseSex(korvanel::TNameSex sex);
    void ShowSexItems();
    void LearnAhead();
    QString Text(TInterfaceText which) const;
    QLocale ListVoice() const;
    void SetSpokenTexts();
    void SetNamesMadeText();

    std::array<QComboBox*, korvanel::kSlotCount> slotLists_ {};
    TForm2* Form2 = nullptr;
    korvanel::GenerationWorker* emnathread = nullptr;
    QTimer progressTimer_;
    bool shown_ = false;
    bool createHadFocus_ = false;

    int patternLength_ = 0; // L of the last Create, until its run ends
    std::int64_t namesMade_ = -1; // by the last run, once it ended; told to a screen reader
    korvanel::TPositionClasses positionClasses_ {};
    korvanel::TGenerationJob lastJob_ {};
    QString FileExistsMessage;
    QString LastSaveFolder;
    TInterfaceLanguage language_ = ilIllyrian;
    std::shared_ptr<const korvanel::TNameStyle> style_; // letters at random when empty
    QAction* styleItem_ = nullptr; // the checked style, to go back to when a file cannot be used
    std::optional<korvanel::TBuiltInStyle> builtInStyle_; // when the style is a built-in one
    std::array<QAction*, korvanel::kBuiltInStyleCount> styleItems_ {}; // by TBuiltInStyle
    QAction* styleItemsEnd_ = nullptr; // the separator after them
    korvanel::TNameSex sex_ = korvanel::nsEither;
    korvanel::StyleLearner learner_; // learns the chosen style ahead of Create
    // The built-in style, if any, and alphabet of the run going on or last started, and of the
    // names listed: the names keep the voice of the run that made them whatever is chosen since.
    std::optional<korvanel::TBuiltInStyle> runStyle_;
    std::optional<korvanel::TBuiltInStyle> listStyle_;
    korvanel::TAlphabet listAlphabet_ = korvanel::abStandard;
};
