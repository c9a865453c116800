// vimbo-editor-bench: how long one keystroke takes in the editor, from the key press
// until the visible lines carry their new colours (the state written back, the
// display refreshed), in a normal document (900 KB) and a large one (10 MB,
// large-document mode); also until they are drawn again, for reference. Runs offscreen.
//
//   vimbo-editor-bench [--quick]
//
// --quick types into small documents, so that the tests can run the program.
#include "BenchSupport.h"

#include "XMLEditor/EditorViewController.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Figures {
    double median = 0;
    double worst = 0;
};

// Until the edit's lines carry their new styles, and until they are drawn as well.
struct Keystrokes {
    Figures restyled;
    Figures drawn;
    bool stateFollowed = true;
};

// Scintilla wraps a newly loaded document line by line while idle; typing is
// measured once that is done, as it is for a user a few seconds after opening.
void waitUntilLaidOut() {
    int quiet = 0;
    for (int pass = 0; pass < 200000 && quiet < 5; ++pass) {
        auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        quiet = bench::millisecondsSince(start) < 0.5 ? quiet + 1 : 0;
    }
}

Keystrokes typeIntoMiddle(std::size_t documentBytes, bool large, int keystrokes) {
    QString text = QString::fromStdString(bench::catalogDocument(documentBytes));
    XMLEditor::EditorConfiguration configuration;
    configuration.isLargeDocument = large;
    auto sharedState = std::make_shared<XMLEditor::EditorState>(text, QStringLiteral("UTF-8"), configuration);
    XMLEditor::EditorState& state = *sharedState;
    SharedUI::AppTheme theme(SharedUI::SyntaxColorScheme::xcode());
    XMLEditor::EditorViewController controller(sharedState, &theme);
    controller.view()->resize(1000, 700);
    controller.view()->show();
    waitUntilLaidOut();

    // The caret goes into the character data of the element at the middle.
    qsizetype middle = text.indexOf(QStringLiteral("<name>"), text.size() / 2) + 6;
    controller.textView()->selectAndShow(XMLEditor::TextRange{middle, 0});
    waitUntilLaidOut();

    std::vector<double> restyled, drawn;
    const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    for (int k = 0; k < keystrokes; ++k) {
        QString letter(QChar(letters[k % 26]));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + k % 26, Qt::NoModifier, letter);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + k % 26, Qt::NoModifier, letter);
        auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(controller.textView(), &press);
        QCoreApplication::sendEvent(controller.textView(), &release);
        // The coalesced actions (state write-back, display refresh) and the repaint of
        // the view run on the next turns of the event loop.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        restyled.push_back(bench::millisecondsSince(start));
        controller.textView()->viewport()->repaint();
        drawn.push_back(bench::millisecondsSince(start));
    }
    // A normal document's state keeps up with the typing; a large one's is synced on demand.
    if (large) controller.syncTextToState();
    bool followed = state.text().size() == text.size() + keystrokes;
    auto figures = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return Figures{times[times.size() / 2], times.back()};
    };
    return {figures(restyled), figures(drawn), followed};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int keystrokes = quick ? 10 : 100;

    Keystrokes normal = typeIntoMiddle(quick ? 20000 : 900 * 1024, false, keystrokes);
    Keystrokes large = typeIntoMiddle(quick ? 200000 : 10u << 20, true, keystrokes);
    const char* normalSize = quick ? "20 KB" : "900 KB";
    const char* largeSize = quick ? "200 KB" : "10 MB";
    std::printf("normal %s, drawn too: median_ms %.3f worst_ms %.3f\n", normalSize, normal.drawn.median, normal.drawn.worst);
    std::printf("large %s, drawn too: median_ms %.3f worst_ms %.3f\n", largeSize, large.drawn.median, large.drawn.worst);
    std::printf("normal %s: median_ms %.3f worst_ms %.3f\n", normalSize, normal.restyled.median, normal.restyled.worst);
    std::printf("large %s: median_ms %.3f worst_ms %.3f\n", largeSize, large.restyled.median, large.restyled.worst);
    if (!normal.stateFollowed || !large.stateFollowed) {
        std::fprintf(stderr, "the editor state lost keystrokes\n");
        return 1;
    }
    std::printf("median_ms %.3f\n", std::max(normal.restyled.median, large.restyled.median));
    return 0;
}
