/*
 * Drives the schema composer's canvas widgets offscreen with real Qt mouse, key and wheel events,
 * then checks the shared ComposerState, the undo stack and the schema source text. ShownComposer
 * loads a schema and shows a ComposerView over it with one global definition as the active root.
 * It replaces the canvas's invalid-name prompt with a scripted one, and its settle step flushes
 * posted events so coalesced redraws happen before assertions. Tests cover layout and pan
 * clamping, image and PDF export, drag reordering, zoom and pan, inline rename, reference pickers,
 * keyboard navigation, redraw coalescing, the minimap, pane widths and the node action overlay.
 */
#include "../State/StateTestSupport.h"

#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Canvas/MinimapView.h"
#include "XSDComposer/Canvas/NodeActionOverlay.h"
#include "XSDComposer/Canvas/SchemaCanvasView.h"
#include "XSDComposer/Canvas/SchemaCanvasViewController.h"
#include "XSDComposer/State/ComposerState.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace XSDComposer;
using vimbo_test::LoadedComposer;

namespace {

std::string readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty string, so the composer is handed empty text
    // rather than the test stopping here.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Stands in for the invalid-name dialog: it records each prompt as "title | message" and returns
// whatever answer the test has set. The default answer is revert.
class ScriptedPrompts final : public InlineEditPrompts {
public:
    std::vector<QString> messages;
    Choice answer = Choice::revert;
    Choice askInvalidName(QWidget*, const QString& title, const QString& message) override {
        messages.push_back(title + QStringLiteral(" | ") + message);
        return answer;
    }
};

// A composer view over a schema, shown offscreen, with the named global definition
// as the active root.
struct ShownComposer {
    // Declared before view because the view's constructor takes composer.state; members initialise
    // in declaration order.
    LoadedComposer composer;
    ComposerView view;
    // After construction the canvas owns this object through the unique_ptr. The struct keeps only
    // this raw pointer, so tests can script answers and read the recorded messages.
    ScriptedPrompts* prompts = new ScriptedPrompts;

    ShownComposer(const std::string& text, std::string_view rootKey, QSize size = {1100, 640})
        : composer(text), view(composer.state) {
        canvas()->setInlineEditPrompts(std::unique_ptr<InlineEditPrompts>(prompts));
        view.resize(size);
        view.show();
        // If rootKey matches no global definition, no root is revealed. The selection is cleared
        // either way, so every test starts with nothing selected.
        if (auto root = composer.global(rootKey)) composer.state.revealAndSelect(root);
        composer.state.setSelectedNode(nullptr);
        settle();
    }

    SchemaCanvasView* canvas() const { return view.canvasController()->canvasView(); }
    ComposerState& state() { return composer.state; }

    // Lets the controller's coalesced redraw run.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    SchemaNodeRef shown(std::string_view key) {
        // Searches only the tree under the active root, so a key outside the shown definition
        // gives no node.
        return ComposerState::findNode(key, {state().activeRootNode()});
    }
    // Takes the centre of the node's rectangle in view coordinates and truncates it to whole
    // pixels, as QTest mouse events need.
    QPoint centreOf(const SchemaNodeRef& node) const { return canvas()->viewRect(*node).center().toPoint(); }

    void save(const QString& name) { view.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/") + name); }
};

// An address type whose sequence holds three elements.
const std::string threeChildren = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
    <xs:complexType name="Address">
        <xs:sequence>
            <xs:element name="street" type="xs:string"/>
            <xs:element name="town" type="xs:string"/>
            <xs:element name="zip" type="xs:string"/>
        </xs:sequence>
    </xs:complexType>
</xs:schema>
)";

// Child names in their current order, used to compare sequences before and after a reorder.
std::vector<std::string> namesOf(const SchemaNodeRef& node) {
    std::vector<std::string> names;
    for (const auto& child : node->children()) names.push_back(child->name());
    return names;
}

} // namespace

