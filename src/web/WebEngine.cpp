// SPDX-License-Identifier: GPL-3.0-or-later
// What the web page asks of the engine, as plain C functions of the WebAssembly module. The page's
// main thread reads the texts, arranges model names and checks a job before it runs; its worker
// makes the names, piece by piece, so that it can be stopped between two pieces. Both load the
// same module and describe a job the same way (korvanel_job).
#include "engine/JobLimits.h"
#include "engine/NameEngine.h"
#include "engine/NameGenerator.h"
#include "engine/NameStyle.h"
#include "files/NameListFile.h"
#include "files/NamesEncoder.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace korvanel;

namespace {

// What the page shows only, after the window's texts in src/texts/InterfaceTexts.def.
enum TPageText {
#define KORVANEL_WINDOW_TEXT(text, illyrian, english, french)
#define KORVANEL_PAGE_TEXT(text, illyrian, english, french) text,
#define KORVANEL_STYLE_CAPTION(style, illyrian, english, french)
#include "texts/InterfaceTexts.def"
#undef KORVANEL_WINDOW_TEXT
#undef KORVANEL_PAGE_TEXT
#undef KORVANEL_STYLE_CAPTION
};

// The most memory the names of one run may take in the page: their text and the place of each
// line, which the page keeps, and the names already made under No Name Twice, which the module
// keeps. The module's memory ends at 2 GB, and a tab holding more than this is at risk of being
// closed by the browser.
constexpr std::uint64_t kPageBytes = 1536ull << 20;
constexpr std::uint64_t kLineIndexBytes = 4; // a 32-bit start a line in the page

void AppendJson(std::string& json, std::string_view utf8)
{
    json += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[(c >> 4) & 0xf];
            json += kHex[c & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
}

// Everything the page shows that is not made by a run: the texts in the three languages, the
// forms' fixed captions, the built-in styles, the slot lists, and the numbers it checks against.
std::string PageData()
{
    std::string json = "{\"texts\":{";
    bool first = true;
    auto text
        = [&](std::string_view name, std::string_view illyrian, std::string_view english, std::string_view french) {
              json += first ? "" : ",";
              first = false;
              AppendJson(json, name);
              json += ":[";
              AppendJson(json, illyrian);
              json += ',';
              AppendJson(json, english);
              json += ',';
              AppendJson(json, french);
              json += ']';
          };
    // A built-in style's caption is the text itLike and the style's name, capitalised: itLikeAlbanian.
    auto styleKey = [](korvanel::TBuiltInStyle style) {
        std::string key = "itLike" + std::string(korvanel::BuiltInStyleName(style));
        key[6] = static_cast<char>(key[6] - 'a' + 'A');
        return key;
    };
#define KORVANEL_WINDOW_TEXT(name, illyrian, english, french) text(#name, illyrian, english, french);
#define KORVANEL_PAGE_TEXT(name, illyrian, english, french) text(#name, illyrian, english, french);
#define KORVANEL_STYLE_CAPTION(style, illyrian, english, french)                                                       \
    text(styleKey(korvanel::style), illyrian, english, french);
#include "texts/InterfaceTexts.def"
#undef KORVANEL_WINDOW_TEXT
#undef KORVANEL_PAGE_TEXT
#undef KORVANEL_STYLE_CAPTION
    json += "},\"forms\":{";
    first = true;
    auto caption = [&](std::string_view name, std::string_view value) {
        json += first ? "" : ",";
        first = false;
        AppendJson(json, name);
        json += ':';
        AppendJson(json, value);
    };
#define KORVANEL_FORM_CAPTION(name, value) caption(#name, value);
#include "FormCaptions.inc"
#undef KORVANEL_FORM_CAPTION
    json += "},\"styles\":[";
    first = true;
#define KORVANEL_BUILT_IN_STYLE(style, name, language, voice)                                                          \
    json += first ? "{\"name\":" : ",{\"name\":";                                                                      \
    first = false;                                                                                                     \
    AppendJson(json, #name);                                                                                           \
    json += ",\"language\":";                                                                                          \
    AppendJson(json, #language);                                                                                       \
    json += ",\"voice\":";                                                                                             \
    AppendJson(json, voice);                                                                                           \
    json += '}';
#include "engine/styles/BuiltInStyles.def"
#undef KORVANEL_BUILT_IN_STYLE
    json += "],\"slotLists\":[";
    for (const TAlphabet alphabet : { abStandard, abIllyrian }) {
        json += alphabet == abStandard ? "[" : ",[";
        AppendJson(json, Cp1252ToUtf8(SlotListText(alphabet, lcVowel)));
        json += ',';
        AppendJson(json, Cp1252ToUtf8(SlotListText(alphabet, lcConsonant)));
        json += ']';
    }
    json += "],\"slotCount\":" + std::to_string(kSlotCount);
    json += ",\"defaultCount\":" + std::to_string(kDefaultCount);
    json += ",\"maxListBytes\":" + std::to_string(kMaxNameListBytes);
    json += ",\"pageBytes\":" + std::to_string(kPageBytes);
    json += ",\"version\":";
    AppendJson(json, KORVANEL_VERSION);
    json += ",\"site\":";
    AppendJson(json, KORVANEL_SITE);
    json += ",\"domain\":";
    AppendJson(json, KORVANEL_DOMAIN);
    json += ",\"contact\":";
    AppendJson(json, KORVANEL_CONTACT);
    json += ",\"compiler\":";
    AppendJson(json,
        "Emscripten " + std::to_string(__EMSCRIPTEN_major__) + '.' + std::to_string(__EMSCRIPTEN_minor__) + '.'
            + std::to_string(__EMSCRIPTEN_tiny__));
    json += '}';
    return json;
}

// The style code of korvanel_job for the list read last; -1 is letters at random, and from 0 on
// the built-in styles.
constexpr int kOwnListStyle = -2;

struct TRun {
    std::unique_ptr<NameGenerator> generator;
    std::string cp1252;
    std::string utf8; // the last piece's names as the window saves them: UTF-8, CR LF
    std::vector<std::uint32_t> lines; // where each of its lines starts
};

TGenerationJob g_job;
std::shared_ptr<const TNameStyle> g_ownList;
std::size_t g_listLine = 0;
TJobProblem g_problem;
std::uint64_t g_needed = 0;
TSlotValues g_slots {};
std::optional<TRun> g_run;
std::string g_text;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* korvanel_page_data()
{
    g_text = PageData();
    return g_text.c_str();
}

// The slots as the page's lists show them, in the order of TSlotValues: korvanel_arrange fills
// them, korvanel_job reads them and puts them back as the window does once it normalised them.
EMSCRIPTEN_KEEPALIVE int* korvanel_slots()
{
    return g_slots.data();
}

// Arranges a model name (UTF-8) into the slots, as the command line's --model does: the slots it
// does not reach have no selection.
EMSCRIPTEN_KEEPALIVE void korvanel_arrange(const char* model, int alphabet)
{
    const std::optional<std::string> cp1252 = Utf8ToCp1252(model);
    const TArrangeResult arranged
        = cp1252 ? ArrangeFromModel(*cp1252, static_cast<TAlphabet>(alphabet)) : TArrangeResult {};
    g_slots.fill(-1);
    for (int k = 0; k < arranged.reached; ++k)
        g_slots[k] = arranged.classes[k];
}

// Reads a list of names (UTF-8) as the style of one's own: a TNameListError, with the line of
// the first that is not UTF-8 text in korvanel_list_line.
EMSCRIPTEN_KEEPALIVE int korvanel_read_list(const char* utf8, int size)
{
    TNameList list = ReadNameList(std::string_view(utf8, static_cast<std::size_t>(size)));
    g_listLine = list.line;
    if (list.error == TNameListError::None)
        g_ownList = std::make_shared<const TNameStyle>(std::move(list.words));
    return static_cast<int>(list.error);
}

EMSCRIPTEN_KEEPALIVE int korvanel_list_line()
{
    return static_cast<int>(g_listLine);
}

// Hands in a built-in style's file (styles/NAME.gz of the page, unpacked), fetched when the style
// was first chosen. Returns 1, or 0 when the bytes are not that style's file.
EMSCRIPTEN_KEEPALIVE int korvanel_hand_in_style(int style, const char* bytes, int size)
{
    if (style < 0 || style >= kBuiltInStyleCount)
        return 0;
    return HandInBuiltInLists(static_cast<TBuiltInStyle>(style), std::string(bytes, static_cast<std::size_t>(size)))
        ? 1
        : 0;
}

// Describes the job: the slots, the count, a built-in style's index, -1 for letters at random
// or kOwnListStyle, the sex and No Name Twice. Returns the pattern's length; a job of fewer than 2
// letters makes no names. -1 when the built-in style's file has not been handed in, rather than
// making letters at random in its place.
EMSCRIPTEN_KEEPALIVE int korvanel_job(int alphabet, double count, int style, int sex, int unique)
{
    const TSlotPattern pattern = NormalizeSlots(g_slots);
    g_slots = pattern.values;
    g_job = JobFor(static_cast<TAlphabet>(alphabet), pattern, static_cast<std::int64_t>(count));
    if (style >= 0 && style < kBuiltInStyleCount) {
        g_job.style = BuiltInStyle(static_cast<TBuiltInStyle>(style), static_cast<TNameSex>(sex));
        if (!g_job.style)
            return -1;
    }
    if (style == kOwnListStyle)
        g_job.style = g_ownList;
    g_job.rules.unique = unique != 0;
    return g_job.length;
}

// Checks the job: 0 when it can run; 1 when it asks for more names than No Name Twice allows
// (korvanel_most); 2 when its names would not fit in the page (korvanel_needed, of kPageBytes).
EMSCRIPTEN_KEEPALIVE int korvanel_check()
{
    g_problem = CheckJob(g_job);
    if (g_problem.kind == TJobProblem::jpTooManyNames)
        return 1;
    const auto count = static_cast<std::uint64_t>(g_job.count);
    TGenerationJob one = g_job;
    one.count = 1;
    std::uint64_t perName = MaxTextBytes(one) + kLineIndexBytes;
    if (g_job.alphabet == abIllyrian) // Ë is one byte of Windows-1252 and two of UTF-8
        for (int k = 0; k < g_job.length; ++k)
            perName += g_job.classes[k] == lcVowel;
    const std::uint64_t unique = UniqueRunBytes(g_job);
    g_needed = count > (UINT64_MAX - unique) / perName ? UINT64_MAX : count * perName + unique;
    return g_needed > kPageBytes ? 2 : 0;
}

EMSCRIPTEN_KEEPALIVE double korvanel_most()
{
    return static_cast<double>(g_problem.most);
}

EMSCRIPTEN_KEEPALIVE double korvanel_needed()
{
    return static_cast<double>(g_needed);
}

// Learns the model of the job's style ahead of a run, so that Create does not wait for it.
EMSCRIPTEN_KEEPALIVE void korvanel_prepare()
{
    if (g_job.style)
        g_job.style->Model(g_job.alphabet);
}

// Starts a run of the job; seed is a whole number as the command line's --seed takes it, or empty
// to go on from where the draws are. Returns 0, or 2 when memory ran out.
EMSCRIPTEN_KEEPALIVE int korvanel_run_start(const char* seed)
{
    try {
        g_run.reset();
        const std::string_view digits(seed);
        if (std::uint64_t value = 0;
            !digits.empty() && std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc())
            SeedRandom(value);
        g_run.emplace();
        g_run->generator = std::make_unique<NameGenerator>(g_job);
        return 0;
    } catch (const std::bad_alloc&) {
        g_run.reset();
        return 2;
    }
}

// Makes up to count more names: 0 when they were made, 1 when new names ran out (Exhausted), 2
// when memory ran out. The names are in korvanel_piece_text, with korvanel_piece_lines starts.
EMSCRIPTEN_KEEPALIVE int korvanel_run_piece(double count)
{
    if (!g_run)
        return 2;
    TRun& run = *g_run;
    try {
        run.cp1252.clear();
        const TRunEnd end = run.generator->Generate(static_cast<std::int64_t>(count), run.cp1252);
        run.utf8.clear();
        files::NamesEncoder encoder(true, [&](std::string_view utf8) { run.utf8 += utf8; });
        encoder.Append(run.cp1252);
        encoder.Flush();
        run.lines.clear();
        std::size_t start = 0;
        for (std::size_t at = run.utf8.find('\n'); at != std::string::npos; at = run.utf8.find('\n', at + 1)) {
            run.lines.push_back(static_cast<std::uint32_t>(start));
            start = at + 1;
        }
        return end == TRunEnd::Exhausted ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}

EMSCRIPTEN_KEEPALIVE const char* korvanel_piece_text()
{
    return g_run ? g_run->utf8.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int korvanel_piece_size()
{
    return g_run ? static_cast<int>(g_run->utf8.size()) : 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* korvanel_piece_lines()
{
    return g_run ? g_run->lines.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int korvanel_piece_line_count()
{
    return g_run ? static_cast<int>(g_run->lines.size()) : 0;
}

EMSCRIPTEN_KEEPALIVE void korvanel_run_end()
{
    g_run.reset();
}

} // extern "C"
