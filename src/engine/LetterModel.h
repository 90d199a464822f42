// SPDX-License-Identifier: GPL-3.0-or-later
// A learned letter model of names: which letter follows the few before it, with the start and the
// end of a name counting as letters, smoothed by interpolated Kneser-Ney.
#pragma once

#include "engine/LetterRuns.h"
#include "engine/NameEngine.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvanel {

// A name of an example list and how much it counts: common names more than rare ones.
struct TExampleName {
    std::string word; // folded, Windows-1252, as ReadNameList gives it
    double weight = 1;
};

// The model's states are the letter contexts seen in the examples, each at most kContextLetters
// long: the letters before, or the start and the first letters. A letter's chance depends on the
// longest seen context that ends the name so far, so these states are all a draw needs to know.
class TLetterModel {
public:
    static constexpr int kContextLetters = 5;
    // A letter's chance also depends on where the letters it follows begin: a context that begins
    // in one of the first five places of a name learns apart from the same letters elsewhere, and
    // those that begin later together (the empty context by the place of the letter itself). Names
    // are short, and what follows the second and third letters differs from what follows the
    // sixth and seventh.
    static constexpr int kPositionBuckets = 6;
    static constexpr int kStartState = 0;

    // How strongly a model set against other names leans away from them. Women's names learned
    // alone come out less plainly women's than real ones of the same shape (and men's names less
    // plainly men's), the smoothing blurring what sets them apart, and more so once a pattern's
    // likeliest names are damped; this much brings them level with real names at a small cost
    // to how real they sound.
    static constexpr double kContrastPower = 0.6;

    // Learns from the names; `examples` are the names it must never give (spelled as ReadNameList
    // gives them). With `contrast`, each chance is also weighed by its ratio to the mean of it and
    // the chance the contrast names would give, to the power kContrastPower.
    TLetterModel(TAlphabet alphabet, const std::vector<TExampleName>& names, const std::vector<std::string>& examples,
        const std::vector<TExampleName>* contrast = nullptr);

    // The number of letters; as a symbol it stands for the end of a name (and, in a context, its
    // start).
    int letterCount() const { return letters_; }
    std::size_t stateCount() const { return next_.size() / static_cast<std::size_t>(letters_); }
    // The chances of every symbol in a state, the end last.
    const float* row(int state) const
    {
        return &chances_[static_cast<std::size_t>(state) * static_cast<std::size_t>(letters_ + 1)];
    }
    // The state after a letter.
    int next(int state, int letter) const
    {
        return next_[static_cast<std::size_t>(state) * static_cast<std::size_t>(letters_)
            + static_cast<std::size_t>(letter)];
    }
    // The states after each letter of a state, as next() gives them.
    const std::int32_t* nextRow(int state) const
    {
        return &next_[static_cast<std::size_t>(state) * static_cast<std::size_t>(letters_)];
    }
    // What a draw weighs each symbol of a state by: its chance to the power kSharpness. The names
    // of a pattern are drawn by the product of these, so that typical names come up more often
    // than the model's own chances say: readers take a pattern's typical names for names, while the
    // model's long tail, smoothed from a few thousand examples, reads as letters thrown together.
    const float* drawRow(int state) const
    {
        return &drawn_[static_cast<std::size_t>(state) * static_cast<std::size_t>(letters_ + 1)];
    }
    static constexpr double kSharpness = 1.25;

    // The chance of a symbol (a letter, or letterCount() for the end) after the first letters of a
    // name.
    double Probability(std::span<const std::uint8_t> before, int symbol) const;

    // The examples as this alphabet spells them; a learned style never gives one of them.
    const std::vector<std::string>& examples() const { return examples_; }
    // The runs of vowels and of consonants the learned names hold, and where.
    const TLetterRuns& runs() const { return runs_; }

private:
    int letters_;
    std::vector<float> chances_; // stateCount() rows of letterCount() + 1
    std::vector<float> drawn_; // the same, sharpened
    std::vector<std::int32_t> next_; // stateCount() rows of letterCount()
    std::vector<std::string> examples_;
    TLetterRuns runs_;
};

} // namespace korvanel
