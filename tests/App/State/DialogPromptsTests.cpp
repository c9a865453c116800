// The desktop's dialogs behind the questions the model asks, answered as a person
// would: the folder chosen and confirmed, the alert's buttons clicked.
#include "App/State/AppState.h"
#include "App/State/DialogPrompts.h"

#include "Support/ScratchFolder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vimbo_test::buttonTitled;
using vimbo_test::whenModal;

} // namespace

TEST(DialogPromptsTests, TheFolderPanelShowsItsMessageAndPromptAndGivesTheChosenFolder) {
    vimbo_test::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "chosen");
    QString message, prompt;
    bool readOnly = true;
    // The handler is installed before the prompt runs, because the prompt's dialog is modal and
    // the test gets control back only once the dialog has closed.
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        // The panel shows its message in a label of its own, found here by its object name.
        message = dialog->findChild<QLabel*>(QStringLiteral("panelMessage"))->text();
        prompt = dialog->labelText(QFileDialog::Accept);
        readOnly = dialog->testOption(QFileDialog::ReadOnly);
        dialog->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/folder-panel.png"));
        auto* folder = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(folder);
        // Typing the full path into the name field and clicking the accept button stands for a
        // person choosing the folder.
        folder->setText(QString::fromStdString((scratch / "chosen").string()));
        QTest::mouseClick(buttonTitled(dialog, QStringLiteral("Create Project Here")), Qt::LeftButton);
    });
    App::DialogPrompts prompts;
    // The panel starts with an empty message. configureFolderPanel fills it from the given text,
    // and the checks below compare against panel.message, so the test does not depend on the exact
    // wording it builds.
    App::UserPrompts::FolderPanel panel{QString(), true, QStringLiteral("Create Project Here"), {}, {}};
    App::AppState::configureFolderPanel(panel, QStringLiteral("Select the folder where the project \"Pick\" will be created"));
    auto chosen = prompts.chooseFolder(panel);
    EXPECT_EQ(message, panel.message);
    EXPECT_EQ(prompt, QStringLiteral("Create Project Here"));
    // readOnly starts as true, so this check passes only if the open dialog reported itself as not
    // read-only.
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(chosen, scratch / "chosen");
}

TEST(DialogPromptsTests, TheAccessPanelStartsInTheProposedFolderAtItsWidth) {
    vimbo_test::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "proposed" / "inner");
    QString shown;
    int width = 0;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        shown = dialog->directory().absolutePath();
        width = dialog->width();
        dialog->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/access-panel.png"));
        // Nothing is typed, so accepting returns the folder the panel opened in.
        QTest::mouseClick(buttonTitled(dialog, QStringLiteral("Grant Access")), Qt::LeftButton);
    });
    App::DialogPrompts prompts;
    // The fields are the message, a flag that is false here, the button title, the folder to start
    // in and a width of 500.
    App::UserPrompts::FolderPanel panel{QStringLiteral("Grant read access to this folder so XML Vimbo can resolve "
                                                       "included schemas, DTDs, and stylesheets."),
                                        false, QStringLiteral("Grant Access"), scratch / "proposed", 500};
    auto chosen = prompts.chooseFolder(panel);
    EXPECT_EQ(shown, QString::fromStdString((scratch / "proposed").string()));
    EXPECT_EQ(width, 500);
    // Confirmed as it opened: the folder it shows is the one chosen.
    EXPECT_EQ(chosen, scratch / "proposed");
}

TEST(DialogPromptsTests, ACancelledPanelChoosesNothing) {
    // A rejected dialog returns no result. Each prompt gets its own handler, installed just before
    // that prompt runs.
    whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    App::DialogPrompts prompts;
    EXPECT_EQ(prompts.chooseFolder({QStringLiteral("m"), false, QStringLiteral("Open Project"), {}, {}}), std::nullopt);
    whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(prompts.chooseSaveLocation({QStringLiteral("m"), QStringLiteral("Save"), QStringLiteral("a.xml"), {}}),
              std::nullopt);
}

TEST(DialogPromptsTests, TheSavePanelGivesTheNamedFile) {
    vimbo_test::ScratchFolder scratch;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("x.xml"));
        name->setText(QStringLiteral("named.xml"));
        QTest::mouseClick(buttonTitled(dialog, QStringLiteral("Save")), Qt::LeftButton);
    });
    App::DialogPrompts prompts;
    // The panel is given an empty message, the button title, the proposed name x.xml and the
    // scratch folder to start in. The result is that folder joined with the name typed over the
    // proposal.
    auto chosen = prompts.chooseSaveLocation({QString(), QStringLiteral("Save"), QStringLiteral("x.xml"), scratch.path()});
    EXPECT_EQ(chosen, scratch / "named.xml");
}

