// The definitions sidebar driven as a person drives it: clicks on rows and headers,
// the filter typed, the add menu and its sheet, the remove button and the row menu
// with their confirmation. Pictures go to the build folder.
#include "SidebarTestSupport.h"
#include "../Model/RealSchema.h"
#include "../Operations/OperationsTestSupport.h"

#include "Support/Clicks.h"
#include "Support/ModalDialogs.h"

#include "XSDComposer/Canvas/ComposerView.h"
#include "XSDComposer/Sidebar/GlobalItemsSidebarView.h"
#include "XSDComposer/Sidebar/NewDefinitionSheet.h"
#include "XSDComposer/Sidebar/SidebarListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace vimbo_test;
using Accessibility = ComposerAccessibility;

namespace {

// Three rounds of posting and processing, so that events posted while earlier ones are handled are
// also delivered. The tests call this after each interaction before checking state.
void settle() {
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Runs `answer` on the popup menu once it is open.
void whenPopup(std::function<void(QMenu*)> answer) {
    // Polls every 10 ms from the event loop instead of answering directly. This way the answer
    // runs while the menu is open, even when the click that opened it has not returned yet.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        // Stops and schedules its own deletion before answering, so a tick during the answer (the
        // click in it processes events) cannot answer the same menu twice.
        timer->stop();
        timer->deleteLater();
        answer(menu);
    });
    timer->start();
}

// Clicks at the centre of the action whose text matches exactly, as a pointer would.
void chooseFromMenu(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    // If no item matches, the failure is recorded and the menu is closed, so the click that opened
    // it can return and the test goes on.
    ADD_FAILURE() << "no menu item " << title.toStdString();
    menu->close();
}

// Answers the delete confirmation with the button titled `answer`, keeping its text.
void answerConfirmation(const QString& answer, QString* message = nullptr) {
    // whenModal answers the next modal dialog, which must be a message box. Its title and
    // informative text are kept as "title | text" for the caller to compare.
    whenModal([answer, message](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        if (message) *message = box->windowTitle() + QStringLiteral(" | ") + box->informativeText();
        QTest::mouseClick(buttonTitled(box, answer), Qt::LeftButton);
    });
}

// A hidden button is refused at once, since a click on it would prove nothing. After the hand-like
// click, queued events are settled.
void click(QAbstractButton* button) {
    ASSERT_TRUE(button && button->isVisible());
    clickLikeAHand(*button);
    settle();
}

// Bundles a loaded composer with a shown sidebar. The composer is declared first because the
// sidebar is constructed from its state.
struct ShownSidebar {
    LoadedComposer composer;
    GlobalItemsSidebarView sidebar;

    explicit ShownSidebar(const std::string& text, bool withImports = false, QSize size = {280, 520})
        : composer(text), sidebar(composer.state) {
        // The imports are loaded before the sidebar is shown, so it lists them from its first
        // layout.
        if (withImports) loadWithImports(composer, text);
        sidebar.resize(size);
        sidebar.show();
        settle();
    }

    ComposerState& state() { return composer.state; }
    QTreeView* list() const { return sidebar.list(); }
    // Rows and headers are found through their accessibility identifiers. A missing one gives an
    // invalid index, which the tests use to check absence.
    QModelIndex row(const QString& name) const { return sidebar.indexOf(Accessibility::sidebarItemID(name)); }
    QModelIndex header(const QString& title) const { return sidebar.indexOf(Accessibility::sidebarCategoryID(title)); }
    // Import headers are matched by title and by the imported role, scanning top-level rows only.
    // Invalid if none matches, for example when a filter hides an empty import.
    QModelIndex importHeader(const QString& title) const {
        for (int at = 0; at < sidebar.model()->rowCount(); ++at) {
            const QModelIndex index = sidebar.model()->index(at, 0);
            if (index.data().toString() == title && index.data(SidebarListModel::IsImportedRole).toBool()) return index;
        }
        return {};
    }
    std::size_t count(const QModelIndex& header) const {
        return header.data(SidebarListModel::CountRole).toULongLong();
    }
    bool isHighlighted(const QString& name) const { return row(name).data(SidebarListModel::IsActiveRole).toBool(); }
    // The row lies inside the list's visible area.
    bool isInView(const QModelIndex& index) const {
        return index.isValid() && list()->viewport()->rect().contains(list()->visualRect(index));
    }

