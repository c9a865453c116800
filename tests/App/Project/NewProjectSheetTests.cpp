// The new-project sheet, driven from the Project menu as a person does: the name typed,
// a card clicked, the folder chosen, and the three kinds of project that come of it.
#include "App/Project/ProjectTestSupport.h"

#include "App/Project/NewProjectSheet.h"
#include "App/Shell/WelcomeView.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentSheets.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/DocumentWindowView.h"

#include "TransformEngine/BuiltInXSLTProcessor.h"

#include "XMLEngine/SchemaValidator.h"

#include "ProjectEngine/ProjectURLResolver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace app_test;
using App::NewProjectSheet;
using App::NewProjectTemplate;
using Path = std::filesystem::path;

namespace {

const char* const sample = "<catalog>\n  <item/>\n</catalog>\n";

NewProjectSheet* presentedSheet(AppHarness& app) {
    App::DocumentWindowView* window = app.currentWindow();
    if (!window) return nullptr;
    return qobject_cast<NewProjectSheet*>(window->sheets().presented(App::DocumentSheets::Sheet::newProject));
}

// Project > New Project…
NewProjectSheet* openSheet(AppHarness& app) {
    commands(app).action(App::Command::newProject)->trigger();
    AppHarness::waitFor([&] { return presentedSheet(app) && presentedSheet(app)->isVisible(); });
    return presentedSheet(app);
}

// Clicks into the name field, selects what it holds and types over it.
void typeName(NewProjectSheet& sheet, const QString& name) {
    QLineEdit* field = sheet.nameField();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (name.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    for (char32_t character : name.toUcs4()) {
        if (character < 0x80) {
            QTest::keyClick(field, static_cast<char>(character));
            continue;
        }
        // Beyond the test keyboard's keys, the character comes as text, as from an input method.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&character, 1));
        QApplication::sendEvent(field, &press);
    }
}

void clickCard(NewProjectSheet& sheet, NewProjectTemplate kind, std::optional<QPoint> at = std::nullopt) {
    QAbstractButton* card = sheet.card(kind);
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, at.value_or(card->rect().center()));
    AppHarness::settle();
}

// The pending values as the sheet leaves them, before the window takes them.
struct PendingSpy {
    std::vector<std::optional<std::string>> names;
    std::vector<std::optional<NewProjectTemplate>> kinds;
    explicit PendingSpy(App::AppState& state) {
        QObject::connect(&state, &App::AppState::pendingProjectNameChanged, &state,
                         [this, &state] { names.push_back(state.pendingProjectName()); });
        QObject::connect(&state, &App::AppState::pendingProjectTemplateChanged, &state,
                         [this, &state] { kinds.push_back(state.pendingProjectTemplate()); });
    }
};

std::string serialized(const ProjectEngine::Project& project) {
    return ProjectEngine::ProjectSerializer::serialize(project);
}

} // namespace

// Each kind of project, named in the sheet, lands in the folder chosen after it:
// its file there reads back as the project now open, and the tree shows its groups.
TEST(NewProjectSheetTests, EachCardCreatesItsKindOfProjectInTheChosenFolder) {
    struct Case {
        NewProjectTemplate kind;
        QString name;
        QStringList rows;
    };
    const Case cases[] = {
        {NewProjectTemplate::standard, QStringLiteral("Atlas"),
         {QStringLiteral("XML Documents/"), QStringLiteral("XML W3C Schemas/"), QStringLiteral("XSL Templates/"),
          QStringLiteral("XHTML Files/")}},
        {NewProjectTemplate::empty, QStringLiteral("Bare"), {}},
    };
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Path folder = app.scratch / c.name.toStdString();
        std::filesystem::create_directories(folder);
        NewProjectSheet* sheet = openSheet(app);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled"));
        typeName(*sheet, c.name);
        app.prompts->folderAnswers.push_back(folder);
        clickCard(*sheet, c.kind);
        ASSERT_TRUE(AppHarness::waitFor([&] {
            return app.state().currentProject() && app.state().currentProject()->name == c.name.toStdString();
        }));
        EXPECT_EQ(presentedSheet(app), nullptr);
        EXPECT_FALSE(app.state().isNewProjectSheetPresented());
        EXPECT_EQ(app.prompts->folderPanels.back().prompt, QStringLiteral("Create Project Here"));

        Path file = folder / (c.name.toStdString() + ".zvp");
        ASSERT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(app.state().projectFileURL(), file);
        EXPECT_FALSE(app.state().isProjectDirty());
        auto stored = ProjectEngine::ProjectSerializer::deserialize(Platform::readFile(file));
        EXPECT_EQ(serialized(stored), serialized(*app.state().currentProject()));

        App::ProjectNavigatorView* navigator = projectNavigator(app);
        ASSERT_NE(navigator, nullptr);
        EXPECT_EQ(visibleRows(*navigator), c.rows);
        if (c.kind == NewProjectTemplate::standard) AppHarness::picture(app.window(), "new-project-standard.png");
    }
}

