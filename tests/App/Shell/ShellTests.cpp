// The application's main queue, its document controller and its desktop entry.
#include "App/Shell/DocumentController.h"
#include "App/Shell/QtMainQueue.h"
#include "App/Window/XMLVimboDocument.h"

#include "DocumentEngine/FileType.h"

#include "Platform/FileIO.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>

TEST(ShellTests, WorkPostedFromAnyThreadRunsOnTheMainThreadInALaterTurn) {
    App::QtMainQueue queue;
    std::atomic<int> ran = 0;
    QThread* mainThread = QCoreApplication::instance()->thread();
    std::atomic<bool> onMainThread = true;
    auto work = [&] {
        // ANDed in, so one run off the main thread keeps the flag false for good.
        onMainThread = onMainThread && QThread::currentThread() == mainThread;
        ++ran;
    };
    queue.post(work);
    // Even posted from the main thread, the work does not run inside post.
    EXPECT_EQ(ran, 0); // not inside the post
    // The second post comes from another thread; joined before waiting so both are posted.
    std::thread poster([&] { queue.post(work); });
    poster.join();
    // qWaitFor turns the event loop for up to 5 seconds so the posted work can run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran == 2; }, 5000));
    EXPECT_TRUE(onMainThread);
}

TEST(ShellTests, TheDocumentControllerHoldsEachFileObjectOnce) {
    auto defaults = Platform::UserDefaults::inMemory();
    App::DocumentController controller(*defaults);
    auto document = DocumentEngine::Document::create(Platform::UUID::random(), std::nullopt,
                                                     DocumentEngine::FileType::xml, "");
    auto file = std::make_shared<App::XMLVimboDocument>(document);
    controller.addDocument(file);
    // Adding the same shared object a second time keeps a single entry.
    controller.addDocument(file);
    EXPECT_EQ(controller.documents().size(), 1u);
    // Removal goes by the object itself, leaving the list empty.
    controller.removeDocument(*file);
    EXPECT_TRUE(controller.documents().empty());
}

// The desktop offers the program for exactly the document kinds it knows.
TEST(ShellTests, TheDesktopEntryDeclaresTheTypesOfTheFileTypeTable) {
    std::string entry = Platform::readTextFile(std::filesystem::path(VIMBO_RESOURCES) / "xml-vimbo.desktop");
    std::set<std::string> declared;
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("MimeType=")) continue;
        // substr(9) skips the nine characters of "MimeType=".
        std::istringstream types(line.substr(9));
        // Split on ';'; the empty piece after a trailing semicolon is skipped.
        for (std::string type; std::getline(types, type, ';');)
            if (!type.empty()) declared.insert(type);
    }
    std::set<std::string> known;
    for (DocumentEngine::FileType type : DocumentEngine::FileType::allCases()) known.insert(type.utType().mimeType);
    // Set equality: a type missing from the entry and an extra one both fail.
    EXPECT_EQ(declared, known);
    // The newlines on each side make these whole lines, not parts of longer ones.
    EXPECT_NE(entry.find("\nExec=xml-vimbo %F\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=xml-vimbo\n"), std::string::npos);
}
