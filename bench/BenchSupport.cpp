/*
 * Gives the benchmark programs their shared tools: a registry that subcommands fill through static
 * Registration objects and read back through commands(), a reader of /proc/self/status, timing and
 * formatting helpers, and the generated catalog document with the schema it matches.
 * measureInChild forks so that each workload starts from the same heap; it relies on statusBytes
 * for both its baseline and its peak, and it hands the result back through a pipe.
 * printAgainstLibxml2 prints two such Measurements side by side.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {
// A function-local static is built on first use, so a Registration in another source file can push
// into it during static initialisation, whose order across files is not specified.
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

} // namespace

// Reads a "Vm…:   123 kB" line of /proc/self/status, in bytes.
std::size_t statusBytes(const char* field) {
    // A field only matches when ':' follows its name directly, so "VmHWM" never matches a longer
    // name that starts with it. stoull skips the spaces and stops at " kB": "VmHWM:   2048 kB"
    // gives 2048 × 1024 = 2097152. If the file can't be read or no line matches, the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stoull(line.substr(length + 1)) * 1024;
    }
    return 0;
}

// Commands are kept in the order their static Registrations run.
Registration::Registration(Command command) { registry().push_back(command); }
const std::vector<Command>& commands() { return registry(); }

void printAgainstLibxml2(const char* ourName, const char* action, const Measurement& ours,
                         const Measurement& libxml2) {
    // The longer of the two names plus one for the colon, so both lines align: "XMLDOMParser" has
    // 12 characters, which gives a width of 13.
    const int width = static_cast<int>(std::max(std::strlen(ourName), std::strlen("libxml2"))) + 1;
    std::printf("%-*s %s %8.1f ms, peak memory %7.1f MB\n", width, (std::string(ourName) + ":").c_str(), action,
                ours.milliseconds, ours.peakMegabytes);
    std::printf("%-*s %s %8.1f ms, peak memory %7.1f MB\n", width, "libxml2:", action, libxml2.milliseconds,
                libxml2.peakMegabytes);
    // A ratio above 1 means ours took more memory or more time than libxml2.
    std::printf("memory ratio %.2f\n", ours.peakMegabytes / libxml2.peakMegabytes);
    std::printf("ratio %.2f\n", ours.milliseconds / libxml2.milliseconds);
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string formatMegabytes(std::size_t bytes) {
    char text[32];
    // For example, 20u << 20 bytes prints as "20.0 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

// Whole items are appended until the size reaches targetBytes, so the text overshoots by at most
// one item and the closing tag; the extra 4096 reserved bytes cover that. Every choice depends
// only on i, so each call returns the same text.
std::string catalogDocument(std::size_t targetBytes) {
    static const char* const categories[] = {"books", "music", "tools", "garden", "toys"};
    static const char* const words[] = {"caf\xC3\xA9", "r\xC3\xA9sum\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "gear",
                                        "lamp", "table", "stone", "river", "north", "amber"};
    std::string out;
    out.reserve(targetBytes + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<catalog version=\"1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    out += "  <!-- generated for benchmarks -->\n";
    // With i = 4, the item has no id (4 % 5 == 4), category "toys", available "true", price
    // "4.14", two tags and a description, and no comment.
    for (std::size_t i = 0; out.size() < targetBytes; ++i) {
        const char* word = words[i % 10];
        out += "  <item";
        // The schema types id as xs:ID. The "i" prefix keeps each value a name that doesn't start
        // with a digit, and the counter keeps it unique.
        if (i % 5 != 4) out += " id=\"i" + std::to_string(i) + "\"";
        out += " category=\"";
        out += categories[i % 5];
        out += "\" available=\"";
        out += (i % 3 ? "true" : "false");
        out += "\">\n    <name>Item ";
        out += std::to_string(i);
        out += " ";
        out += word;
        out += "</name>\n    <price currency=\"EUR\">";
        // The fraction is 10 + i % 90, which always has two digits (10 to 99), so the price stays
        // a plain xs:decimal.
        out += std::to_string(i % 997) + "." + std::to_string(10 + i % 90);
        out += "</price>\n    <tags>";
        for (std::size_t t = 0; t < 1 + i % 3; ++t) {
            out += "<tag>";
            out += words[(i + t) % 10];
            out += "</tag>";
        }
        out += "</tags>\n";
        if (i % 4 == 0) {
            out += "    <description>A ";
            out += word;
            // Entity references keep the text well-formed and give parsers references to expand.
            out += " &amp; a ";
            out += words[(i + 3) % 10];
            out += ", see &lt;note&gt;.</description>\n";
        }
        if (i % 50 == 0) out += "    <!-- checked -->\n";
        out += "  </item>\n";
    }
    out += "</catalog>\n";
    return out;
}

std::string catalogSchema() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">
  <xs:element name="catalog">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="item" type="ItemType" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence>
      <xs:attribute name="version" type="xs:string" use="required"/>
    </xs:complexType>
  </xs:element>
  <xs:complexType name="ItemType">
    <xs:sequence>
      <xs:element name="name" type="xs:string"/>
      <xs:element name="price" type="PriceType"/>
      <xs:element name="tags">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="tag" type="xs:string" maxOccurs="unbounded"/>
          </xs:sequence>
        </xs:complexType>
      </xs:element>
      <xs:element name="description" type="xs:string" minOccurs="0"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:ID"/>
    <xs:attribute name="category" type="CategoryType" use="required"/>
    <xs:attribute name="available" type="xs:boolean" default="true"/>
  </xs:complexType>
  <xs:complexType name="PriceType">
    <xs:simpleContent>
      <xs:extension base="xs:decimal">
        <xs:attribute name="currency" type="xs:string" use="required"/>
      </xs:extension>
    </xs:simpleContent>
  </xs:complexType>
  <xs:simpleType name="CategoryType">
    <xs:restriction base="xs:string">
      <xs:enumeration value="books"/>
      <xs:enumeration value="music"/>
      <xs:enumeration value="tools"/>
      <xs:enumeration value="garden"/>
      <xs:enumeration value="toys"/>
    </xs:restriction>
  </xs:simpleType>
</xs:schema>
)";
}

// The child returns the Measurement as raw bytes through the pipe. The parent blocks in read until
// they arrive or the child exits, and a short read leaves the fields at zero. If pipe fails, the
// result is all zeros.
Measurement measureInChild(const std::function<double()>& work, int runs) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Give back what the parent freed but kept, then reset the peak so that it measures this work, not what the parent did.
        ::malloc_trim(0);
        if (int fd = ::open("/proc/self/clear_refs", O_WRONLY); fd >= 0) {
            [[maybe_unused]] auto written = ::write(fd, "5", 1);
            ::close(fd);
        }
        // The baseline is taken after the trim and the peak reset, so peak minus baseline is what
        // the work added. For example, a 50 MB baseline and a 130 MB peak give 80 MB; a peak no
        // higher than the baseline gives 0.
        std::size_t baseline = statusBytes("VmRSS");
        Measurement result;
        // Starting at 1e300 means the first run's time always replaces it.
        result.milliseconds = 1e300;
        for (int run = 0; run < runs; ++run) {
            result.milliseconds = std::min(result.milliseconds, work());
        }
        std::size_t peak = statusBytes("VmHWM");
        result.peakMegabytes = static_cast<double>(peak > baseline ? peak - baseline : 0) / (1 << 20);
        // The child leaves through _exit, so it runs no atexit handlers and doesn't flush stdio
        // buffers copied from the parent, which would print the parent's pending output twice.
        [[maybe_unused]] auto written = ::write(channel[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(channel[1]);
    Measurement result;
    [[maybe_unused]] auto got = ::read(channel[0], &result, sizeof result);
    ::close(channel[0]);
    // waitpid reaps the child, so no exited process is left behind for each measurement.
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

} // namespace bench
