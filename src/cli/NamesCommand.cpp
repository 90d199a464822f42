// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamesCommand.h"

#include "Cp1252.h"
#include "NameEngine.h"
#include "NamesEncoder.h"
#include "NamesFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef KORVANEL_VERSION
#error "the build defines KORVANEL_VERSION"
#endif

namespace korvanel::cli {

namespace {

constexpr std::string_view kProgram = "korvanel-names";
constexpr std::int64_t kDefaultCount = 9;
constexpr std::string_view kDefaultModel = "ADAM";

// Names per engine call: the engine holds a call's whole text, so this bounds the memory.
constexpr std::int64_t kBatchNames = 1'000'000;
// Under --unique a call may make more names than are still wanted, so that the last few new
// names of a nearly exhausted pattern do not cost one call each.
constexpr std::int64_t kLeastUniqueBatch = 4096;
// Draws in a row that bring no new name before --unique gives up. Scaled by the number of letter
// rows so that a pattern asked for all its names is not cut short (the last one takes about that
// many draws on average, and 64 times as many fails with odds of e^-64).
constexpr std::uint64_t kRepeatGuardBase = std::uint64_t { 1 } << 24;
constexpr std::uint64_t kRepeatGuardPerRow = 64;

constexpr std::string_view kHelp = R"(Usage: korvanel-names [OPTION]...
Print invented personal names, one a line, in UTF-8.

A name follows a pattern of 2 to 13 letters, each a vowel or a consonant drawn
at random from the alphabet. The pattern comes from a model name or is given
slot by slot.

Options:
  --model NAME      take the pattern from NAME, letter by letter, in either
                    case: A E I O U Y and Ë give vowels, the other letters but
                    W give consonants; any other character, W included, ends
                    the pattern, and only the first 13 letters count
                    (default: ADAM)
  --slots PATTERN   give the pattern as up to 13 of V (vowel), C (consonant)
                    and - (empty), in either case; it ends at the first -
  --alphabet NAME   standard: vowels A E I O U Y, consonants the 20 other
                    letters; illyrian: vowels add Ë, consonants add DH GJ LL
                    RR SH TH ZH and drop W, and each of these pairs in a model
                    counts as one consonant (default: standard)
  --count N         print N names, at least 1 (default: 9)
  --seed S          start the draws from S, a whole number from 0 to
                    18446744073709551615: the same seed, options and version
                    print the same names
  --unique          print no name twice
  --output FILE     write to FILE, which must not exist yet, instead of the
                    standard output
  --crlf            end lines with CR LF instead of LF
  --help            print this help and exit
  --version         print the version and exit

Values go after a space or an equals sign: --count 5 or --count=5.

Exit status:
  0  the names were printed
  1  they could not be written (FILE exists, disk full, out of memory)
  2  bad usage: an unknown option, a bad value, or more --unique names than
     the pattern can make

Examples:
  korvanel-names --model Teuta --alphabet illyrian --count 5
  korvanel-names --slots CVCCV --count 1000 --unique --seed 7 --output names.txt
)";

// Ends the run: the message goes to standard error after the program's name.
struct Failure {
    int status;
    std::string message;
};

[[noreturn]] void UsageError(std::string message)
{
    throw Failure { kExitUsage, std::move(message) };
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string Letters(int count)
{
    return std::to_string(count) + (count == 1 ? " letter" : " letters");
}

// ---- options ------------------------------------------------------------------------------------

enum class OptionId { Model, Slots, Alphabet, Count, Seed, Unique, Output, Crlf, Help, Version };

struct OptionInfo {
    std::string_view name;
    OptionId id;
    std::string_view allowed; // what a value may be; empty for options that take none
};

constexpr std::string_view kCountAllowed = "give a whole number from 1 to 9223372036854775807";
constexpr std::string_view kSeedAllowed = "give a whole number from 0 to 18446744073709551615";
constexpr std::string_view kSlotsAllowed = "give 2 to 13 of V (vowel), C (consonant) and - (empty), such as CVCCV";

constexpr OptionInfo kOptionInfo[] = {
    { "--model", OptionId::Model, "give a name that begins with at least 2 letters, such as ADAM" },
    { "--slots", OptionId::Slots, kSlotsAllowed },
    { "--alphabet", OptionId::Alphabet, "use standard or illyrian" },
    { "--count", OptionId::Count, kCountAllowed },
    { "--seed", OptionId::Seed, kSeedAllowed },
    { "--unique", OptionId::Unique, {} },
    { "--output", OptionId::Output, "give the name of a file that does not exist yet" },
    { "--crlf", OptionId::Crlf, {} },
    { "--help", OptionId::Help, {} },
    { "--version", OptionId::Version, {} },
};

constexpr std::string_view kOptionList
    = "the options are --model, --slots, --alphabet, --count, --seed, --unique, --output, --crlf, --help and "
      "--version";

struct Options {
    std::optional<std::string> model;
    std::optional<std::string> slots;
    TAlphabet alphabet = abStandard;
    std::int64_t count = kDefaultCount;
    std::optional<std::uint64_t> seed;
    bool unique = false;
    std::optional<std::string> output;
    bool crlf = false;
    bool help = false;
    bool version = false;
};

// A whole decimal number: digits, or a minus sign and digits.
struct WholeNumber {
    bool negative = false;
    bool tooLarge = false;
    std::uint64_t value = 0;
};

std::optional<WholeNumber> ParseWhole(std::string_view text)
{
    WholeNumber number;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
    number.tooLarge = error == std::errc::result_out_of_range;
    return number;
}

std::int64_t ParseCount(std::string_view text)
{
    const auto number = ParseWhole(text);
    const std::string what = "--count " + Quoted(text);
    if (!number)
        UsageError(what + " is not a whole number; " + std::string(kCountAllowed));
    if (number->negative || (number->value == 0 && !number->tooLarge))
        UsageError(what + " is less than 1; " + std::string(kCountAllowed));
    if (number->tooLarge || number->value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        UsageError(what + " is too large; " + std::string(kCountAllowed));
    return static_cast<std::int64_t>(number->value);
}

std::uint64_t ParseSeed(std::string_view text)
{
    const auto number = ParseWhole(text);
    const std::string what = "--seed " + Quoted(text);
    if (!number)
        UsageError(what + " is not a whole number; " + std::string(kSeedAllowed));
    if (number->negative)
        UsageError(what + " is negative; " + std::string(kSeedAllowed));
    if (number->tooLarge)
        UsageError(what + " is too large; " + std::string(kSeedAllowed));
    return number->value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return LowerCp1252(static_cast<unsigned char>(x)) == LowerCp1252(static_cast<unsigned char>(y));
    });
}

TAlphabet ParseAlphabet(std::string_view text, std::string_view allowed)
{
    if (EqualsIgnoringCase(text, "standard"))
        return abStandard;
    if (EqualsIgnoringCase(text, "illyrian"))
        return abIllyrian;
    UsageError("--alphabet " + Quoted(text) + " is not known; " + std::string(allowed));
}

// Reads the arguments in order; --help and --version end the reading, as they end the run.
Options ParseOptions(std::span<const std::string_view> args)
{
    Options options;
    std::vector<OptionId> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--") || arg == "--")
            UsageError("unexpected argument " + Quoted(arg) + "; give only options, such as --count 5 (see --help)");
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto option = std::find_if(
            std::begin(kOptionInfo), std::end(kOptionInfo), [name](const OptionInfo& s) { return s.name == name; });
        if (option == std::end(kOptionInfo))
            UsageError("unknown option " + Quoted(name) + "; " + std::string(kOptionList));

        std::string_view value;
        if (option->allowed.empty()) {
            if (equals != std::string_view::npos)
                UsageError(std::string(name) + " takes no value; give it alone, as " + std::string(name));
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            UsageError(std::string(name) + " needs a value; " + std::string(option->allowed));
        }
        if (std::find(seen.begin(), seen.end(), option->id) != seen.end())
            UsageError(std::string(name) + " is given twice; give each option once");
        seen.push_back(option->id);

        switch (option->id) {
        case OptionId::Model:
            options.model = std::string(value);
            break;
        case OptionId::Slots:
            options.slots = std::string(value);
            break;
        case OptionId::Alphabet:
            options.alphabet = ParseAlphabet(value, option->allowed);
            break;
        case OptionId::Count:
            options.count = ParseCount(value);
            break;
        case OptionId::Seed:
            options.seed = ParseSeed(value);
            break;
        case OptionId::Unique:
            options.unique = true;
            break;
        case OptionId::Output:
            if (value.empty())
                UsageError("--output needs a file name; " + std::string(option->allowed));
            options.output = std::string(value);
            break;
        case OptionId::Crlf:
            options.crlf = true;
            break;
        case OptionId::Help:
            options.help = true;
            return options;
        case OptionId::Version:
            options.version = true;
            return options;
        }
    }
    if (options.model && options.slots)
        UsageError("--model and --slots are given together; give one of them");
    return options;
}

