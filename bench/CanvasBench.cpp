// vimbo-canvas-bench: one frame of the schema canvas for a diagram of 2,000 nodes:
// the tree laid out again, the layers brought up to date, connectors and enclosures
// rebuilt, and every box painted (zoomed out so that the whole diagram is in view).
// Prints the median frame time in milliseconds. Runs offscreen.
//
//   vimbo-canvas-bench [--quick]
//
// --quick draws a few frames, so that the tests can run the program.
#include "BenchSupport.h"

#include "XSDComposer/Canvas/SchemaCanvasView.h"
#include "XSDComposer/State/ComposerState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace XSDComposer;

namespace {

SchemaNodeRef makeNode(SchemaNodeKind kind, std::string name, std::optional<std::string> type = std::nullopt,
                       std::optional<std::string> occurrence = std::nullopt) {
    auto node = SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name), std::move(type),
                                          std::move(occurrence));
    node->setChildrenLoaded(true);
    return node;
}

// A root element whose sequence holds 39 elements of named types; each type brings
// a sequence of 44 leaves, some optional, and ends with two attributes, all in the
// type's enclosure: 1 + 1 + 39 × (1 + 1 + 44 + 2) = 1,874 boxes, about 2,000 with the
// root's own attributes.
SchemaNodeRef diagram() {
    auto root = makeNode(SchemaNodeKind::element, "catalog", "CatalogType");
    auto top = makeNode(SchemaNodeKind::sequence, "sequence");
    std::vector<SchemaNodeRef> sections;
    for (int s = 0; s < 39; ++s) {
        const std::string type = "Section" + std::to_string(s) + "Type";
        auto section = makeNode(SchemaNodeKind::element, "section" + std::to_string(s), type, "0..*");
        auto sequence = makeNode(SchemaNodeKind::sequence, "sequence");
        sequence->setScopeOrigin(ScopeOrigin::typeContent(type));
        std::vector<SchemaNodeRef> leaves;
        for (int l = 0; l < 44; ++l)
            leaves.push_back(makeNode(SchemaNodeKind::element, "field" + std::to_string(l), "xs:string",
                                      l % 3 == 0 ? std::optional<std::string>("0..1") : std::nullopt));
        sequence->setChildren(std::move(leaves));
        auto id = makeNode(SchemaNodeKind::attribute, "id", "xs:ID");
        auto lang = makeNode(SchemaNodeKind::attribute, "lang", "xs:language");
        id->setScopeOrigin(ScopeOrigin::typeContent(type));
        lang->setScopeOrigin(ScopeOrigin::typeContent(type));
        section->setChildren({sequence, id, lang});
        sections.push_back(section);
    }
    top->setChildren(std::move(sections));
    std::vector<SchemaNodeRef> rootChildren{top};
    for (int a = 0; a < 120; ++a) {
        auto attribute = makeNode(SchemaNodeKind::attribute, "attr" + std::to_string(a), "xs:string");
        attribute->setScopeOrigin(ScopeOrigin::typeContent("CatalogType"));
        rootChildren.push_back(attribute);
    }
    root->setChildren(std::move(rootChildren));
    return root;
}

std::size_t countVisible(const SchemaNodeRef& node) {
    std::size_t count = 1;
    for (const auto& child : node->visibleChildren()) count += countVisible(child);
    return count;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    QApplication app(argc, argv);
    ComposerState state;
    auto root = diagram();
    state.setActiveRootNode(root);
    SchemaCanvasView canvas;
    canvas.setComposerState(&state);
    canvas.resize(1600, 1000);
    canvas.cachedRoots = {root};
    canvas.refresh();
    // Zoomed out so that the whole diagram is drawn in every frame.
    const QRectF bounds = state.contentBounds();
    state.setScale(std::max(0.25, std::min(1600 / bounds.width(), 1000 / bounds.height())));
    state.setPanOffset(QPointF(0, 0));

    QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    const int frames = quick ? 5 : 60;
    std::vector<double> times;
    for (int i = 0; i < frames + 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        state.setNeedsLayout(true);
        canvas.refresh();
        canvas.render(&frame);
        if (i >= 2) times.push_back(bench::millisecondsSince(start)); // the first frames warm the caches
    }
    std::sort(times.begin(), times.end());
    std::printf("canvas: %zu visible nodes, %zu layers, %zu connectors, %zu enclosures, %.0f x %.0f points\n",
                countVisible(root), canvas.nodeLayers().size(), canvas.connectorPaths().size(),
                canvas.scopeEnclosures().size(), bounds.width(), bounds.height());
    std::printf("frames %d\nmedian_ms %.3f\n", frames, times[times.size() / 2]);
    return 0;
}
