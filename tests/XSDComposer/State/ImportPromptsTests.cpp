// The dialogs with which the composer asks for a schema file, answered as a person
// would: the alert's buttons clicked, a file picked in the panel.
#include "XSDComposer/State/ComposerImportPrompts.h"

#include "Support/ScratchFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Support/ModalDialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace XSDComposer;

namespace {

using vimbo_test::buttonTitled;
using vimbo_test::whenModal;

} // namespace

// The handler passed to whenModal must be installed before confirmSaveFirst, because that call
// blocks until a button of the alert is clicked. The result is true for any button other than
// Cancel.
TEST(ComposerImportPrompts, TheSaveAlertAsksFirstAndTellsWhichButtonWasClicked) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto prompts = ComposerImportPrompts::dialogs(&window);
    for (const QString& clicked : {QStringLiteral("Cancel"), QStringLiteral("Save\u2026")}) {
        SCOPED_TRACE(clicked.toStdString());
        QString message, informative;
        QStringList buttons;
        whenModal([&](QWidget* modal) {
            auto* alert = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(alert);
            message = alert->text();
            informative = alert->informativeText();
            for (auto* button : alert->buttons()) buttons << button->text();
            // The screenshot is saved for inspection only; no check reads it.
            alert->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/import-save-alert.png"));
            auto* button = buttonTitled(alert, clicked);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        const bool saves = prompts->confirmSaveFirst();
        EXPECT_EQ(saves, clicked != QStringLiteral("Cancel"));
        EXPECT_EQ(message, QStringLiteral("Save Document First"));
        EXPECT_EQ(informative, QStringLiteral("The document must be saved before adding imports or includes, so "
                                              "that relative file paths can be computed correctly."));
        EXPECT_TRUE(buttons.contains(QStringLiteral("Save\u2026")) && buttons.contains(QStringLiteral("Cancel")));
    }
}

TEST(ComposerImportPrompts, ThePanelGivesTheChosenFileOrNothing) {
    vimbo_test::ScratchFolder scratch;
    const auto file = scratch / "orders.xsd";
    std::ofstream(file) << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>";
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto prompts = ComposerImportPrompts::dialogs(&window);

    QString title;
    whenModal([&](QWidget* modal) {
        auto* panel = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(panel);
        title = panel->windowTitle();
        panel->grab().save(QStringLiteral(VIMBO_TEST_OUTPUT "/import-file-panel.png"));
        // The test finds the name field by its object name "fileNameEdit", so it relies on Qt's
        // widget-based file dialog. Typing the full path and pressing Return accepts the file.
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QString::fromStdString(file.string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(prompts->chooseSchemaFile(), file);
    EXPECT_EQ(title, QStringLiteral("Select an XSD schema file"));

    // Escape closes the panel without a choice, and chooseSchemaFile reports that as nullopt.
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(prompts->chooseSchemaFile(), std::nullopt);
}