// ---- the pattern --------------------------------------------------------------------------------

TSlotPattern PatternFromSlots(std::string_view text)
{
    const std::string what = "--slots " + Quoted(text);
    if (text.size() > static_cast<std::size_t>(kSlotCount))
        UsageError(what + " has " + std::to_string(text.size()) + " slots; " + std::string(kSlotsAllowed));
    std::size_t bad = 0;
    const auto values = SlotsFromText(text, &bad);
    if (!values)
        UsageError(what + ": slot " + std::to_string(bad + 1) + " is not V, C or -; " + std::string(kSlotsAllowed));
    const TSlotPattern pattern = NormalizeSlots(*values);
    if (pattern.length < 2)
        UsageError(what + " gives a pattern of " + Letters(pattern.length)
            + "; a pattern needs at least 2 letters (V or C) before its first -");
    return pattern;
}

TSlotPattern PatternFromModel(std::string_view utf8, TAlphabet alphabet)
{
    const auto model = Utf8ToCp1252(utf8);
    if (!model)
        UsageError("--model is not valid UTF-8; give the name in UTF-8");
    const TArrangeResult arranged = ArrangeFromModel(*model, alphabet);
    TSlotValues values;
    values.fill(-1); // slots the scan does not reach are left without a selection
    for (int k = 0; k < arranged.reached; ++k)
        values[k] = arranged.classes[k];
    const TSlotPattern pattern = NormalizeSlots(values);
    if (pattern.length < 2)
        UsageError("--model " + Quoted(utf8) + " gives a pattern of " + Letters(pattern.length)
            + "; a model must begin with at least 2 letters, such as ADAM (W, digits, spaces and other "
              "characters end it)");
    return pattern;
}