// The sample project is copied into the chosen folder and opened at its instance,
// which the schema beside it accepts and the stylesheet beside it turns into a page.
TEST(NewProjectSheetTests, TheSampleProjectOpensItsInstanceWhichValidatesAndTransforms) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    Path folder = app.scratch / "Library";
    std::filesystem::create_directories(folder);
    NewProjectSheet* sheet = openSheet(app);
    ASSERT_NE(sheet, nullptr);
    AppHarness::picture(*sheet, "new-project-sheet.png");
    typeName(*sheet, QStringLiteral("Lending"));
    app.prompts->folderAnswers.push_back(folder);
    clickCard(*sheet, NewProjectTemplate::sample);

    ASSERT_TRUE(AppHarness::waitFor([&] { return app.state().currentProject().has_value(); }));
    EXPECT_EQ(app.prompts->folderPanels.back().prompt, QStringLiteral("Create Sample Here"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Lending.zvp"));
    for (const char* name : {"library.xml", "library.xsd", "library-to-html.xsl"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    ASSERT_TRUE(AppHarness::waitFor([&] {
        auto tab = app.state().activeTab();
        return tab && tab->document()->fileURL() == folder / "library.xml";
    }));
    EXPECT_EQ(app.tabTitles().back(), QStringLiteral("library.xml"));
    std::string instance = app.state().activeTab()->document()->text();
    EXPECT_EQ(app.editorText().toStdString(), instance);

    XMLEngine::SchemaValidator validator(Platform::readFile(folder / "library.xsd"));
    auto result = validator.validate(instance);
    EXPECT_TRUE(result.isValid()) << (result.diagnostics.empty() ? "" : result.diagnostics.front().message);

    const auto& binding = app.state().currentProject()->transformationBindings.at(0);
    TransformEngine::TransformInput input;
    input.xmlContent = instance;
    input.xsltContent = Platform::readFile(ProjectEngine::ProjectURLResolver(folder).url(binding.xslPath));
    input.parameters = binding.parameters;
    std::optional<TransformEngine::Outcome<TransformEngine::TransformOutput>> outcome;
    app.state().builtInProcessor()->transform(input, {}, [&](auto result) { outcome.emplace(std::move(result)); });
    ASSERT_TRUE(AppHarness::waitFor([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->hasValue());
    EXPECT_EQ(outcome->value().contentType, TransformEngine::TransformOutput::ContentType::html);
    EXPECT_NE(outcome->value().content.find("<h1>Riverside Lending Library: Catalogue</h1>"), std::string::npos);

    // The tree shows the sample's groups with its instance selected.
    App::ProjectNavigatorView* navigator = projectNavigator(app);
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(visibleRows(*navigator),
              (QStringList{QStringLiteral("XML Documents/"), QStringLiteral("  library.xml"),
                           QStringLiteral("XML W3C Schemas/"), QStringLiteral("XSL Templates/"),
                           QStringLiteral("XHTML Files/")}));
    EXPECT_EQ(navigator->selection(), app.state().activeProjectFileID());
}

// What the sheet leaves behind: the name as typed ("Untitled" for an empty field, no
// trimming), the card's kind, and a fresh "Untitled" the next time it opens.
TEST(NewProjectSheetTests, TheCardLeavesTheNameAsTypedAndTheKind) {
    struct Case {
        QString typed;
        NewProjectTemplate kind;
        std::string pending;
    };
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    PendingSpy pending(app.state());
    for (const Case& c : {Case{QString(), NewProjectTemplate::sample, "Untitled"},
                          Case{QStringLiteral("   "), NewProjectTemplate::empty, "   "},
                          Case{QStringLiteral("Ünïcode ✓"), NewProjectTemplate::standard, "Ünïcode ✓"}}) {
        SCOPED_TRACE(c.pending);
        pending.names.clear();
        pending.kinds.clear();
        NewProjectSheet* sheet = openSheet(app);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled"));
        typeName(*sheet, c.typed);
        clickCard(*sheet, c.kind);
        EXPECT_EQ(presentedSheet(app), nullptr);
        ASSERT_FALSE(pending.names.empty());
        EXPECT_EQ(pending.names.front(), c.pending);
        ASSERT_FALSE(pending.kinds.empty());
        EXPECT_EQ(pending.kinds.front(), c.kind);
        // The window takes both and asks for a folder, which is refused here.
        EXPECT_FALSE(app.state().pendingProjectTemplate().has_value());
        AppHarness::settle();
    }
    EXPECT_FALSE(app.state().currentProject().has_value());
}

// Escape and "Cancel" close the sheet leaving nothing; Return in the name field
// chooses nothing and closes nothing.
TEST(NewProjectSheetTests, EscapeAndCancelLeaveNothingAndReturnDoesNothing) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    PendingSpy pending(app.state());

    NewProjectSheet* sheet = openSheet(app);
    ASSERT_NE(sheet, nullptr);
    typeName(*sheet, QStringLiteral("Kept"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    AppHarness::settle();
    EXPECT_EQ(presentedSheet(app), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Kept"));

    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_EQ(presentedSheet(app), nullptr);
    EXPECT_FALSE(app.state().isNewProjectSheetPresented());

    sheet = openSheet(app);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled"));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_EQ(presentedSheet(app), nullptr);

    EXPECT_TRUE(pending.names.empty());
    EXPECT_TRUE(pending.kinds.empty());
    EXPECT_TRUE(app.prompts->folderPanels.empty());
    EXPECT_FALSE(app.state().currentProject().has_value());
}

// The whole 140 by 100 content of a card is its button, the space between its texts
// too; the 12-point ring around it is drawn but takes no click.
TEST(NewProjectSheetTests, OnlyTheCardsContentTakesTheClick) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    PendingSpy pending(app.state());
    NewProjectSheet* sheet = openSheet(app);
    ASSERT_NE(sheet, nullptr);
    QAbstractButton* card = sheet->card(NewProjectTemplate::empty);
    EXPECT_EQ(card->size(), QSize(140, 100));
    EXPECT_EQ(card->objectName(), QStringLiteral("Empty"));
    QWidget* plate = card->parentWidget();
    EXPECT_EQ(plate->size(), QSize(164, 124));

    for (QPoint ring : {QPoint(4, 4), QPoint(plate->width() - 5, plate->height() / 2), QPoint(80, plate->height() - 3)}) {
        QTest::mouseClick(plate, Qt::LeftButton, Qt::NoModifier, ring);
        AppHarness::settle();
    }
    EXPECT_EQ(presentedSheet(app), sheet);
    EXPECT_TRUE(pending.kinds.empty());

    // Near the corner of the content, far from any text.
    clickCard(*sheet, NewProjectTemplate::empty, QPoint(2, 97));
    EXPECT_EQ(presentedSheet(app), nullptr);
    // Set by the card, then taken by the window.
    EXPECT_EQ(pending.kinds, (std::vector<std::optional<NewProjectTemplate>>{NewProjectTemplate::empty, std::nullopt}));
}

// The cards in their order, with their titles and what each makes.
TEST(NewProjectSheetTests, TheCardsStandInTheirOrder) {
    AppHarness app;
    app.launch({app.write("a.xml", sample)});
    NewProjectSheet* sheet = openSheet(app);
    ASSERT_NE(sheet, nullptr);
    std::vector<std::pair<QString, QString>> shown;
    int left = -1;
    for (const auto& card : NewProjectSheet::cards()) {
        QAbstractButton* button = sheet->card(card.kind);
        shown.emplace_back(button->objectName(), button->accessibleDescription());
        int x = button->mapTo(sheet, QPoint()).x();
        EXPECT_GT(x, left);
        left = x;
    }
    EXPECT_EQ(shown, (std::vector<std::pair<QString, QString>>{
                         {QStringLiteral("Standard"), QStringLiteral("Project with default groups")},
                         {QStringLiteral("Sample"), QStringLiteral("Example project with sample files")},
                         {QStringLiteral("Empty"), QStringLiteral("Empty project, no groups")}}));
    EXPECT_EQ(sheet->nameField()->placeholderText(), QStringLiteral("Project Name"));
    EXPECT_EQ(sheet->nameField()->width(), 200);
    // Label and field side by side, 8 points apart, in the middle of the sheet.
    QLabel* label = nullptr;
    for (QLabel* candidate : sheet->findChildren<QLabel*>())
        if (candidate->buddy() == sheet->nameField()) label = candidate;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Project Name:"));
    EXPECT_EQ(sheet->nameField()->x() - (label->x() + label->width()), 8);
    EXPECT_LE(std::abs(label->x() - (sheet->width() - sheet->nameField()->x() - sheet->nameField()->width())), 1);
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
}

namespace {

// Every new-project sheet on the screen, whichever window presents it.
std::vector<NewProjectSheet*> visibleSheets() {
    std::vector<NewProjectSheet*> sheets;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* sheet = qobject_cast<NewProjectSheet*>(widget); sheet && sheet->isVisible()) sheets.push_back(sheet);
    return sheets;
}

} // namespace

// The welcome window's "New Project" button and the menu's "New Project…" ask for the
// one sheet: over the welcome window while it is the only window, over the document
// window once documents are open, never both. The welcome window's sheet makes the
// project as the document window's does.
TEST(NewProjectSheetTests, TheWelcomeWindowAndTheMenuShowTheSameOneSheet) {
    AppHarness app;
    app.launch();
    App::WelcomeWindow* welcome = app.welcomeWindow();
    ASSERT_NE(welcome, nullptr);
    auto* button = welcome->findChild<QPushButton*>(QStringLiteral("newProjectButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(AppHarness::waitFor([] { return visibleSheets().size() == 1; }));
    NewProjectSheet* sheet = visibleSheets().front();
    EXPECT_EQ(sheet, welcome->view().sheets().presented(App::DocumentSheets::Sheet::newProject));
    EXPECT_EQ(sheet->parentWidget()->window(), welcome);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled"));
    // The sheet is a window of its own: drawn where it stands over the welcome window.
    {
        QImage picture = AppHarness::picture(*welcome, "new-project-over-welcome.png");
        QPainter painter(&picture);
        painter.drawPixmap(sheet->mapToGlobal(QPoint()) - welcome->mapToGlobal(QPoint()), sheet->grab());
        painter.end();
        picture.save(QStringLiteral(VIMBO_TEST_OUTPUT "/new-project-over-welcome.png"));
    }
    // Asking again while it is shown shows no second one.
    commands(app).action(App::Command::newProject)->trigger();
    AppHarness::settle();
    EXPECT_EQ(visibleSheets(), std::vector<NewProjectSheet*>{sheet});

    Path folder = app.scratch / "FromWelcome";
    std::filesystem::create_directories(folder);
    typeName(*sheet, QStringLiteral("Welcomed"));
    app.prompts->folderAnswers.push_back(folder);
    clickCard(*sheet, NewProjectTemplate::standard);
    ASSERT_TRUE(AppHarness::waitFor([&] { return app.state().currentProject().has_value(); }));
    EXPECT_EQ(app.state().projectFileURL(), folder / "Welcomed.zvp");
    EXPECT_TRUE(visibleSheets().empty());

    // With a document open, the menu's sheet is the document window's, and only it.
    app.open({app.write("a.xml", sample)});
    ASSERT_EQ(app.welcomeWindow(), nullptr);
    NewProjectSheet* fromMenu = openSheet(app);
    ASSERT_NE(fromMenu, nullptr);
    EXPECT_EQ(visibleSheets(), std::vector<NewProjectSheet*>{fromMenu});
    QTest::keyClick(fromMenu->nameField(), Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_TRUE(visibleSheets().empty());
}