TEST(SchemaCanvas, PurchaseOrderShowsLaidOutTreeWithMinimapAndOverlay) {
    ShownComposer shown(readFile(QStringLiteral(VIMBO_TEST_DATA "/po.xsd")), "complexType:PurchaseOrderType");
    auto* canvas = shown.canvas();
    // Layout runs after the view is shown, so the test polls until node layers exist before
    // reading geometry.
    QTRY_VERIFY(!canvas->nodeLayers().empty());
    EXPECT_FALSE(shown.state().needsLayout());
    EXPECT_FALSE(canvas->connectorPaths().empty());
    // The reset pan puts the content's left edge at 40; the clamp centres content
    // lower than the view.
    const QRectF bounds = shown.state().contentBounds();
    // A content point's view position is pan plus content position times scale. For example, with
    // a canvas 600 high and content 300 high, the expected top is (600 - 340) / 2 = 130.
    const QPointF topLeft = shown.state().panOffset() + bounds.topLeft() * shown.state().scale();
    EXPECT_EQ(topLeft.x(), 40);
    EXPECT_NEAR(topLeft.y(), (canvas->height() - (bounds.height() + 40)) / 2, 0.001);

    auto shipTo = shown.shown("element:shipTo");
    ASSERT_TRUE(shipTo);
    shown.view.findChild<QToolButton*>(QStringLiteral("composer.minimap.toggle"))->click();
    EXPECT_TRUE(shown.state().isMinimapVisible());
    // A right click on a node both selects it and opens the action overlay for it. The minimap was
    // toggled on just before through its toolbar button.
    QTest::mouseClick(canvas, Qt::RightButton, {}, shown.centreOf(shipTo));
    EXPECT_EQ(shown.state().actionOverlayNode(), shipTo);
    EXPECT_EQ(shown.state().selectedNode(), shipTo);
    shown.settle();
    auto* overlay = shown.view.canvasController()->actionOverlay();
    ASSERT_TRUE(overlay);
    QTRY_VERIFY(overlay->isVisible());
    EXPECT_TRUE(overlay->findChild<QWidget*>(QStringLiteral("composer.actionoverlay.remove")));
    // The properties pane is shown while a node is selected and hidden again once the selection
    // clears below.
    EXPECT_TRUE(shown.view.findChild<QWidget*>(QStringLiteral("composer.properties"))->isVisible());
    shown.save(QStringLiteral("composer-purchase-order.png"));

    // Any primary click closes the overlay.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, canvas->height() - 5));
    EXPECT_FALSE(shown.state().actionOverlayNode());
    EXPECT_FALSE(shown.state().selectedNode());
    shown.settle();
    EXPECT_FALSE(shown.view.findChild<QWidget*>(QStringLiteral("composer.properties"))->isVisible());
}

TEST(SchemaCanvas, DocBookSchemaRendersWithoutTrouble) {
    const QString path = QStringLiteral("/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd");
    // The test needs a large schema installed on the system and is skipped rather than failed when
    // that file is missing.
    if (!QFile::exists(path)) GTEST_SKIP() << "docbook5-xml is not installed";
    ShownComposer shown(readFile(path), "element:article", {1400, 800});
    QTRY_VERIFY(!shown.canvas()->nodeLayers().empty());
    shown.state().setMinimapVisible(true);
    shown.settle();
    const auto root = shown.state().activeRootNode();
    ASSERT_TRUE(root);
    // Zoomed out, the root a third down the view, where the overlay fits under it.
    shown.state().setScale(0.6);
    // Pan is chosen so that the root's centre, scaled by 0.6, lands at view point (40, 260): pan =
    // target - centre * scale.
    shown.state().setPanOffset(QPointF(40, 260) - root->frame().center() * 0.6);
    shown.settle();
    QTest::mouseClick(shown.canvas(), Qt::RightButton, {}, shown.centreOf(root));
    shown.settle();
    QTRY_VERIFY(shown.view.canvasController()->actionOverlay());
    shown.save(QStringLiteral("composer-docbook.png"));
    // The export handler returns an optional image, so both its presence and a non-null image are
    // checked.
    const auto image = shown.state().exportImageHandler()();
    ASSERT_TRUE(image && !image->isNull());
    image->save(QStringLiteral(VIMBO_TEST_OUTPUT "/composer-docbook-export.png"));
}