    // Scrolls first, so that the click's centre lands on the row even in a long list. A click on a
    // header toggles its section.
    void clickRow(const QModelIndex& index) {
        ASSERT_TRUE(index.isValid());
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
        settle();
    }
    QToolButton* button(const char* name) const { return sidebar.findChild<QToolButton*>(QString::fromUtf8(name)); }
    QLineEdit* search() const { return sidebar.findChild<QLineEdit*>(QString::fromUtf8(Accessibility::sidebarSearch)); }

    // The add menu's item, as a click on "+" and on the item.
    void add(const QString& item) {
        whenPopup([item](QMenu* menu) { chooseFromMenu(menu, item); });
        click(button(Accessibility::sidebarAdd));
        settle();
    }
    // The row's context menu's "Delete".
    void deleteFromRowMenu(const QString& name) {
        // The menu is built directly and owned here. Triggering its single "Delete" action starts
        // the confirmation, which the caller must have queued beforehand.
        std::unique_ptr<QMenu> menu(sidebar.contextMenuFor(row(name)));
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Delete"));
        menu->actions().front()->trigger();
    }

    void save(QWidget& widget, const QString& name) const {
        // VIMBO_TEST_OUTPUT names the folder the pictures are written to.
        widget.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/") + name);
    }
};

// A schema with many elements, so that the list has to scroll.
std::string manyElements(int count) {
    // Elements named item0 to item<count-1>, each of type xs:string.
    std::string declarations;
    for (int at = 0; at < count; ++at)
        declarations += "<xs:element name=\"item" + std::to_string(at) + "\" type=\"xs:string\"/>\n";
    return schemaDocument(declarations);
}

} // namespace

TEST(GlobalItemsSidebar, AClickedRowBecomesTheRootAndOnlyOwnRowsCanBeDeleted) {
    ShownSidebar shown(sidebarSchema, true);
    EXPECT_TRUE(shown.importHeader(QStringLiteral("imported.xsd")).isValid());
    // Categories start open, imported schemas closed.
    EXPECT_TRUE(shown.list()->isExpanded(shown.header(QStringLiteral("Elements"))));
    EXPECT_FALSE(shown.list()->isExpanded(shown.importHeader(QStringLiteral("imported.xsd"))));
    // An import with no definitions still has a header, with a count of 0.
    EXPECT_EQ(shown.count(shown.importHeader(QStringLiteral("empty.xsd"))), 0u);

    // A click on a row makes that definition both the active root and the selected node.
    shown.clickRow(shown.row(QStringLiteral("order")));
    ASSERT_TRUE(shown.state().activeRootNode());
    EXPECT_EQ(shown.state().activeRootNode()->stateKey(), "element:order");
    EXPECT_EQ(shown.state().selectedNode(), shown.state().activeRootNode());
    EXPECT_TRUE(shown.isHighlighted(QStringLiteral("order")));
    EXPECT_FALSE(shown.isHighlighted(QStringLiteral("shippingAddress")));
    auto* remove = shown.button(Accessibility::sidebarRemove);
    EXPECT_TRUE(remove->isEnabled());

    // An imported definition: its section opened by a click on its header.
    shown.clickRow(shown.importHeader(QStringLiteral("imported.xsd")));
    EXPECT_TRUE(shown.sidebar.isImportExpanded("imported"));
    shown.clickRow(shown.row(QStringLiteral("importedAddress")));
    ASSERT_TRUE(shown.state().activeRootNode());
    EXPECT_EQ(shown.state().activeRootNode()->name(), "importedAddress");
    EXPECT_TRUE(shown.isHighlighted(QStringLiteral("importedAddress")));
    EXPECT_FALSE(shown.isHighlighted(QStringLiteral("order")));
    // An imported definition is read-only: the remove button is disabled, and neither its row nor
    // a category header offers a menu.
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(std::unique_ptr<QMenu>(shown.sidebar.contextMenuFor(shown.row(QStringLiteral("importedAddress")))), nullptr);
    EXPECT_EQ(std::unique_ptr<QMenu>(shown.sidebar.contextMenuFor(shown.header(QStringLiteral("Elements")))), nullptr);
    const std::string before = shown.state().sourceText();
    // click only requires visibility, so the disabled button is pressed anyway, and the text must
    // stay the same.
    click(remove);
    EXPECT_EQ(shown.state().sourceText(), before);
}

