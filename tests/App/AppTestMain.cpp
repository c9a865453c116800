// Runs the application's tests inside a QApplication prepared as the program prepares
// its own, drawing offscreen unless told otherwise.
#include "App/Window/WebPreviewView.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    App::WebPreviewView::prepareApplication();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