TEST(SchemaCanvas, ExportDrawsAtScaleOneWithMarginWhateverTheZoom) {
    ShownComposer shown(readFile(QStringLiteral(VIMBO_TEST_DATA "/po.xsd")), "complexType:USAddress");
    QTRY_VERIFY(!shown.canvas()->nodeLayers().empty());
    const auto before = shown.canvas()->exportContentBounds();
    ASSERT_TRUE(before);
    QRectF content = shown.state().contentBounds();
    // The expected export area is the laid-out content grown to cover every scope enclosure, then
    // padded by 20 on each side.
    for (const auto& enclosure : shown.canvas()->scopeEnclosures()) content = content.united(enclosure.boundingRect);
    EXPECT_EQ(*before, content.adjusted(-20, -20, 20, 20));
    shown.state().setScale(2.5);
    shown.state().setPanOffset(QPointF(-300, -120));
    shown.settle();
    // After zooming to 2.5 and panning, the export bounds are unchanged, which shows export
    // ignores the view's zoom and pan.
    EXPECT_EQ(shown.canvas()->exportContentBounds(), before);
    const auto image = shown.state().exportImageHandler()();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), before->size().toSize());
    // Pixel (2, 2) lies inside the 20-point padding, where nothing is drawn, so it must be fully
    // transparent.
    EXPECT_EQ(qAlpha(image->pixel(2, 2)), 0); // no background
    const auto pdf = shown.state().exportPDFHandler()();
    // A PDF file begins with the "%PDF" header, so checking the first bytes is enough to tell PDF
    // output from other data.
    ASSERT_TRUE(pdf && pdf->startsWith("%PDF"));
    const QString pdfPath = QStringLiteral(VIMBO_TEST_OUTPUT "/composer-usaddress.pdf");
    QFile out(pdfPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*pdf);
    out.close();
    // Only when pdftoppm is installed, the written PDF is rasterised at 72 dpi into one PNG to
    // prove it can be read. The test waits up to 20 seconds for this.
    if (QFile::exists(QStringLiteral("/usr/bin/pdftoppm"))) {
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                                   QStringLiteral("-singlefile"), pdfPath,
                                                   QStringLiteral(VIMBO_TEST_OUTPUT "/composer-usaddress-pdf")});
        ASSERT_TRUE(render.waitForFinished(20000));
        EXPECT_EQ(render.exitCode(), 0);
        EXPECT_FALSE(QImage(QStringLiteral(VIMBO_TEST_OUTPUT "/composer-usaddress-pdf.png")).isNull());
    }
}

