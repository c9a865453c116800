#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One subcommand of vimbo-bench. Each prints its figures and ends with one line that
// holds its headline figure.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& arguments);
};

// Subcommands register themselves from their own source file.
struct Registration {
    explicit Registration(Command command);
};
const std::vector<Command>& commands();

// A generated catalog document of about `targetBytes`, the same for every run and
// every area: items with attributes, text, nested lists, comments, references and
// non-ASCII text. Elements are in no namespace. It is valid against catalogSchema().
std::string catalogDocument(std::size_t targetBytes);
std::string catalogSchema();
inline constexpr std::size_t standardDocumentBytes = 20u << 20;

struct Measurement {
    double milliseconds = 0;    // best of the runs
    double peakMegabytes = 0;   // memory the work added at its peak, in one fresh process
};

// Runs `work` in a child process (so that each side starts from the same heap) and
// reports the best of the times `work` returns over `runs` runs (each run times the
// part it measures) and the peak resident memory the runs added.
Measurement measureInChild(const std::function<double()>& work, int runs = 3);

// Prints both measurements, the memory ratio and, last, "ratio <ours/libxml2>" of the
// times: `ourName` is our component ("XMLDOMParser"), `action` what was timed ("parse").
void printAgainstLibxml2(const char* ourName, const char* action, const Measurement& ours,
                         const Measurement& libxml2);

// A "Vm…" line of /proc/self/status ("VmRSS", "VmHWM"), in bytes.
std::size_t statusBytes(const char* field);

double millisecondsSince(std::chrono::steady_clock::time_point start);
std::string formatMegabytes(std::size_t bytes);

} // namespace bench
