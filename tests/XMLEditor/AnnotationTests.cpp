/*
 * Checks how diagnostics set on the editor state become line annotations in EditorViewController
 * and their DiagnosticAnnotationView widgets. Each test builds an EditorFixture, sets markers with
 * setDiagnostics, and calls settle so the controller has synced from the state before its
 * annotations or plugin views are read. Markers carry 1-based line numbers, which map to the
 * UTF-16 offset where that line starts, and the first edit clears them.
 */
#include "XMLEditor/DiagnosticAnnotationView.h"

#include "Support/EditorFixture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace XMLEditor;

namespace {

// Builds a marker for a 1-based line. The column defaults to none, and the first test shows that a
// column does not move the annotation.
DiagnosticMarker marker(qint64 line, DiagnosticMarker::Severity severity = DiagnosticMarker::Severity::error,
                        QString message = u"message"_qs, std::optional<qint64> column = std::nullopt) {
    return DiagnosticMarker{severity, std::move(message), line, column};
}

// Collects each annotation's UTF-16 offset in the order the controller holds them.
std::vector<qsizetype> locations(const EditorViewController& controller) {
    std::vector<qsizetype> result;
    for (const auto& annotation : controller.annotations()) result.push_back(annotation.location);
    return result;
}

} // namespace

TEST(DiagnosticAnnotations, EachMarkerSitsAtTheStartOfItsLine) {
    struct Case {
        QString text;
        QList<DiagnosticMarker> markers;
        std::vector<qsizetype> expected;
    };
    const Case cases[] = {
        {u"a\nb"_qs, {marker(2)}, {2}},
        {u"a\nb"_qs, {marker(0), marker(3), marker(1)}, {0}}, // lines that do not exist are skipped
        {u"a\n"_qs, {marker(2)}, {2}},                        // the empty last line exists
        {u"a\rb"_qs, {marker(2)}, {}},                         // only a line feed ends a line
        {u"\U0001F600\nb"_qs, {marker(2)}, {3}},               // counted in UTF-16 units
        {u"a\nb\nc\nd\ne"_qs, {marker(5, DiagnosticMarker::Severity::error, u"e"_qs, 7)}, {8}}, // the column is not used
    };
    for (const auto& c : cases) {
        EditorFixture f(c.text);
        f.state.setDiagnostics(c.markers);
        settle();
        EXPECT_EQ(locations(f.controller), c.expected) << c.text.toStdString();
    }
}

TEST(DiagnosticAnnotations, MarkersOnOneLineGiveOneAnnotationEachInOrderUntilTheFirstEdit) {
    EditorFixture f(u"<a>\n<b>\n<c/>\n</b>\n<d/>\n</a>\n"_qs);
    using Severity = DiagnosticMarker::Severity;
    f.state.setDiagnostics({marker(5, Severity::error, u"first"_qs), marker(5, Severity::warning, u"second"_qs),
                            marker(2, Severity::info, u"third"_qs)});
    settle();
    const auto& annotations = f.controller.annotations();
    ASSERT_EQ(annotations.size(), 3u);
    EXPECT_EQ(annotations[0].kind, LineAnnotation::Kind::error);
    EXPECT_EQ(annotations[0].message, u"first");
    EXPECT_EQ(annotations[1].kind, LineAnnotation::Kind::warning);
    EXPECT_EQ(annotations[0].location, annotations[1].location);
    EXPECT_EQ(annotations[2].kind, LineAnnotation::Kind::info);
    EXPECT_NE(annotations[0].identifier, annotations[1].identifier);

    // The views sit right of their line's text, the two of line 5 side by side.
    auto views = f.controller.annotationsPlugin()->views();
    ASSERT_EQ(views.size(), 3u);
    int lineEnd = f.view().pointAtByte(f.view().lineStartByte(4) + 4).x();
    EXPECT_GT(views[0]->geometry().left(), lineEnd);
    EXPECT_EQ(views[0]->geometry().top(), views[1]->geometry().top());
    EXPECT_LE(views[0]->geometry().right(), views[1]->geometry().left());
    // The second view ends at the viewport's last pixel column, so the pair sits against the right
    // edge.
    EXPECT_EQ(views[1]->geometry().right(), f.view().viewport()->width() - 1);
    EXPECT_EQ(views[0]->cursor().shape(), Qt::ArrowCursor);

    // The first edit clears the markers, and with them the annotations.
    f.placeCaret(0);
    // One key typed at the caret counts as an edit. Afterwards the state holds no diagnostics and
    // the plugin has no views.
    QTest::keyClick(&f.view(), Qt::Key_X);
    settle();
    EXPECT_TRUE(f.state.diagnostics().isEmpty());
    EXPECT_TRUE(f.controller.annotations().empty());
    EXPECT_TRUE(f.controller.annotationsPlugin()->views().empty());
}

// A state change unrelated to diagnostics still triggers exactly one didSyncFromState, and with
// nothing to annotate no annotation or view is created.
TEST(DiagnosticAnnotations, NoMarkersAndNoAnnotationsSchedulesNothing) {
    EditorFixture f(u"<a/>"_qs);
    QSignalSpy reactions(&f.controller, &EditorViewController::didSyncFromState);
    f.state.setScrollToLine(1);
    settle();
    ASSERT_EQ(reactions.count(), 1);
    EXPECT_TRUE(f.controller.annotations().empty());
    EXPECT_TRUE(f.controller.annotationsPlugin()->views().empty());
}

// Each kind paints its background in its own colour. Pixel (280, 9) of the 300x18 view lies right
// of the short message, and each channel may differ by 2 from rounding.
TEST(DiagnosticAnnotationView, EachKindHasItsColours) {
    struct Case {
        LineAnnotation::Kind kind;
        QColor fill;
    };
    const Case cases[] = {
        {LineAnnotation::Kind::error, QColor::fromRgbF(0.45f, 0.12f, 0.12f)},
        {LineAnnotation::Kind::warning, QColor::fromRgbF(0.45f, 0.40f, 0.12f)},
        {LineAnnotation::Kind::info, QColor::fromRgbF(0.12f, 0.20f, 0.45f)},
    };
    for (const auto& c : cases) {
        DiagnosticAnnotationView view(LineAnnotation{u"id"_qs, 0, u"short"_qs, c.kind}, QRect(0, 0, 300, 18));
        QImage picture = view.grab().toImage();
        // Inside the background, right of the message.
        QColor pixel = picture.pixelColor(280, 9);
        EXPECT_NEAR(pixel.red(), c.fill.red(), 2);
        EXPECT_NEAR(pixel.green(), c.fill.green(), 2);
        EXPECT_NEAR(pixel.blue(), c.fill.blue(), 2);
    }
}