TEST(GlobalItemsSidebar, TheRowMenuDeletesThatRowAfterAskingAsOneUndoStep) {
    ShownSidebar shown(sidebarSchema);
    shown.clickRow(shown.row(QStringLiteral("shippingAddress")));
    const std::string before = shown.state().sourceText();

    QString message;
    // Cancel first: the message is kept so the wait below knows the box was answered.
    answerConfirmation(QStringLiteral("Cancel"), &message);
    shown.deleteFromRowMenu(QStringLiteral("order"));
    // Waits up to five seconds for the confirmation to be answered before checking that nothing
    // changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
    settle();
    EXPECT_EQ(message, QStringLiteral("Delete Definition | Are you sure you want to delete \"order\"?"));
    EXPECT_EQ(shown.state().sourceText(), before);
    EXPECT_TRUE(shown.row(QStringLiteral("order")).isValid());

    // The watch starts before the confirmed delete, so it sees only this one removal.
    EditWatch watch(shown.composer);
    answerConfirmation(QStringLiteral("Delete"));
    shown.deleteFromRowMenu(QStringLiteral("order"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.row(QStringLiteral("order")).isValid(); }, 5000));
    EXPECT_FALSE(holds(shown.state().sourceText(), "name=\"order\""));
    // The active root was another row and stays.
    EXPECT_EQ(shown.state().activeRootNode()->name(), "shippingAddress");
    EXPECT_TRUE(shown.isHighlighted(QStringLiteral("shippingAddress")));
    EXPECT_TRUE(watch.oneValidStep(QStringLiteral("Remove Element")));
    // oneValidStep ended on the redo; one undo more brings the row back.
    shown.composer.undoStack.undo();
    settle();
    EXPECT_EQ(shown.state().sourceText(), before);
    EXPECT_TRUE(shown.row(QStringLiteral("order")).isValid());
}

