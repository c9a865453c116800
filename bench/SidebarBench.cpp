// vimbo-sidebar-bench: the composer's definitions sidebar over a schema of 50,000
// global definitions: listing them (a new node list watched and laid out in
// sections), one keystroke of the filter, and a frame of the visible rows. Prints the
// median of each in milliseconds; the keystroke last. Runs offscreen.
//
//   vimbo-sidebar-bench [--quick]
//
// --quick measures a few rounds, so that the tests can run the program.
#include "BenchSupport.h"

#include "XSDComposer/Sidebar/GlobalItemsSidebarView.h"
#include "XSDComposer/State/ComposerState.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace XSDComposer;

namespace {

constexpr int definitionCount = 50000;

std::vector<SchemaNodeRef> definitions() {
    static constexpr SchemaNodeKind::Kind kinds[] = {SchemaNodeKind::element, SchemaNodeKind::complexType,
                                                     SchemaNodeKind::simpleType, SchemaNodeKind::element,
                                                     SchemaNodeKind::attribute, SchemaNodeKind::group};
    std::vector<SchemaNodeRef> nodes;
    nodes.reserve(definitionCount);
    for (int at = 0; at < definitionCount; ++at)
        nodes.push_back(SchemaNodeViewModel::make(Platform::UUID::random(), kinds[at % 6],
                                                  "definitionNumber" + std::to_string(at),
                                                  at % 2 ? std::optional<std::string>("xs:string") : std::nullopt));
    return nodes;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    QApplication app(argc, argv);
    ComposerState state;
    GlobalItemsSidebarView sidebar(state);
    sidebar.resize(260, 900);
    sidebar.show();
    QImage frame(sidebar.size(), QImage::Format_ARGB32_Premultiplied);

    const int rounds = quick ? 3 : 15;
    std::vector<double> listing, keystroke, painting;
    const QString filters[] = {QStringLiteral("7"), QStringLiteral("77"), QStringLiteral("number1"), QString()};
    for (int round = 0; round < rounds; ++round) {
        auto nodes = definitions();
        auto start = std::chrono::steady_clock::now();
        state.setGlobalDefinitions(std::move(nodes));
        listing.push_back(bench::millisecondsSince(start));
        for (const QString& filter : filters) {
            start = std::chrono::steady_clock::now();
            sidebar.setSearchText(filter);
            keystroke.push_back(bench::millisecondsSince(start));
        }
        start = std::chrono::steady_clock::now();
        sidebar.render(&frame);
        painting.push_back(bench::millisecondsSince(start));
    }
    std::printf("sidebar: %d definitions, %d rounds\n", definitionCount, rounds);
    std::printf("listing_ms %.3f\npaint_ms %.3f\nkeystroke_ms %.3f\n", median(listing), median(painting),
                median(keystroke));
    return 0;
}
