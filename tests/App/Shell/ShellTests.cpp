// The application's main queue and its document controller.
#include "App/Shell/DocumentController.h"
#include "App/Shell/QtMainQueue.h"
#include "App/Window/XMLVimboDocument.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ShellTests, WorkPostedFromAnyThreadRunsOnTheMainThreadInALaterTurn) {
    App::QtMainQueue queue;
    std::atomic<int> ran = 0;
    QThread* mainThread = QCoreApplication::instance()->thread();
    std::atomic<bool> onMainThread = true;
    auto work = [&] {
        onMainThread = onMainThread && QThread::currentThread() == mainThread;
        ++ran;
    };
    queue.post(work);
    EXPECT_EQ(ran, 0); // not inside the post
    std::thread poster([&] { queue.post(work); });
    poster.join();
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
    controller.addDocument(file);
    EXPECT_EQ(controller.documents().size(), 1u);
    controller.removeDocument(*file);
    EXPECT_TRUE(controller.documents().empty());
}