TEST(SchemaCanvas, DragStartsOnlyBeyondFivePointsAndReordersAsOneStep) {
    ShownComposer shown(threeChildren, "complexType:Address");
    auto* canvas = shown.canvas();
    QTRY_VERIFY(!canvas->nodeLayers().empty());
    auto sequence = shown.shown("sequence:sequence");
    ASSERT_TRUE(sequence);
    ASSERT_EQ(namesOf(sequence), (std::vector<std::string>{"street", "town", "zip"}));
    // Sends a move event with the left button held and no button change, which is what the
    // canvas's drag tracking looks at.
    const auto moveTo = [&](QPointF point) {
        QMouseEvent move(QEvent::MouseMove, point, canvas->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    };
    const QPoint press = shown.centreOf(sequence->children().front());
    QTest::mousePress(canvas, Qt::LeftButton, {}, press);
    EXPECT_EQ(shown.state().selectedNode(), sequence->children().front());
    // A press on a child selects it and enters Pending, not Dragging, until the pointer moves far
    // enough.
    EXPECT_TRUE(std::holds_alternative<SchemaCanvasView::Pending>(canvas->dragState()));
    moveTo(QPointF(press) + QPointF(3.0, 4.0)); // exactly 5.0 away
    EXPECT_TRUE(std::holds_alternative<SchemaCanvasView::Pending>(canvas->dragState()));
    // The distance is sqrt(9 + 16.0801), about 5.008. Only a distance strictly above 5 switches
    // Pending to Dragging.
    moveTo(QPointF(press) + QPointF(3.0, 4.01));
    ASSERT_TRUE(std::holds_alternative<SchemaCanvasView::Dragging>(canvas->dragState()));

    // Below the last child.
    const auto last = sequence->children().back();
    const QPointF below = canvas->viewRect(*last).bottomLeft() + QPointF(20, 30);
    moveTo(below);
    // Dropping below the last of three children gives index 3, one past the end. Releasing there
    // moves street to the end: town, zip, street.
    EXPECT_EQ(std::get<SchemaCanvasView::Dragging>(canvas->dragState()).currentDropIndex, 3u);
    ASSERT_TRUE(canvas->dropIndicatorFrame());
    // The indicator is a bar 200 wide and 2 high, starting at the last child's left edge just
    // below its bottom, in content coordinates.
    EXPECT_EQ(*canvas->dropIndicatorFrame(), QRectF(last->frame().left(), last->frame().bottom() + 6 - 1, 200, 2));
    shown.save(QStringLiteral("composer-drag.png"));
    const int steps = shown.composer.undoStack.count();
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, below.toPoint());
    EXPECT_TRUE(std::holds_alternative<SchemaCanvasView::Idle>(canvas->dragState()));
    EXPECT_FALSE(canvas->dropIndicatorFrame());
    // The whole drag is recorded as a single undo step titled "Reorder".
    EXPECT_EQ(shown.composer.undoStack.count(), steps + 1);
    EXPECT_EQ(shown.composer.undoStack.undoText(), QStringLiteral("Reorder"));
    shown.settle();
    EXPECT_EQ(namesOf(shown.shown("sequence:sequence")), (std::vector<std::string>{"town", "zip", "street"}));

    // Just below its own box but above the next one's middle: the order stays and no
    // step is recorded.
    sequence = shown.shown("sequence:sequence");
    const auto first = sequence->children().front();
    const QPoint start = shown.centreOf(first);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    moveTo(QPointF(start) + QPointF(0, 10));
    const QPointF justBelow = canvas->viewRect(*first).bottomLeft() + QPointF(20, 3);
    moveTo(justBelow);
    // For the first child, index 1 means the slot right after itself, so the move changes nothing
    // and no step is pushed.
    EXPECT_EQ(std::get<SchemaCanvasView::Dragging>(canvas->dragState()).currentDropIndex, 1u);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, justBelow.toPoint());
    EXPECT_EQ(shown.composer.undoStack.count(), steps + 1);
    EXPECT_EQ(namesOf(shown.shown("sequence:sequence")), (std::vector<std::string>{"town", "zip", "street"}));

    // The compositor itself is never dragged.
    QTest::mousePress(canvas, Qt::LeftButton, {}, shown.centreOf(shown.shown("sequence:sequence")));
    // Pressing on the sequence compositor leaves the drag state Idle; only its children can be
    // dragged.
    EXPECT_TRUE(std::holds_alternative<SchemaCanvasView::Idle>(canvas->dragState()));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, shown.centreOf(shown.shown("sequence:sequence")));
}