TEST(GlobalItemsSidebar, TheRemoveButtonDeletesTheActiveRootUntilNoneIsLeft) {
    // One complex type declared before two elements, to show that a replacement root is looked for
    // among elements first.
    ShownSidebar shown(schemaDocument(R"(<xs:complexType name="T"/>
  <xs:element name="first"/>
  <xs:element name="second"/>)"));
    auto* remove = shown.button(Accessibility::sidebarRemove);
    shown.clickRow(shown.row(QStringLiteral("second")));
    ASSERT_TRUE(remove->isEnabled());

    // Deleting the root makes the first remaining element the root, then the first
    // remaining definition, then none.
    const std::vector<std::pair<QString, std::optional<QString>>> steps = {
        {QStringLiteral("second"), QStringLiteral("first")},
        {QStringLiteral("first"), QStringLiteral("T")},
        {QStringLiteral("T"), std::nullopt},
    };
    // Each round confirms, presses remove, checks that the named row is gone, and checks which
    // definition became the highlighted root.
    for (const auto& [deleted, next] : steps) {
        SCOPED_TRACE(deleted.toStdString());
        QString message;
        answerConfirmation(QStringLiteral("Delete"), &message);
        click(remove);
        EXPECT_TRUE(message.endsWith(QStringLiteral("\"") + deleted + QStringLiteral("\"?")));
        EXPECT_FALSE(shown.row(deleted).isValid());
        if (next) {
            ASSERT_TRUE(shown.state().activeRootNode());
            EXPECT_EQ(QString::fromStdString(shown.state().activeRootNode()->name()), *next);
            EXPECT_TRUE(shown.isHighlighted(*next));
            EXPECT_TRUE(remove->isEnabled());
        }
    }
    // With no definition left there is no root, remove is disabled, and no header remains in the
    // list.
    EXPECT_FALSE(shown.state().activeRootNode());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(shown.sidebar.model()->rowCount(), 0);
    // The toolbar stays while there is a schema.
    EXPECT_TRUE(shown.sidebar.toolbar()->isVisible());
}

TEST(GlobalItemsSidebar, TheFilterKeepsSectionsAsTheUserLeftThem) {
    ShownSidebar shown(sidebarSchema, true);
    // The user closes Complex Types.
    shown.clickRow(shown.header(QStringLiteral("Complex Types")));
    EXPECT_FALSE(shown.sidebar.isCategoryExpanded(SidebarCategory::complexTypes));

    shown.search()->setFocus();
    QTest::keyClicks(shown.search(), QStringLiteral("addr"));
    settle();
    // The clear button is found by its object name. It appears only while there is search text.
    auto* clear = shown.sidebar.findChild<QToolButton*>(QStringLiteral("composer.sidebar.search.clear"));
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(shown.sidebar.searchText(), QStringLiteral("addr"));
    // Only shippingAddress matches among the elements. Groups and the empty import match nothing
    // and lose their headers.
    EXPECT_EQ(shown.count(shown.header(QStringLiteral("Elements"))), 1u);
    EXPECT_FALSE(shown.header(QStringLiteral("Groups")).isValid());
    EXPECT_FALSE(shown.importHeader(QStringLiteral("empty.xsd")).isValid());
    // Closed, yet still there with its count.
    const QModelIndex complexTypes = shown.header(QStringLiteral("Complex Types"));
    ASSERT_TRUE(complexTypes.isValid());
    EXPECT_FALSE(shown.list()->isExpanded(complexTypes));
    EXPECT_EQ(shown.count(complexTypes), 1u);
    EXPECT_TRUE(shown.list()->isExpanded(shown.header(QStringLiteral("Elements"))));
    shown.save(shown.sidebar, QStringLiteral("composer-sidebar-filter.png"));

    // A reload of the text keeps the filter and the open states.
    loadWithImports(shown.composer, shown.state().sourceText());
    settle();
    EXPECT_EQ(shown.count(shown.header(QStringLiteral("Elements"))), 1u);
    EXPECT_FALSE(shown.list()->isExpanded(shown.header(QStringLiteral("Complex Types"))));

    // Clearing brings back both elements and the Groups header, and Complex Types stays closed.
    click(clear);
    EXPECT_TRUE(shown.sidebar.searchText().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(shown.count(shown.header(QStringLiteral("Elements"))), 2u);
    EXPECT_TRUE(shown.header(QStringLiteral("Groups")).isValid());
    EXPECT_FALSE(shown.list()->isExpanded(shown.header(QStringLiteral("Complex Types"))));
}

TEST(GlobalItemsSidebar, TheToolbarNeedsASchema) {
    // A state with no schema loaded: the toolbar is hidden, while the search field still shows.
    ComposerState empty;
    GlobalItemsSidebarView withoutSchema(empty);
    withoutSchema.show();
    settle();
    EXPECT_FALSE(withoutSchema.toolbar()->isVisible());
    EXPECT_TRUE(withoutSchema.findChild<QLineEdit*>(QString::fromUtf8(Accessibility::sidebarSearch))->isVisible());

    // An empty schema still counts as a schema, so its toolbar shows, even with no rows and
    // nothing to remove.
    ShownSidebar bare(schemaDocument(""));
    EXPECT_TRUE(bare.sidebar.toolbar()->isVisible());
    EXPECT_EQ(bare.sidebar.model()->rowCount(), 0);
    EXPECT_FALSE(bare.button(Accessibility::sidebarRemove)->isEnabled());
    // The schema's properties wait for their sheet to be installed.
    auto* schema = bare.button(Accessibility::sidebarSchema);
    EXPECT_FALSE(schema->isEnabled());
    EXPECT_EQ(schema->toolTip(), QStringLiteral("Schema Properties"));

    int built = 0;
    // The factory counts its builds and returns a dialog parented to the given widget. Installing
    // it enables the schema button.
    bare.sidebar.setSchemaPropertiesSheetFactory([&built](ComposerState&, QWidget* parent) {
        ++built;
        auto* sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("schemaPropertiesStandIn"));
        return sheet;
    });
    ASSERT_TRUE(schema->isEnabled());
    click(schema);
    ASSERT_TRUE(bare.sidebar.isShowingSchemaProperties());
    // A second press while it is up shows no second sheet.
    bare.sidebar.presentSchemaProperties();
    EXPECT_EQ(built, 1);
    // Accepting the sheet ends its presentation after the events settle.
    bare.sidebar.schemaPropertiesSheet()->accept();
    settle();
    EXPECT_FALSE(bare.sidebar.isShowingSchemaProperties());
}

TEST(GlobalItemsSidebar, CreateClosesTheSheetThenAddsAndShowsTheNewDefinition) {
    // Sixty elements in a 400-pixel-high sidebar, so the list must scroll and the new row lands
    // out of sight.
    ShownSidebar shown(manyElements(60), false, {280, 400});
    shown.clickRow(shown.row(QStringLiteral("item0")));
    const QModelIndex first = shown.row(QStringLiteral("item0"));
    EXPECT_TRUE(shown.isInView(first));

    // Cancel: nothing added.
    shown.add(QStringLiteral("Element"));
    ASSERT_TRUE(shown.sidebar.newDefinitionSheet());
    EXPECT_EQ(shown.sidebar.creationKind(), SchemaNodeKind::element);
    const std::string before = shown.state().sourceText();
    // Escape cancels the sheet. Sheet and creation kind are both cleared, and the text stays as it
    // was.
    QTest::keyClick(shown.sidebar.newDefinitionSheet(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shown.sidebar.newDefinitionSheet());
    EXPECT_FALSE(shown.sidebar.creationKind());
    EXPECT_EQ(shown.state().sourceText(), before);

    // Create: the sheet is gone before the definition arrives.
    shown.add(QStringLiteral("Element"));
    NewDefinitionSheet* sheet = shown.sidebar.newDefinitionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("New Element"));
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("composer.newdefinition.name"));
    EXPECT_EQ(name->text(), QStringLiteral("newElement"));
    bool sheetWasGone = false;
    // Records the sheet's state at the moment the definitions change. Creation must close the
    // sheet before the definition is added, not after. The sidebar is the connection's context, so
    // the connection ends with it.
    QObject::connect(&shown.state(), &ComposerState::globalDefinitionsChanged, &shown.sidebar, [&] {
        sheetWasGone = !shown.sidebar.newDefinitionSheet() && !shown.sidebar.creationKind() && !sheet->isVisible();
    });
    // Typing over the selected proposal replaces it. Return triggers the default "Create" button.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("zebra"));
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    EXPECT_TRUE(sheetWasGone);
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:element name=\"zebra\" type=\"xs:string\"/>"));
    EXPECT_EQ(shown.composer.undoStack.undoText(), QStringLiteral("Add Element"));
    // Highlighted, and scrolled into view at the end of the long section.
    EXPECT_TRUE(shown.isHighlighted(QStringLiteral("zebra")));
    EXPECT_TRUE(shown.isInView(shown.row(QStringLiteral("zebra"))));
    EXPECT_FALSE(shown.isInView(shown.row(QStringLiteral("item0"))));
    shown.save(shown.sidebar, QStringLiteral("composer-sidebar-added.png"));
}

