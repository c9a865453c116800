// vimbo-editor-bench: how long one keystroke takes in the editor, from the key press
// until the visible lines carry their new colours (the state written back, the
// display refreshed), in a normal document (900 KB) and a large one (10 MB,
// large-document mode); also until they are drawn again, for reference. Runs offscreen.
//
//   vimbo-editor-bench [--quick]
//   vimbo-editor-bench --spaces [--quick]
//
// --quick types into small documents, so that the tests can run the program.
// --spaces opens, pastes and types into lines of thousands of leading spaces.
#include "BenchSupport.h"

#include "XMLEditor/EditorViewController.h"

#include <QApplication>
#include <QClipboard>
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

// A document with lines indented by `spaces` spaces before an element (`lines` of
// them), or a small one into which a block of that many spaces is pasted.
struct SpacesCase {
    int spaces = 0;
    int lines = 1;
    bool wrapped = true;
    bool pasted = false;
};

struct SpacesFigures {
    double shown = 0; // opened (or pasted into) until drawn
    double keystroke = 0; // the median keystroke before the element, until drawn
    bool textKept = true; // the view holds the document, the paste and the keystrokes
};

SpacesFigures typeIntoSpaces(const SpacesCase& c, int keystrokes) {
    QString spaces(c.spaces, u' '), text = QStringLiteral("<r>\n  <s>\n");
    if (!c.pasted)
        for (int line = 0; line < c.lines; ++line) text += spaces + QStringLiteral("<a/>\n");
    text += QStringLiteral("  </s>\n</r>\n");
    XMLEditor::EditorConfiguration configuration;
    if (!c.wrapped) configuration.wrapMode = XMLEditor::EditorConfiguration::WrapMode::none;
    auto start = std::chrono::steady_clock::now();
    auto sharedState = std::make_shared<XMLEditor::EditorState>(text, QStringLiteral("UTF-8"), configuration);
    SharedUI::AppTheme theme(SharedUI::SyntaxColorScheme::xcode());
    XMLEditor::EditorViewController controller(sharedState, &theme);
    controller.view()->resize(1000, 700);
    controller.view()->show();
    XMLEditor::XMLTextView& view = *controller.textView();
    qsizetype caret = text.indexOf(QStringLiteral("<a/>"));
    if (c.pasted) {
        waitUntilLaidOut();
        caret = text.indexOf(QStringLiteral("  </s>"));
        view.selectAndShow(XMLEditor::TextRange{caret, 0});
        waitUntilLaidOut();
        QApplication::clipboard()->setText(spaces + QStringLiteral("<a/>\n"));
        start = std::chrono::steady_clock::now();
        view.paste();
        caret += c.spaces;
    }
    waitUntilLaidOut();
    view.viewport()->repaint();
    SpacesFigures figures;
    figures.shown = bench::millisecondsSince(start);

    view.selectAndShow(XMLEditor::TextRange{caret, 0});
    waitUntilLaidOut();
    std::vector<double> times;
    for (int k = 0; k < keystrokes; ++k) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        start = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(&view, &press);
        QCoreApplication::sendEvent(&view, &release);
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        view.viewport()->repaint();
        times.push_back(bench::millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    figures.keystroke = times[times.size() / 2];
    qsizetype pastedLength = c.pasted ? c.spaces + 5 : 0;
    figures.textKept = view.textContent().size() == text.size() + pastedLength + keystrokes;
    return figures;
}

// Lines of thousands of leading spaces: the time should grow in proportion to the
// spaces at most, so each size is printed beside the time per thousand spaces.
int measureSpaces(bool quick) {
    const std::vector<int> sizes = quick ? std::vector<int>{2000} : std::vector<int>{5000, 20000, 80000};
    const int keystrokes = quick ? 3 : 7;
    double worst = 0;
    for (bool wrapped : {true, false})
        for (auto [lines, pasted] : {std::pair{1, false}, std::pair{30, false}, std::pair{1, true}})
            for (int spaces : sizes) {
                auto figures = typeIntoSpaces({spaces, lines, wrapped, pasted}, keystrokes);
                std::printf("%s, %d line%s of %d spaces%s: shown_ms %.1f keystroke_ms %.1f (%.2f per 1000 spaces)\n",
                            wrapped ? "wrapped" : "not wrapped", lines, lines == 1 ? "" : "s", spaces,
                            pasted ? " pasted" : "", figures.shown, figures.keystroke,
                            figures.keystroke * 1000 / (double(spaces) * lines));
                worst = std::max(worst, figures.keystroke);
                if (!figures.textKept) {
                    std::fprintf(stderr, "the view lost text\n");
                    return 1;
                }
            }
    std::printf("keystroke_ms %.3f\n", worst);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--spaces") == 0)
        return measureSpaces(argc > 2 && std::strcmp(argv[2], "--quick") == 0);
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