TEST(SchemaCanvas, ControlWheelZoomsWithinLimitsAndPlainWheelPans) {
    ShownComposer shown(readFile(QStringLiteral(VIMBO_TEST_DATA "/po.xsd")), "complexType:USAddress");
    auto* canvas = shown.canvas();
    QTRY_VERIFY(!canvas->nodeLayers().empty());
    // Each wheel event goes to view point (200, 200) with a pixel delta and a zero angle delta.
    // Control decides whether it zooms or pans.
    const auto wheel = [&](QPoint pixel, Qt::KeyboardModifiers modifiers) {
        const QPointF at(200, 200);
        QWheelEvent event(at, canvas->mapToGlobal(at), pixel, QPoint(), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(canvas, &event);
    };
    wheel(QPoint(0, 50), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.state().scale(), 1.5);
    for (int i = 0; i < 10; ++i) wheel(QPoint(0, 100), Qt::ControlModifier);
    // Ten large zoom-in steps stop at the 4.0 limit and ten zoom-out steps stop at 0.25, so zoom
    // is clamped at both ends.
    EXPECT_DOUBLE_EQ(shown.state().scale(), 4.0);
    for (int i = 0; i < 10; ++i) wheel(QPoint(0, -100), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.state().scale(), 0.25);
    shown.state().setScale(3.0); // larger than the view, so that there is room to pan
    // Asking for a pan reset and a new layout at scale 3 makes the content larger than the view,
    // so a plain wheel can move the pan.
    shown.state().setNeedsResetPan(true);
    shown.state().setNeedsLayout(true);
    shown.settle();
    const QPointF pan = shown.state().panOffset();
    wheel(QPoint(0, -30), Qt::NoModifier);
    EXPECT_NE(shown.state().panOffset(), pan);
}

TEST(SchemaCanvas, InlineRenameTrimsAndInvalidNameAsksToRevert) {
    ShownComposer shown(threeChildren, "complexType:Address");
    auto* canvas = shown.canvas();
    QTRY_VERIFY(!canvas->nodeLayers().empty());
    auto street = shown.shown("element:street");
    ASSERT_TRUE(street);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, shown.centreOf(street));
    shown.settle();
    QLineEdit* field = canvas->inlineTextField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->objectName(), QStringLiteral("composer.inlineedit.field"));
    EXPECT_EQ(field->text(), QStringLiteral("street"));
    // While the inline field is open, the node's own name label is hidden so the two texts do not
    // overlap.
    EXPECT_TRUE(canvas->layer(street->id())->isNameLabelHidden());

    // Zooming keeps the field over the label.
    shown.state().setScale(2.0);
    shown.settle();
    // The label frame is relative to its layer, so it is moved by the node's frame origin into
    // content coordinates before scaling.
    const QRectF label = canvas->layer(street->id())->nameLabelFrame().translated(street->frame().topLeft());
    // The field must track the label at the current zoom: content rectangle times scale plus pan,
    // rounded to a whole-pixel rectangle.
    EXPECT_EQ(field->geometry(), QRectF(label.topLeft() * 2.0 + shown.state().panOffset(), label.size() * 2.0)
                                     .toAlignedRect());

    // Invalid: the alert names both, "Continue Editing" keeps the field and text.
    shown.prompts->answer = InlineEditPrompts::Choice::continueEditing;
    field->setText(QStringLiteral("1abc"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(shown.prompts->messages.size(), 1u);
    EXPECT_EQ(shown.prompts->messages[0],
              QStringLiteral("Invalid Name | \"1abc\" is not a valid XML element name. Revert to \"street\"?"));
    // Answering "continue editing" keeps the same field open with the rejected text still in it.
    ASSERT_EQ(canvas->inlineTextField(), field);
    EXPECT_EQ(field->text(), QStringLiteral("1abc"));

    // An empty name asks too; "Revert" closes without a write.
    shown.prompts->answer = InlineEditPrompts::Choice::revert;
    field->setText(QString());
    const std::string before = shown.state().sourceText();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shown.prompts->messages.size(), 2u);
    EXPECT_FALSE(canvas->inlineTextField());
    EXPECT_FALSE(shown.state().inlineEditingNode());
    // An empty name also raises the prompt. Answering revert closes the field and clears the
    // editing node without changing the source text.
    EXPECT_EQ(shown.state().sourceText(), before);

    // A valid name with spaces around it: one "Rename" step, trimmed.
    auto town = shown.shown("element:town");
    ASSERT_TRUE(town);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, shown.centreOf(town));
    shown.settle();
    field = canvas->inlineTextField();
    ASSERT_TRUE(field);
    const int steps = shown.composer.undoStack.count();
    field->setText(QStringLiteral("  city  "));
    QTest::keyClick(field, Qt::Key_Return);
    shown.settle();
    EXPECT_EQ(shown.composer.undoStack.count(), steps + 1);
    EXPECT_EQ(shown.composer.undoStack.undoText(), QStringLiteral("Rename"));
    // The surrounding spaces are trimmed before the write, so the source holds name="city" and no
    // longer holds town.
    EXPECT_NE(shown.state().sourceText().find("name=\"city\""), std::string::npos);
    EXPECT_EQ(shown.state().sourceText().find("name=\"town\""), std::string::npos);
    EXPECT_FALSE(canvas->inlineTextField());

    // Escape closes without writing.
    auto zip = shown.shown("element:zip");
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, shown.centreOf(zip));
    shown.settle();
    ASSERT_TRUE(canvas->inlineTextField());
    canvas->inlineTextField()->setText(QStringLiteral("other"));
    QTest::keyClick(canvas->inlineTextField(), Qt::Key_Escape);
    EXPECT_FALSE(canvas->inlineTextField());
    // Escape closes the field and discards its text, so "other" never reaches the source.
    EXPECT_EQ(shown.state().sourceText().find("name=\"other\""), std::string::npos);
}