// The window system shows the sheet again when its window comes back from being
// minimized: what was typed and chosen stays.
TEST(GlobalItemsSidebar, TheSheetKeepsWhatWasTypedWhenItsWindowComesBack) {
    ShownSidebar shown(sidebarSchema);
    shown.add(QStringLiteral("Complex Type"));
    NewDefinitionSheet* sheet = shown.sidebar.newDefinitionSheet();
    ASSERT_TRUE(sheet);
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("composer.newdefinition.name"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("PostalAddress"));
    // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction. The
    // signal is raised by hand so the sheet reacts as it would to a choice made in the box.
    auto* category = sheet->findChild<QComboBox*>(QStringLiteral("composer.newdefinition.category"));
    category->setCurrentIndex(1);
    emit category->activated(1);
    // A base typed by hand through the pencil.
    sheet->findChild<QToolButton*>(QStringLiteral("composer.newdefinition.base.edit"))->click();
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("composer.newdefinition.base.field"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("tns:OtherType"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    auto* picker = sheet->findChild<QComboBox*>(QStringLiteral("composer.newdefinition.base.picker"));
    const QString base = QStringLiteral("tns:OtherType");
    ASSERT_EQ(picker->currentText(), base);

    // Minimizing and restoring shows the sheet again. Both the widgets and the form behind them
    // must keep the typed name and base.
    sheet->showMinimized();
    settle();
    sheet->showNormal();
    settle();
    EXPECT_EQ(name->text(), QStringLiteral("PostalAddress"));
    EXPECT_EQ(sheet->form().name, "PostalAddress");
    EXPECT_EQ(picker->currentText(), base);
    EXPECT_EQ(sheet->form().baseTypeName, base.toStdString());
}

TEST(GlobalItemsSidebar, TheSheetChecksWhatIsTypedAndOffersTheKindsChoices) {
    ShownSidebar shown(sidebarSchema);
    shown.add(QStringLiteral("Complex Type"));
    NewDefinitionSheet* sheet = shown.sidebar.newDefinitionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("New Complex Type"));
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("composer.newdefinition.name"));
    auto* message = sheet->findChild<QLabel*>(QStringLiteral("composer.newdefinition.message"));
    auto* create = sheet->findChild<QPushButton*>(QStringLiteral("composer.newdefinition.create"));
    EXPECT_EQ(name->text(), QStringLiteral("NewComplexType"));
    EXPECT_TRUE(create->isEnabled());
    // The message label is hidden while the proposed name is valid.
    EXPECT_FALSE(message->isVisible());

    // Any definition's name is taken, whatever its kind.
    name->selectAll();
    // "order" is an element, yet it blocks a complex type's name too.
    QTest::keyClicks(name, QStringLiteral("order"));
    EXPECT_EQ(message->text(), QStringLiteral("A definition named \"order\" already exists."));
    EXPECT_TRUE(message->isVisible());
    EXPECT_FALSE(create->isEnabled());
    shown.save(*sheet, QStringLiteral("composer-new-definition-taken.png"));
    // Return goes to the disabled default button, so no definition is created and the sheet stays
    // open.
    QTest::keyClick(name, Qt::Key_Return); // a disabled default button creates nothing
    settle();
    EXPECT_TRUE(shown.sidebar.newDefinitionSheet());
    // Appends to "order", giving "order:x". The colon makes it no valid unprefixed name, so the
    // message changes.
    QTest::keyClicks(name, QStringLiteral(":x"));
    EXPECT_EQ(message->text(), QStringLiteral("Invalid XML name."));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Extended"));
    EXPECT_TRUE(create->isEnabled());

    // A derived type: the base picker starts on the first available type; a base typed
    // by hand joins the picker first, and its Return does not create.
    auto* category = sheet->findChild<QComboBox*>(QStringLiteral("composer.newdefinition.category"));
    // Category index 1 is a derived category: it shows the base picker, preselected to
    // AddressType, the only complex type in the schema. It also swaps the content widget for the
    // extension one.
    category->setCurrentIndex(1);
    emit category->activated(1);
    settle();
    auto* picker = sheet->findChild<QComboBox*>(QStringLiteral("composer.newdefinition.base.picker"));
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->currentText(), QStringLiteral("AddressType"));
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("composer.newdefinition.extension.content"))->isVisible());
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("composer.newdefinition.content"))->isVisible());
    shown.save(*sheet, QStringLiteral("composer-new-definition-sheet.png"));

    // The pencil's tooltip changes while the field is open, telling its two roles apart.
    auto* pencil = sheet->findChild<QToolButton*>(QStringLiteral("composer.newdefinition.base.edit"));
    EXPECT_EQ(pencil->toolTip(), QStringLiteral("Edit type name manually"));
    click(pencil);
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("composer.newdefinition.base.field"));
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(pencil->toolTip(), QStringLiteral("Confirm type name"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("xs:anyType"));
    // Return in the base field only commits the name. The sheet stays, and the typed name becomes
    // the picker's first, current item.
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    ASSERT_TRUE(shown.sidebar.newDefinitionSheet());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->itemText(0), QStringLiteral("xs:anyType"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("xs:anyType"));

    // Create writes an extension of xs:anyType that the meta-schema accepts, and highlights the
    // new type.
    click(create);
    EXPECT_FALSE(shown.sidebar.newDefinitionSheet());
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:complexType name=\"Extended\">"));
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:extension base=\"xs:anyType\">"));
    EXPECT_TRUE(isValidSchema(shown.state().sourceText()));
    EXPECT_TRUE(shown.isHighlighted(QStringLiteral("Extended")));

    // A union asks for member types.
    shown.add(QStringLiteral("Simple Type"));
    sheet = shown.sidebar.newDefinitionSheet();
    ASSERT_TRUE(sheet);
    // Choosing Union shows the member field. With no members, the message appears at once.
    click(sheet->findChild<QRadioButton*>(QStringLiteral("composer.newdefinition.variant.Union")));
    auto* members = sheet->findChild<QLineEdit*>(QStringLiteral("composer.newdefinition.members"));
    ASSERT_TRUE(members->isVisible());
    message = sheet->findChild<QLabel*>(QStringLiteral("composer.newdefinition.message"));
    EXPECT_EQ(message->text(), QStringLiteral("At least one member type is required."));
    QTest::keyClicks(members, QStringLiteral("xs:int xs:date"));
    shown.save(*sheet, QStringLiteral("composer-new-definition-union.png"));
    click(sheet->findChild<QPushButton*>(QStringLiteral("composer.newdefinition.create")));
    // The members go into memberTypes as typed, separated by single blanks.
    EXPECT_TRUE(holds(shown.state().sourceText(), "<xs:union memberTypes=\"xs:int xs:date\"/>"));
    EXPECT_TRUE(isValidSchema(shown.state().sourceText()));
}