TEST(DialogPromptsTests, TheAlertAnswersWithTheIndexOfTheClickedButton) {
    using Alert = App::UserPrompts::Alert;
    App::DialogPrompts prompts;
    Alert question{Alert::Style::warning, QStringLiteral("Save changes to project \"P\"?"),
                   QStringLiteral("Your changes will be lost if you don't save them."),
                   {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}};
    // Each pass clicks one button; the answer is that button's position in question.buttons, so 0
    // is Save, 1 is Don't Save and 2 is Cancel.
    for (int index : {0, 1, 2}) {
        QString text, information;
        // The index is captured by value, so each handler clicks the button of its own pass.
        whenModal([&, index](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            text = box->text();
            information = box->informativeText();
            if (index == 0) box->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/save-project-alert.png"));
            QTest::mouseClick(buttonTitled(box, question.buttons[index]), Qt::LeftButton);
        });
        EXPECT_EQ(prompts.runAlert(question), index);
        EXPECT_EQ(text, question.messageText);
        EXPECT_EQ(information, question.informativeText);
    }
    // Without buttons there is one "OK"; Escape on a question with "Cancel" is Cancel.
    whenModal([](QWidget* modal) { QTest::mouseClick(buttonTitled(modal, QStringLiteral("OK")), Qt::LeftButton); });
    // An alert given no buttons shows a single OK, and clicking it answers 0.
    EXPECT_EQ(prompts.runAlert({Alert::Style::critical, QStringLiteral("Cannot Open Project"), QString(), {}}), 0);
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Escape answers 2, the index of Cancel in this question's buttons.
    EXPECT_EQ(prompts.runAlert(question), 2);
}

// The field sits under the texts and above the buttons, holds its first text
// selected, and what is typed there comes back with the button: Return is the first
// button, "Cancel" still passes the text back.
TEST(DialogPromptsTests, TheTextFieldAlertGivesBackTheButtonAndTheTypedText) {
    using Alert = App::UserPrompts::Alert;
    App::DialogPrompts prompts;
    Alert alert{Alert::Style::informational, QStringLiteral("New Group"), QStringLiteral("Enter a name for the new group:"),
                {QStringLiteral("Create"), QStringLiteral("Cancel")}};

    QRect fieldGeometry, informationGeometry, buttonGeometry;
    QString selected;
    whenModal([&](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("alertTextField"));
        ASSERT_TRUE(field);
        // The field's starting text is selected when the alert opens, so the typing below replaces
        // it rather than adding to it.
        selected = field->selectedText();
        // In the alert's coordinates: the buttons sit in a box of their own.
        auto placed = [modal](QWidget* widget) { return QRect(widget->mapTo(modal, QPoint()), widget->size()); };
        fieldGeometry = placed(field);
        informationGeometry = placed(modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")));
        buttonGeometry = placed(buttonTitled(modal, QStringLiteral("Create")));
        modal->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/text-field-alert.png"));
        QTest::keyClicks(field, QStringLiteral("Schemas"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    App::UserPrompts::TextField field{QStringLiteral("New Group")};
    // Return answers with the first button, index 0, and the typed text is written back into
    // field.text.
    EXPECT_EQ(prompts.runTextFieldAlert(alert, field), 0);
    EXPECT_EQ(field.text, QStringLiteral("Schemas"));
    EXPECT_EQ(selected, QStringLiteral("New Group"));
    // The text field has a fixed size of 260 by 24.
    EXPECT_EQ(fieldGeometry.size(), QSize(260, 24));
    // The field's top lies below the top of the informative text, and its bottom lies above the
    // buttons.
    EXPECT_GT(fieldGeometry.top(), informationGeometry.top());
    EXPECT_LT(fieldGeometry.bottom(), buttonGeometry.top());

    whenModal([](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("alertTextField")), QStringLiteral("x"));
        QTest::mouseClick(buttonTitled(modal, QStringLiteral("Cancel")), Qt::LeftButton);
    });
    // The starting text is reset before the second run. Typing "x" replaces the selected "New
    // Group", so Cancel, index 1, comes back with the text "x".
    field.text = QStringLiteral("New Group");
    EXPECT_EQ(prompts.runTextFieldAlert(alert, field), 1);
    EXPECT_EQ(field.text, QStringLiteral("x"));
}

TEST(DialogPromptsTests, TheOpenPanelShowsItsMessage) {
    vimbo_test::ScratchFolder scratch;
    auto file = scratch.write("a.xml", "<a/>");
    QString message;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("panelMessage"));
        ASSERT_TRUE(label);
        message = label->text();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(file.string()));
        // Pressing Return in the name field accepts the panel with the typed path.
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    App::DialogPrompts prompts;
    App::UserPrompts::OpenPanel panel;
    panel.allowsMultipleSelection = true;
    panel.message = QStringLiteral("Select files to add to the project");
    // Even with multiple selection allowed, choosing one file gives a list holding just that file.
    EXPECT_EQ(prompts.chooseFilesToOpen(panel), std::vector<std::filesystem::path>{file});
    EXPECT_EQ(message, panel.message);
}