TEST(SchemaCanvas, ClicksSelectToggleAndKeysNavigate) {
    ShownComposer shown(readFile(QStringLiteral(VIMBO_TEST_DATA "/po.xsd")), "complexType:USAddress");
    auto* canvas = shown.canvas();
    QTRY_VERIFY(!canvas->nodeLayers().empty());
    auto sequence = shown.shown("sequence:sequence");
    ASSERT_TRUE(sequence);
    const std::size_t layersBefore = canvas->nodeLayers().size();
    // The expand indicator: 3 points outside the 16-point symbol still toggles.
    const QRectF f = canvas->viewRect(*sequence);
    // This click lands 3 points outside the indicator's 16-point symbol. It collapses the sequence
    // without selecting it, and the collapse removes the children's layers.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(f.right() - 24 - 3 + 1), int(f.center().y())));
    EXPECT_FALSE(sequence->isExpanded());
    EXPECT_FALSE(shown.state().selectedNode());
    shown.settle();
    EXPECT_LT(canvas->nodeLayers().size(), layersBefore);
    // A second click on the indicator expands the sequence again, and the layer count returns to
    // its earlier value.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(f.right() - 16), int(f.center().y())));
    shown.settle();
    EXPECT_EQ(canvas->nodeLayers().size(), layersBefore);

    auto name = shown.shown("element:name");
    QTest::mouseClick(canvas, Qt::LeftButton, {}, shown.centreOf(name));
    EXPECT_EQ(shown.state().selectedNode(), name);
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(shown.state().selectedNode(), name); // no wrap at the top
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(shown.state().selectedNode()->name(), "street");
    QTest::keyClick(canvas, Qt::Key_Left);
    EXPECT_EQ(shown.state().selectedNode(), sequence);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(shown.state().selectedNode(), name);
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Left);
    // From name, the three Left presses go to sequence, then to the root, then past the root,
    // which clears the selection.
    EXPECT_FALSE(shown.state().selectedNode()); // left of the root clears

    // A double click on a compositor opens no editor.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, shown.centreOf(sequence));
    shown.settle();
    // A double click on a compositor opens no inline text field, since a compositor has no
    // editable name.
    EXPECT_FALSE(canvas->inlineTextField());
}

TEST(SchemaCanvas, SeveralStateChangesInOneTurnRedrawOnce) {
    ShownComposer shown(readFile(QStringLiteral(VIMBO_TEST_DATA "/po.xsd")), "complexType:USAddress");
    QTRY_VERIFY(!shown.canvas()->nodeLayers().empty());
    const int before = shown.view.canvasController()->renderCount();
    shown.state().setSelectedNode(shown.shown("element:zip"));
    shown.state().setHoveredNode(shown.shown("element:city"));
    shown.state().setNeedsLayout(true);
    shown.settle();
    // Selection, hover and a layout request made before one settle cause a single render, not
    // three.
    EXPECT_EQ(shown.view.canvasController()->renderCount(), before + 1);
    // Zoom and pan alone do not redraw the layers.
    shown.state().setScale(1.7);
    shown.settle();
    // Scale changes do not add a render, so the count stays at one above the starting value.
    EXPECT_EQ(shown.view.canvasController()->renderCount(), before + 1);
}