TEST(GlobalItemsSidebar, ItsShadesFollowTheAppearance) {
    ShownSidebar shown(sidebarSchema, true);
    const QPalette light = QApplication::palette();
    // Restores the original palette when the test ends, even after a failed assertion, so later
    // tests run in the light palette.
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{light};
    auto shade = [&] { return shown.sidebar.palette().color(QPalette::Window).lightnessF(); };
    // In the light palette the sidebar is darker than the application's window colour.
    EXPECT_LT(shade(), light.color(QPalette::Window).lightnessF());

    QPalette dark = light;
    // A dark palette set application-wide; the sidebar must follow it when the events settle.
    dark.setColor(QPalette::Window, QColor(38, 38, 40));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(50, 50, 52));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    settle();
    // In the dark palette the sidebar is lighter than the window, yet stays below mid lightness.
    EXPECT_GT(shade(), dark.color(QPalette::Window).lightnessF());
    EXPECT_LT(shade(), 0.5);
    shown.clickRow(shown.row(QStringLiteral("AddressType")));
    shown.save(shown.sidebar, QStringLiteral("composer-sidebar-dark.png"));
}

// The sidebar of the composer for DocBook 5: its own definitions with the imported
// xml: and xlink: schemas, the article the root.
TEST(GlobalItemsSidebar, DocBookListsItsDefinitionsAndImports) {
    // The test is skipped when the DocBook schema is not installed at this path.
    const std::filesystem::path path = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "docbook5-xml is not installed";
    RealSchema real(path);
    LoadedComposer composer(RealSchema::readAll(path));
    // Loads the parsed schema set with its imports, as the application would, rather than through
    // loadWithImports.
    composer.state.load(real.set, real.document, XMLApiKit::XSDSchemaNode(real.document.root));
    auto* sidebar = new GlobalItemsSidebarView(composer.state);
    ComposerView view(composer.state, sidebar);
    view.resize(1300, 760);
    view.setSidebarWidth(280);
    view.show();
    settle();

    std::size_t listed = 0;
    // Every definition of the schema's own is listed once. Import sections are left out of the
    // count because their definitions belong to other schemas.
    for (const auto& section : sidebar->model()->sections())
        if (!section.isImported()) listed += section.items.size();
    EXPECT_EQ(listed, composer.state.globalDefinitions().size());
    EXPECT_GT(listed, 300u);
    EXPECT_GE(composer.state.importedDefinitionGroups().size(), 2u);
    EXPECT_EQ(sidebar->model()->sections().front().title, "Elements");

    auto article = composer.global("element:article");
    ASSERT_TRUE(article);
    // Selecting the article from the state, not by a click, must still highlight its row and
    // scroll it into view.
    composer.state.revealAndSelect(article);
    settle();
    const QModelIndex row = sidebar->indexOf(Accessibility::sidebarItemID(QStringLiteral("article")));
    EXPECT_TRUE(row.data(SidebarListModel::IsActiveRole).toBool());
    EXPECT_TRUE(sidebar->list()->viewport()->rect().contains(sidebar->list()->visualRect(row)));
    view.grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/composer-sidebar-docbook.png"));
    const QImage bar = sidebar->toolbar()->grab().toImage();
    // The toolbar picture is saved at three times its size, so its icons can be inspected.
    bar.scaled(bar.size() * 3).save(QStringLiteral(VIMBO_TEST_OUTPUT "/composer-sidebar-toolbar.png"));

    // Complex types closed, the imports opened, a filter typed.
    sidebar->setCategoryExpanded(SidebarCategory::complexTypes, false);
    for (const auto& group : composer.state.importedDefinitionGroups()) sidebar->setImportExpanded(group.id, true);
    sidebar->setSearchText(QStringLiteral("title"));
    settle();
    EXPECT_TRUE(sidebar->indexOf(Accessibility::sidebarItemID(QStringLiteral("titleabbrev"))).isValid());
    sidebar->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/composer-sidebar-docbook-filtered.png"));
}