// Letter rows the pattern can draw. Under Illyrian two rows can spell the same name (L+LL and
// LL+L both spell LLL), so there the distinct names can be fewer.
std::uint64_t LetterRows(const TGenerationJob& job)
{
    std::uint64_t rows = 1;
    for (int k = 0; k < job.length; ++k) {
        const std::uint64_t size = LetterTable(job.alphabet, job.classes[k]).size();
        if (size == 0)
            continue;
        if (rows > std::numeric_limits<std::uint64_t>::max() / size)
            return std::numeric_limits<std::uint64_t>::max();
        rows *= size;
    }
    return rows;
}

TGenerationJob MakeJob(const Options& options)
{
    const TSlotPattern pattern = options.slots
        ? PatternFromSlots(*options.slots)
        : PatternFromModel(options.model.value_or(std::string(kDefaultModel)), options.alphabet);
    const TGenerationJob job = JobFor(options.alphabet, pattern, options.count);
    if (options.unique) {
        const std::uint64_t rows = LetterRows(job);
        if (static_cast<std::uint64_t>(options.count) > rows)
            UsageError("--unique --count " + std::to_string(options.count) + " asks for more names than the pattern "
                + PatternText(pattern.classes, pattern.length) + " can make under the "
                + (options.alphabet == abIllyrian ? "illyrian" : "standard") + " alphabet; give at most "
                + std::to_string(rows));
    }
    return job;
}

// ---- output -------------------------------------------------------------------------------------

// Where the names go: the engine's text (Windows-1252, lines ended by CR LF) in, UTF-8 with the
// chosen line ends out.
class NamesWriter {
public:
    virtual ~NamesWriter() = default;
    virtual void Append(std::string_view text) = 0;
    // Makes sure every name has arrived.
    virtual void Finish() = 0;
};

void CheckStream(const std::ostream& out)
{
    if (!out)
        throw Failure { kExitFailure,
            "cannot write to the standard output; it must take all the names (is a disk full?)" };
}

void WriteStream(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CheckStream(out);
}

class StreamWriter final : public NamesWriter {
public:
    StreamWriter(std::ostream& out, bool crlf)
        : out_(out)
        , encoder_(crlf, [this](std::string_view bytes) { WriteStream(out_, bytes); })
    {
    }

    void Append(std::string_view text) override { encoder_.Append(text); }
    void Finish() override
    {
        encoder_.Flush();
        out_.flush();
        CheckStream(out_);
    }

private:
    std::ostream& out_;
    files::NamesEncoder encoder_;
};