TEST(MinimapView, PressCentresTheCanvasOnThatPoint) {
    ShownComposer shown(readFile(QStringLiteral(VIMBO_TEST_DATA "/po.xsd")), "complexType:PurchaseOrderType");
    QTRY_VERIFY(!shown.canvas()->nodeLayers().empty());
    std::vector<MinimapView::MinimapNode> nodes;
    MinimapView::collectNodes({shown.state().activeRootNode()}, nodes);
    // The minimap gathers one entry for each node the canvas has a layer for.
    EXPECT_EQ(nodes.size(), shown.canvas()->nodeLayers().size());
    auto* minimap = shown.view.minimap();
    const QRectF b = shown.state().contentBounds();
    // These lines recompute the minimap's mapping: fit the content into 160 by 100 with 4 points
    // of margin on each side, then centre it. For content 800 by 400, s = min(0.19, 0.23) = 0.19,
    // ox = 4 and oy = 12.
    const double s = std::min((160 - 8) / b.width(), (100 - 8) / b.height());
    const double ox = (160 - b.width() * s) / 2, oy = (100 - b.height() * s) / 2;
    auto target = shown.shown("element:items");
    const QPointF c = target->frame().center();
    // Converts the items element's content centre into minimap coordinates and presses there,
    // asking the canvas to centre on that point.
    minimap->panCanvas(QPointF(ox + (c.x() - b.left()) * s, oy + (c.y() - b.top()) * s));
    shown.settle();
    const QSizeF canvasSize = QSizeF(shown.view.canvasController()->size());
    const QPointF shownAt = c * shown.state().scale() + shown.state().panOffset();
    // Centred unless the clamp held the content in reach.
    QRectF allowed(QPointF(0, 0), canvasSize);
    // Pan clamping may stop the point from being exactly centred, so the test only requires it to
    // lie inside the canvas.
    EXPECT_TRUE(allowed.contains(shownAt));
}

TEST(ComposerView, DividersClampPaneWidths) {
    // Widths are clamped to the range 150 to 400; values inside it, such as 260, pass through
    // unchanged.
    EXPECT_EQ(ComposerView::clampPaneWidth(100), 150);
    EXPECT_EQ(ComposerView::clampPaneWidth(150), 150);
    EXPECT_EQ(ComposerView::clampPaneWidth(512), 400);
    EXPECT_EQ(ComposerView::clampPaneWidth(260), 260);
    // The sidebar id is a fixed prefix plus the item's text verbatim, with non-ASCII letters and
    // spaces kept.
    EXPECT_EQ(ComposerAccessibility::sidebarItemID(QStringLiteral("Größe x")),
              QStringLiteral("composer.sidebar.item.Größe x"));
}

TEST(NodeActionOverlay, SectionsFollowTheRulesAndEveryActionCloses) {
    ShownComposer shown(threeChildren, "complexType:Address");
    QTRY_VERIFY(!shown.canvas()->nodeLayers().empty());
    const auto buttonNames = [](const QWidget& overlay) {
        std::vector<QString> names;
        for (auto* button : overlay.findChildren<QToolButton*>()) names.push_back(button->objectName());
        return names;
    };
    auto sequence = shown.shown("sequence:sequence");
    NodeActionOverlay forSequence(sequence, shown.state());
    const auto names = buttonNames(forSequence);
    // Only the first five buttons are checked: the add actions for a sequence, in the order
    // element, sequence, choice, any, group reference.
    const std::vector<QString> adds(names.begin(), names.begin() + 5);
    EXPECT_EQ(adds, (std::vector<QString>{"composer.actionoverlay.add.element", "composer.actionoverlay.add.sequence",
                                          "composer.actionoverlay.add.choice", "composer.actionoverlay.add.any",
                                          "composer.actionoverlay.add.groupRef"}));

    // A global definition offers no occurrence, no conversion, no removal.
    NodeActionOverlay forRoot(shown.state().activeRootNode(), shown.state());
    // Buttons for occurrence, conversion and removal must be absent from a global definition's
    // overlay.
    for (const auto& name : buttonNames(forRoot)) {
        EXPECT_NE(name, QStringLiteral("composer.actionoverlay.cardinality"));
        EXPECT_NE(name, QStringLiteral("composer.actionoverlay.convert"));
        EXPECT_NE(name, QStringLiteral("composer.actionoverlay.remove"));
    }

    auto zip = shown.shown("element:zip");
    QTest::mouseClick(shown.canvas(), Qt::RightButton, {}, shown.centreOf(zip));
    shown.settle();
    auto* overlay = shown.view.canvasController()->actionOverlay();
    ASSERT_TRUE(overlay);
    auto* cardinality = overlay->findChild<QToolButton*>(QStringLiteral("composer.actionoverlay.cardinality"));
    ASSERT_TRUE(cardinality);
    // A plain element with no occurrence attributes shows as 1..1.
    EXPECT_EQ(cardinality->text(), QStringLiteral("Cardinality: 1..1"));
    cardinality->menu()->actions().at(2)->trigger(); // "0..* (Zero or more)"
    // Choosing an occurrence closes the overlay at once and records one "Change Occurrence" step.
    // Zero or more is written as maxOccurs="unbounded".
    EXPECT_FALSE(shown.state().actionOverlayNode());
    EXPECT_EQ(shown.composer.undoStack.undoText(), QStringLiteral("Change Occurrence"));
    EXPECT_NE(shown.state().sourceText().find("maxOccurs=\"unbounded\""), std::string::npos);
    shown.settle();
    EXPECT_FALSE(shown.view.canvasController()->actionOverlay());

    QTest::mouseClick(shown.canvas(), Qt::RightButton, {}, shown.centreOf(shown.shown("element:zip")));
    shown.settle();
    overlay = shown.view.canvasController()->actionOverlay();
    ASSERT_TRUE(overlay);
    // Removing zip closes the overlay, and the zip declaration disappears from the source text.
    overlay->findChild<QToolButton*>(QStringLiteral("composer.actionoverlay.remove"))->click();
    EXPECT_FALSE(shown.state().actionOverlayNode());
    EXPECT_EQ(shown.state().sourceText().find("name=\"zip\""), std::string::npos);
}