// Tens of thousands of globals: listed, filtered key by key and cleared again, each
// answer complete. Their speed is measured by vimbo-sidebar-bench.
TEST(GlobalItemsSidebar, ThirtyThousandDefinitionsFilterKeyByKey) {
    // A state without a schema, filled directly with definitions. Every third one is a complex
    // type: 10000 complex types and 20000 elements.
    ComposerState state;
    std::vector<SchemaNodeRef> nodes;
    constexpr int count = 30000;
    for (int at = 0; at < count; ++at) {
        const SchemaNodeKind kind = at % 3 == 0 ? SchemaNodeKind::complexType : SchemaNodeKind::element;
        nodes.push_back(SchemaNodeViewModel::make(Platform::UUID::random(), kind, "definition" + std::to_string(at)));
    }
    state.setGlobalDefinitions(nodes);
    GlobalItemsSidebarView sidebar(state);
    sidebar.resize(280, 600);
    sidebar.show();
    settle();
    // Two sections, elements first with 20000 rows.
    ASSERT_EQ(sidebar.model()->rowCount(), 2);
    EXPECT_EQ(sidebar.model()->rowCount(sidebar.model()->index(0, 0)), 20000);

    auto* search = sidebar.findChild<QLineEdit*>(QString::fromUtf8(Accessibility::sidebarSearch));
    search->setFocus();
    // "N2999" matches, ignoring case, "definitioN2999" and the ten names from definition29990 to
    // definition29999, which makes 11. Each key press filters the full list again.
    QTest::keyClicks(search, QStringLiteral("N2999"));
    settle();
    // definition2999 and definition29990 … definition29999.
    std::size_t shown = 0;
    for (const auto& section : sidebar.model()->sections()) shown += section.items.size();
    EXPECT_EQ(shown, 11u);

    // A name changed in place is listed under its new name on the next turn.
    nodes[1]->setName("renamedN2999");
    settle();
    EXPECT_TRUE(sidebar.indexOf(Accessibility::sidebarItemID(QStringLiteral("renamedN2999"))).isValid());
    search->clear();
    settle();
    // The rename changed no kind, so Complex Types still lists all 10000 once the filter is
    // cleared.
    EXPECT_EQ(sidebar.model()->rowCount(sidebar.model()->index(1, 0)), 10000);

    // Where the user scrolled to stays when the list is drawn again.
    QScrollBar* scroll = sidebar.list()->verticalScrollBar();
    // Scrolls to halfway. Renaming another element redraws the list, and the scroll position must
    // stay where it was.
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    ASSERT_GT(scrolled, 0);
    nodes[2]->setName("renamedAgain");
    settle();
    EXPECT_TRUE(sidebar.indexOf(Accessibility::sidebarItemID(QStringLiteral("renamedAgain"))).isValid());
    EXPECT_EQ(scroll->value(), scrolled);
}
