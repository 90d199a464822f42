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

// One of the models a letter model mixes: how many letters its contexts hold at most (1 to 8),
// how many places of a name its contexts learn apart by (a context before a later place learns
// with those before the last of them), and how much its chances count.
struct TLetterModelPart {
    int contextLetters = 5;
    int positionBuckets = 6;
    double weight = 1;
};

// How sharply a learned style's draws favour typical names: each chance is taken to this power.
// At 1.25 rather than 1 (the model's own chances), blind readers took far more names for names.
// A long name is the product of more chances, so the model's long tail spreads widest there, and
// it takes a stronger power: long names read as names more often (in blind readings, 8 to 11
// letters plausible 38% against 22% at 1.5, and 81% against 70% at 2 rather than 1.375) while the
// judge's figures, mostly of shorter names, barely move. Names of twelve letters or more, which
// few lists hold and no reading has looked at, keep 1.375: drawn at 2, most of their draws would
// be capped names turned down, four times as slow. A pattern whose sharper draws crowd onto too
// few names for the cap to spread them is drawn at the usual power (kMostShareSharp). Powers of
// whole sixteenths are worked out the quickest.
struct TDrawSharpness {
    static constexpr std::size_t kLongName = 8;
    static constexpr std::size_t kLongestName = 12;
    static constexpr int kBands = 3;
    double usual = 1.25;
    double longNames = 2; // from kLongName letters to kLongestName - 1
    double longest = 1.375; // from kLongestName letters on
    // Which of the three powers a name of that many letters is drawn at, and each band's power.
    static int Band(std::size_t nameLength) { return nameLength >= kLongestName ? 2 : nameLength >= kLongName ? 1 : 0; }
    double OfBand(int band) const { return band == 2 ? longest : band == 1 ? longNames : usual; }
    double For(std::size_t nameLength) const { return OfBand(Band(nameLength)); }
};

// A name of an example list and how much it counts: common names more than rare ones.
struct TExampleName {
    std::string word; // folded, Windows-1252, as ReadNameList gives it
    double weight = 1;
};

// The model mixes a few models of letter contexts seen in the examples: the letters before, or the
// start and the first letters. In each, a letter's chance depends on the longest seen context that
// ends the name so far, and on the place of the letter, so the model's states are the tuples of
// those contexts that a name can reach: all a draw needs to know. A mixture of such models is one
// of them, so a pattern conditions it exactly all the same.
class TLetterModel {
public:
    // Up to four letters before, at the first, the second or a later place, counting three times as
    // much as up to three letters before at the first five places or a later one. The contexts that
    // learn apart at every place of a name learn from too few names each: learning the longer
    // contexts together, and mixing in shorter ones that keep more places apart, gives the names of
    // a list it has not seen more of its chance (1.947 nats a letter on a public benchmark of given
    // names' test tenth, where one model of five letters at six places gave 1.963).
    static constexpr TLetterModelPart kParts[] = { { 4, 3, 3 }, { 3, 6, 1 } };
    static constexpr int kStartState = 0;

    // How strongly a model set against other names leans away from them. Women's names learned
    // alone come out less plainly women's than real ones of the same shape (and men's names less
    // plainly men's), the smoothing blurring what sets them apart, and more so once a pattern's
    // likeliest names are damped; this much, with the lean on endings below, brings them level
    // with real names at a small cost to how real they sound.
    static constexpr double kContrastPower = 0.5;
    // How strongly its draws shun the endings of the names set against it. The letter by letter
    // lean cannot see a name's ending as a whole: where a pattern forces a last letter that its
    // names seldom have, it is added to whatever they do end in, so that men's names of CVCVCV
    // came out as French women's names end (COLANE, from COLAN), not as men's (MAXIME). A draw
    // that ends in two letters the names end in less often than the others do is weighed by the
    // ratio of its share to the mean of both lists' shares, to this power; an ending the names
    // have at least as often counts as it is, so that one common to both is not made rarer.
    static constexpr double kEndLeanPower = 2.0;

    // Learns from the names; `examples` are the names it must never give (spelled as ReadNameList
    // gives them). With `contrast`, each chance is also weighed by its ratio to the mean of it and
    // the chance the contrast names would give, to the power kContrastPower, and its draws weigh
    // the end of a name by kEndLeanPower. `parts` must not be empty, and the powers of `sharpness`
    // must be at least 1 (std::invalid_argument).
    TLetterModel(TAlphabet alphabet, const std::vector<TExampleName>& names, const std::vector<std::string>& examples,
        const std::vector<TExampleName>* contrast = nullptr, std::span<const TLetterModelPart> parts = kParts,
        TDrawSharpness sharpness = {});

    // The number of letters; as a symbol it stands for the end of a name (and, in a context, its
    // start).
    int letterCount() const { return letters_; }
    std::size_t stateCount() const { return chances_.size() / static_cast<std::size_t>(letters_ + 1); }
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
    // What a draw weighs each symbol of a state by, in a name of that many letters: its chance to
    // the power sharpness().For(nameLength) (and the end, in a model set against other names, as
    // kEndLeanPower says). The names of a pattern are drawn by the product of these, so that
    // typical names come up more often than the model's own chances say: readers take a pattern's
    // typical names for names, while the model's long tail, smoothed from a few thousand examples,
    // reads as letters thrown together.
    const float* drawRow(int state, std::size_t nameLength = 0) const
    {
        const std::vector<float>& drawn = drawn_[static_cast<std::size_t>(TDrawSharpness::Band(nameLength))];
        return &drawn[static_cast<std::size_t>(state) * static_cast<std::size_t>(letters_ + 1)];
    }
    static constexpr double kSharpness = TDrawSharpness {}.usual;
    static constexpr double kLongSharpness = TDrawSharpness {}.longNames;
    static constexpr std::size_t kLongName = TDrawSharpness::kLongName;
    const TDrawSharpness& sharpness() const { return sharpness_; }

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
    std::vector<float> drawn_[TDrawSharpness::kBands]; // the same, sharpened for each band of lengths
    TDrawSharpness sharpness_;
    std::vector<std::int32_t> next_; // stateCount() rows of letterCount()
    std::vector<std::string> examples_;
    TLetterRuns runs_;
};

} // namespace korvanel
