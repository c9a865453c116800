// vimbo-bench reparse: one-character edits inside leaf elements of a large document,
// brought up to date incrementally, against a whole parse of the same text.

#include "BenchSupport.h"

#include "Platform/TextOffsets.h"
#include "XMLApiKit/IncrementalParser.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <cstdio>
#include <random>

namespace {

using XMLApiKit::IncrementalParser;
using XMLApiKit::XMLDOMParser;
using XMLApiKit::XMLDocument;

// A one-character edit and the edit that undoes it, so that the text is the same
// again after each pair.
struct Edit {
    // Scalar (character) offsets into the text before the edit; the half-open range [start, end)
    // is replaced, so an insert has start == end. applied converts the offsets to bytes.
    std::int64_t start, end;
    std::string replacement;
};
// make builds the edit at a position, and undo builds its inverse from the character originally
// there. For example, delete at 40 removes [40, 41), and its undo inserts the saved character back
// at 40.
struct EditKind {
    const char* name;
    Edit (*make)(std::int64_t at, const std::string& character);
    Edit (*undo)(std::int64_t at, const std::string& character);
};

// Insert and replace always write "x"; undoing an insert removes [at, at+1), exactly the inserted
// character.
const EditKind kinds[] = {
    {"insert", [](std::int64_t at, const std::string&) { return Edit{at, at, "x"}; },
     [](std::int64_t at, const std::string&) { return Edit{at, at + 1, ""}; }},
    {"delete", [](std::int64_t at, const std::string&) { return Edit{at, at + 1, ""}; },
     [](std::int64_t at, const std::string& character) { return Edit{at, at, character}; }},
    {"replace", [](std::int64_t at, const std::string&) { return Edit{at, at + 1, "x"}; },
     [](std::int64_t at, const std::string& character) { return Edit{at, at + 1, character}; }},
};

// Scalar offsets of characters in the text of leaf elements (names, tags, prices),
// spread over the whole document, with the character found there.
std::vector<std::pair<std::int64_t, std::string>> leafPositions(const std::string& text, std::size_t count) {
    Platform::TextOffsets offsets(text);
    std::vector<std::pair<std::int64_t, std::string>> positions;
    std::mt19937 random(7);
    // The fixed seed 7 gives the same positions on every run, so results can be compared across
    // runs.
    std::uniform_int_distribution<std::size_t> anywhere(0, text.size() - 1);
    while (positions.size() < count) {
        // Searches forward from a random byte for the next leaf tag. A start past the last match
        // gives npos and another draw. Positions can repeat, since two starts between the same
        // tags find the same one.
        std::size_t tag = text.find("<name>Item ", anywhere(random));
        if (tag == std::string::npos) continue;
        // "<name>" is 6 bytes, so tag + 6 is the 'I', and adding 0 to 3 picks one of the four
        // ASCII bytes of "Item". For a tag at 1000 the byte falls in 1000..1003, so a one-byte
        // substring is a whole character.
        std::size_t byte = tag + 6 + random() % 4; // inside "Item"
        positions.emplace_back(static_cast<std::int64_t>(offsets.convert(byte, Platform::TextUnit::byte,
                                                                         Platform::TextUnit::scalar)),
                               text.substr(byte, 1));
    }
    return positions;
}

std::string applied(const std::string& text, const Edit& edit) {
    using Platform::TextOffsets;
    using Platform::TextUnit;
    // Both ends are converted against the text before the edit, since that is the text the edit's
    // offsets refer to.
    std::size_t from = TextOffsets::convert(text, static_cast<std::size_t>(edit.start), TextUnit::scalar, TextUnit::byte);
    std::size_t to = TextOffsets::convert(text, static_cast<std::size_t>(edit.end), TextUnit::scalar, TextUnit::byte);
    return text.substr(0, from) + edit.replacement + text.substr(to);
}

int run(const std::vector<std::string>&) {
    constexpr std::size_t editsPerKind = 100;
    const std::string document = bench::catalogDocument(bench::standardDocumentBytes);
    const auto positions = leafPositions(document, editsPerKind);
    std::printf("document: %s, %zu one-character edits of each kind in leaf elements, each undone\n",
                bench::formatMegabytes(document.size()).c_str(), positions.size());

    auto whole = bench::measureInChild([&] {
        auto start = std::chrono::steady_clock::now();
        auto parsed = XMLDOMParser::parse(document);
        return bench::millisecondsSince(start);
    });
    std::printf("whole parse:           %8.3f ms\n", whole.milliseconds);

    // Sums the mean times of the kinds. The ratio divides by the number of kinds and by the whole
    // parse, so means of 0.2, 0.3 and 0.4 ms against 50 ms give 0.006.
    double total = 0;
    for (const auto& kind : kinds) {
        // Mean time of one re-parse, over the edits and their undoing; the text edits
        // themselves are not timed.
        auto incremental = bench::measureInChild(
            [&] {
                std::string text = document;
                XMLDocument parsed = XMLDOMParser::parse(text);
                double milliseconds = 0;
                for (const auto& [at, character] : positions) {
                    // Each edit is followed at once by its undo, so the text equals the document
                    // after every pair, and positions computed on the original stay valid.
                    for (const Edit& edit : {kind.make(at, character), kind.undo(at, character)}) {
                        auto start = std::chrono::steady_clock::now();
                        // reparse gets the text before the edit together with the edit itself. The
                        // text is updated only after the clock stops, so rebuilding the string is
                        // not timed; applying it first would hand reparse the wrong text.
                        parsed = IncrementalParser::reparse(parsed, text, edit.start, edit.end, edit.replacement);
                        milliseconds += bench::millisecondsSince(start);
                        text = applied(text, edit);
                    }
                }
                // Checks the incrementally kept tree against a fresh parse of the final text; a
                // mismatch is only reported, and the time is still returned.
                if (!(parsed == XMLDOMParser::parse(text))) std::fprintf(stderr, "re-parsed tree differs\n");
                // Each position yields two reparses, so 100 positions give a mean over 200.
                return milliseconds / static_cast<double>(2 * positions.size());
            },
            1);
        std::printf("incremental, %-8s  %8.3f ms\n", kind.name, incremental.milliseconds);
        total += incremental.milliseconds;
    }
    std::printf("ratio %.4f\n", total / std::size(kinds) / whole.milliseconds);
    return 0;
}

bench::Registration registration({"reparse", "incremental re-parse of one-character edits against a whole parse", run});

} // namespace