// A file made for this run alone: an existing file is never touched, and the names appear under
// the file's name only once they are all written.
class FileWriter final : public NamesWriter {
public:
    FileWriter(std::string path, bool crlf)
        : path_(std::move(path))
    {
        Translated([&] { file_.emplace(path_, files::NamesFileFormat { .crlf = crlf }); });
    }

    void Append(std::string_view text) override
    {
        Translated([&] { file_->Append(text); });
    }
    void Finish() override
    {
        Translated([&] { file_->Commit(); });
    }

private:
    // The shared writer's failures in this command's words.
    template <class F> void Translated(F&& step) const
    {
        try {
            step();
        } catch (const files::NamesFileError& failure) {
            switch (failure.kind()) {
            case files::NamesFileError::Kind::Exists:
                throw Failure { kExitFailure,
                    Quoted(path_) + " already exists; give the name of a file that does not exist yet" };
            case files::NamesFileError::Kind::Create:
                throw Failure { kExitFailure,
                    "cannot create " + Quoted(path_) + ": " + std::strerror(failure.error())
                        + "; give a file in a folder you can write to" };
            case files::NamesFileError::Kind::Write:
                break;
            }
            throw Failure { kExitFailure,
                "cannot write " + Quoted(path_) + ": " + std::strerror(failure.error())
                    + "; the unfinished file is removed, make room or choose another place" };
        }
    }

    std::string path_;
    std::optional<files::NamesFileWriter> file_;
};

// ---- --unique -----------------------------------------------------------------------------------

// The names printed so far. Each is packed into 128 bits, one base-28 digit per letter byte with 0
// for none, 13 bytes to each half: names are at most 13 letters of at most 2 bytes, and the
// alphabets use 27 different bytes. Open addressing keeps a name to 16-32 bytes.
class NameSet {
    struct Key {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool empty() const { return low == 0; } // no name packs to 0: its first byte is a non-zero digit
        bool operator==(const Key&) const = default;
    };

public:
    // A name ready for the set; preparing names ahead of inserting them lets the memory reads of
    // several lookups overlap, which is most of the time a big set takes.
    struct Prepared {
        Key key;
        std::size_t hash = 0;
    };

    NameSet()
        : slots_(kInitialSlots)
    {
    }

    static Prepared Prepare(std::string_view name)
    {
        const Key key = Pack(name);
        return { key, Hash(key) };
    }

    void Prefetch([[maybe_unused]] const Prepared& name) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&slots_[name.hash & (slots_.size() - 1)]);
#endif
    }

    // True when the name was not in the set.
    bool Insert(const Prepared& name)
    {
        if ((size_ + 1) * 4 > slots_.size() * 3)
            Grow();
        if (!Place(slots_, name.key, name.hash))
            return false;
        ++size_;
        return true;
    }
    std::size_t size() const
    {
        return size_;
    }

private:
    static constexpr std::size_t kInitialSlots = 1024;
    static constexpr std::uint64_t kBase = 28;
    static constexpr std::size_t kBytesPerHalf = 13;

    static const std::array<std::uint8_t, 256>& Digits()
    {
        static const std::array<std::uint8_t, 256> digits = [] {
            std::array<std::uint8_t, 256> table {};
            std::uint8_t next = 1;
            for (TAlphabet alphabet : { abStandard, abIllyrian })
                for (TLetterClass c : { lcVowel, lcConsonant })
                    for (const std::string& letter : LetterTable(alphabet, c))
                        for (const char byte : letter) {
                            std::uint8_t& digit = table[static_cast<unsigned char>(byte)];
                            if (digit != 0)
                                continue;
                            if (next >= kBase)
                                throw std::logic_error("the letter tables use more bytes than a name key holds");
                            digit = next++;
                        }
            return table;
        }();
        return digits;
    }

    static Key Pack(std::string_view name)
    {
        if (name.size() > 2 * kBytesPerHalf)
            throw std::logic_error("a name is longer than a name key holds");
        const auto& digits = Digits();
        Key key;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint8_t digit = digits[static_cast<unsigned char>(name[i])];
            if (digit == 0)
                throw std::logic_error("a name holds a byte that is no letter");
            std::uint64_t& half = i < kBytesPerHalf ? key.low : key.high;
            half = half * kBase + digit;
        }
        return key;
    }

    static std::size_t Hash(const Key& key)
    {
        std::uint64_t h = key.low ^ (key.high * 0x9E3779B97F4A7C15ULL);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }

    // Linear probing; false when the key is there already.
    static bool Place(std::vector<Key>& slots, const Key& key, std::size_t hash)
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (slots[i].empty()) {
                slots[i] = key;
                return true;
            }
            if (slots[i] == key)
                return false;
        }
    }

    void Grow()
    {
        std::vector<Key> bigger(slots_.size() * 2);
        for (const Key& key : slots_)
            if (!key.empty())
                Place(bigger, key, Hash(key));
        slots_.swap(bigger);
    }

    std::vector<Key> slots_;
    std::size_t size_ = 0;
};