// A reference is edited by choosing among the schema's global names: the choice is one
// step that rewrites the reference, and choosing the current one writes nothing.
TEST(SchemaCanvas, AReferenceIsChangedByChoosingAnotherGlobalName) {
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
    <xs:element name="note" type="xs:string"/>
    <xs:element name="remark" type="xs:string"/>
    <xs:complexType name="Entry">
        <xs:sequence>
            <xs:element ref="note"/>
        </xs:sequence>
    </xs:complexType>
</xs:schema>
)";
    ShownComposer shown(schema, "complexType:Entry");
    auto* canvas = shown.canvas();
    QTRY_VERIFY(!canvas->nodeLayers().empty());
    SchemaNodeRef reference;
    // Looks at children of the root's compositors for a node marked as a reference. If there were
    // several, the last one found would be kept.
    for (const auto& compositor : shown.state().activeRootNode()->children())
        for (const auto& child : compositor->children())
            if (child->isReference()) reference = child;
    ASSERT_TRUE(reference);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, shown.centreOf(reference));
    shown.settle();
    // Double-clicking a reference opens a pop-up of global names instead of a text field, with the
    // current target preselected.
    QComboBox* picker = canvas->inlinePopUpButton();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(canvas->inlineTextField());
    QStringList names;
    for (int index = 0; index < picker->count(); ++index) names << picker->itemText(index);
    EXPECT_TRUE(names.contains(QStringLiteral("note")));
    EXPECT_TRUE(names.contains(QStringLiteral("remark")));
    EXPECT_EQ(picker->currentText(), QStringLiteral("note"));

    // The current name again: nothing is written.
    const int steps = shown.composer.undoStack.count();
    // Emitting activated directly stands in for a user picking an entry. Picking the current name
    // pushes no undo step.
    emit picker->activated(picker->findText(QStringLiteral("note")));
    shown.settle();
    EXPECT_EQ(shown.composer.undoStack.count(), steps);

    // The reference node is looked up again by its state key, so the double click targets whatever
    // node the canvas now shows for it.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, shown.centreOf(shown.shown(reference->stateKey())));
    shown.settle();
    picker = canvas->inlinePopUpButton();
    ASSERT_TRUE(picker);
    emit picker->activated(picker->findText(QStringLiteral("remark")));
    shown.settle();
    // Choosing another global name is one undo step. It rewrites ref from note to remark and
    // closes the pop-up.
    EXPECT_EQ(shown.composer.undoStack.count(), steps + 1);
    EXPECT_NE(shown.state().sourceText().find("ref=\"remark\""), std::string::npos);
    EXPECT_EQ(shown.state().sourceText().find("ref=\"note\""), std::string::npos);
    EXPECT_FALSE(canvas->inlinePopUpButton());
}
