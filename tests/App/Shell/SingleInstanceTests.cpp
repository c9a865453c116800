// One running copy per session: a later start hands its files over the local socket
// and the running copy takes paths only, within bounds.
#include "App/Shell/SingleInstance.h"

#include "Support/ScratchFolder.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>

using App::SingleInstance;
using Path = std::filesystem::path;

namespace {

// A private runtime folder, as the session gives one.
struct RuntimeFolder {
    vimbo_test::ScratchFolder scratch;
    Path socket() const { return *SingleInstance::socketPath(scratch.path().c_str()); }
};

// A later start, on its own thread as it is its own process: the running copy's loop
// must go on to answer it.
SingleInstance::Role startAgain(const Path& socket, std::vector<Path> files) {
    auto role = std::async(std::launch::async, [socket, files] {
        SingleInstance later(socket);
        return later.start(files);
    });
    while (role.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) QTest::qWait(1);
    return role.get();
}

// Raw bytes sent as a client would, waiting for the running copy to answer or drop.
QByteArray send(const Path& socket, const QByteArray& bytes) {
    auto reply = std::async(std::launch::async, [socket, bytes] {
        QLocalSocket client;
        client.connectToServer(QString::fromLocal8Bit(socket.c_str()));
        if (!client.waitForConnected(2000)) return QByteArray("not connected");
        client.write(bytes);
        client.waitForBytesWritten(2000);
        QByteArray answer;
        while (client.waitForReadyRead(3000)) answer += client.readAll();
        return answer;
    });
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) QTest::qWait(1);
    return reply.get();
}

} // namespace

TEST(SingleInstanceTests, TheSocketLivesOnlyInAPrivateRuntimeFolderOfThisUser) {
    vimbo_test::ScratchFolder folder;
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(SingleInstance::socketPath(folder.path().c_str()), folder / "xml-vimbo.socket");
    ::chmod(folder.path().c_str(), 0750);
    EXPECT_FALSE(SingleInstance::socketPath(folder.path().c_str()).has_value());
    ::chmod(folder.path().c_str(), 0700);
    Path link = folder / "link";
    std::filesystem::create_directory_symlink(folder.path(), link);
    EXPECT_FALSE(SingleInstance::socketPath(link.c_str()).has_value());
    EXPECT_FALSE(SingleInstance::socketPath(nullptr).has_value());
    EXPECT_FALSE(SingleInstance::socketPath("relative/folder").has_value());
}

TEST(SingleInstanceTests, ALaterStartHandsItsFilesToTheRunningCopy) {
    RuntimeFolder runtime;
    SingleInstance running(runtime.socket());
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    QSignalSpy requests(&running, &SingleInstance::openRequested);

    Path odd = Path("/tmp") / std::string("caf\xE9 \n.xml");
    EXPECT_EQ(startAgain(runtime.socket(), {"/tmp/a.xml", odd}), SingleInstance::Role::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }));
    auto files = requests[0][0].value<std::vector<Path>>();
    EXPECT_EQ(files, (std::vector<Path>{"/tmp/a.xml", odd}));

    // Without files: a request for a window.
    EXPECT_EQ(startAgain(runtime.socket(), {}), SingleInstance::Role::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 2; }));
    EXPECT_TRUE(requests[1][0].value<std::vector<Path>>().empty());
}

TEST(SingleInstanceTests, ASocketLeftByACopyThatEndedIsTakenOver) {
    RuntimeFolder runtime;
    {
        SingleInstance ended(runtime.socket());
        ASSERT_EQ(ended.start({}), SingleInstance::Role::primary);
    }
    // The file may stay behind after a crash.
    std::ofstream(runtime.socket()).put('x');
    SingleInstance next(runtime.socket());
    EXPECT_EQ(next.start({"/tmp/a.xml"}), SingleInstance::Role::primary);
}

TEST(SingleInstanceTests, TheRunningCopyTakesAbsolutePathsOnlyAndDropsOversizedRequests) {
    RuntimeFolder runtime;
    SingleInstance running(runtime.socket());
    ASSERT_EQ(running.start({}), SingleInstance::Role::primary);
    QSignalSpy requests(&running, &SingleInstance::openRequested);

    EXPECT_EQ(send(runtime.socket(), QByteArray("relative.xml\0/abs.xml\0\0", 23)), QByteArray("ok\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0][0].value<std::vector<Path>>(), std::vector<Path>{"/abs.xml"});

    // More than a request may hold, never ended: dropped without an answer.
    QByteArray flood(SingleInstance::maximumRequestBytes + 10, 'a');
    flood.prepend('/');
    EXPECT_EQ(send(runtime.socket(), flood), QByteArray());
    // Too many files: dropped too.
    QByteArray many;
    for (std::size_t index = 0; index <= SingleInstance::maximumFiles; ++index) many += QByteArray("/f", 3);
    many += QByteArray(1, '\0');
    EXPECT_EQ(send(runtime.socket(), many), QByteArray());
    QTest::qWait(0);
    EXPECT_EQ(requests.size(), 1);
}