void WriteAll(TGenerationJob job, std::int64_t count, NamesWriter& writer)
{
    for (std::int64_t remaining = count; remaining > 0; remaining -= job.count) {
        job.count = std::min(remaining, kBatchNames);
        writer.Append(GenerateNames(job));
    }
}

void WriteUnique(TGenerationJob job, std::int64_t count, NamesWriter& writer)
{
    constexpr std::size_t kLookAhead = 16; // names prepared before their turn
    struct Drawn {
        std::string_view line;
        NameSet::Prepared name;
    };

    const std::uint64_t rows = LetterRows(job);
    const std::uint64_t guard
        = rows > (std::numeric_limits<std::uint64_t>::max() - kRepeatGuardBase) / kRepeatGuardPerRow
        ? std::numeric_limits<std::uint64_t>::max()
        : kRepeatGuardBase + rows * kRepeatGuardPerRow;
    NameSet seen;
    std::uint64_t repeats = 0;
    std::int64_t remaining = count;
    std::array<Drawn, kLookAhead> ahead;
    while (remaining > 0) {
        job.count = std::clamp(remaining, kLeastUniqueBatch, kBatchNames);
        const std::string text = GenerateNames(job);
        std::string_view rest = text;
        std::size_t queued = 0;
        std::size_t taken = 0;
        while (remaining > 0) {
            for (; queued - taken < kLookAhead && !rest.empty(); ++queued) {
                const std::size_t lineEnd = rest.find('\n') + 1; // every line ends with CR LF
                Drawn& drawn = ahead[queued % kLookAhead];
                drawn.line = rest.substr(0, lineEnd);
                drawn.name = NameSet::Prepare(drawn.line.substr(0, lineEnd - 2));
                seen.Prefetch(drawn.name);
                rest.remove_prefix(lineEnd);
            }
            if (taken == queued)
                break; // this call's names are used up
            const Drawn& drawn = ahead[taken++ % kLookAhead];
            if (seen.Insert(drawn.name)) {
                writer.Append(drawn.line);
                --remaining;
                repeats = 0;
            } else if (++repeats >= guard) {
                UsageError("--unique found only " + std::to_string(seen.size())
                    + " different names, and none in the last " + std::to_string(repeats)
                    + " drawn; under the illyrian alphabet some letter rows spell "
                      "the same name, so give at most "
                    + std::to_string(seen.size()) + " names for this pattern");
            }
        }
    }
}

} // namespace

int RunNames(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    try {
        const Options options = ParseOptions(args);
        if (options.help || options.version) {
            WriteStream(out, options.help ? std::string(kHelp) : std::string(kProgram) + " " + KORVANEL_VERSION + "\n");
            out.flush();
            CheckStream(out);
            return kExitOk;
        }
        const TGenerationJob job = MakeJob(options);
        std::unique_ptr<NamesWriter> writer;
        if (options.output)
            writer = std::make_unique<FileWriter>(*options.output, options.crlf);
        else
            writer = std::make_unique<StreamWriter>(out, options.crlf);
        if (options.seed)
            SeedRandom(*options.seed);

        if (options.unique)
            WriteUnique(job, options.count, *writer);
        else
            WriteAll(job, options.count, *writer);
        writer->Finish();
        return kExitOk;
    } catch (const Failure& failure) {
        err << kProgram << ": " << failure.message << '\n';
        return failure.status;
    } catch (const std::bad_alloc&) {
        err << kProgram << ": not enough memory; ask for fewer names (--unique keeps every name it prints in memory)\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        err << kProgram << ": " << e.what() << "; this is a fault of the program\n";
        return kExitFailure;
    }
}

} // namespace korvanel::cli
