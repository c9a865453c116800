// Revealing files through the desktop's file manager interface, over a bus of the
// test's own (a peer connection, no bus daemon needed), and the folder opened
// instead where nothing answers there.
#include "App/State/DesktopFileManager.h"

#include "Support/ScratchFolder.h"

#include <QDBusConnection>
#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a file manager offers on the bus, recording what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    int calls = 0;

public slots:
    void ShowItems(const QStringList& uris, const QString&) {
        shown = uris;
        ++calls;
    }
};

// A bus with one peer: the test's side answers as `fileManager` does when given.
struct PeerBus {
    QDBusServer server;
    QDBusConnection client{QString()};
    QString name;

    PeerBus(const std::filesystem::path& folder, FakeFileManager* fileManager, const char* connectionName)
        : server(QStringLiteral("unix:tmpdir=") + QString::fromStdString(folder.string())), name(connectionName) {
        QObject::connect(&server, &QDBusServer::newConnection, [fileManager](const QDBusConnection& connection) {
            if (!fileManager) return;
            QDBusConnection(connection).registerObject(QString::fromLatin1(App::DesktopFileManager::objectPath),
                                                       fileManager, QDBusConnection::ExportAllSlots);
        });
        client = QDBusConnection::connectToPeer(server.address(), name);
    }
    ~PeerBus() { QDBusConnection::disconnectFromPeer(name); }
};

} // namespace

TEST(DesktopFileManagerTests, TheFileManagerOnTheBusShowsTheFilesGoneOrNot) {
    vimbo_test::ScratchFolder scratch;
    FakeFileManager fileManager;
    PeerBus bus(scratch.path(), &fileManager, "reveal-peer");
    ASSERT_TRUE(bus.client.isConnected()) << bus.client.lastError().message().toStdString();
    std::vector<QUrl> opened;
    QDBusConnection client = bus.client;
    App::DesktopFileManager manager([client] { return client; }, QString(),
                                    [&](const QUrl& folder) { opened.push_back(folder); });

    auto present = scratch.write("with space/a#b.xml", "<a/>");
    auto gone = scratch / "gone.xml";
    manager.revealFiles({present, gone});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileManager.calls == 1; }));
    EXPECT_EQ(fileManager.shown,
              (QStringList{QStringLiteral("file://") + QString::fromStdString((scratch / "with%20space/a%23b.xml").string()),
                           QStringLiteral("file://") + QString::fromStdString(gone.string())}));
    // A second call, answered after the first on the same connection: once its answer
    // is back, the first answer has been dealt with too, and opened nothing.
    QDBusMessage second = QDBusMessage::createMethodCall(QString(), QString::fromLatin1(App::DesktopFileManager::objectPath),
                                                         QString::fromLatin1(App::DesktopFileManager::interfaceName),
                                                         QStringLiteral("ShowItems"));
    second << QStringList() << QString();
    EXPECT_EQ(bus.client.call(second, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
    EXPECT_EQ(fileManager.calls, 2);
    EXPECT_TRUE(opened.empty());
}

TEST(DesktopFileManagerTests, WithoutAFileManagerOnTheBusTheFoldersOpenInstead) {
    vimbo_test::ScratchFolder scratch;
    auto first = scratch / "p" / "a.xml";
    auto second = scratch / "p" / "b.xml";
    auto third = scratch / "q" / "c.xml";

    // A bus where nobody offers the interface.
    {
        PeerBus bus(scratch.path(), nullptr, "reveal-nobody");
        ASSERT_TRUE(bus.client.isConnected());
        std::vector<QUrl> opened;
        QDBusConnection client = bus.client;
        App::DesktopFileManager manager([client] { return client; }, QString(),
                                        [&](const QUrl& folder) { opened.push_back(folder); });
        manager.revealFiles({first, second, third});
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }));
        EXPECT_EQ(opened, (std::vector<QUrl>{App::DesktopFileManager::fileURL(scratch / "p"),
                                             App::DesktopFileManager::fileURL(scratch / "q")}));
    }

    // No bus at all: at once.
    std::vector<QUrl> opened;
    App::DesktopFileManager manager([] { return QDBusConnection(QStringLiteral("no-such-connection")); }, QString(),
                                    [&](const QUrl& folder) { opened.push_back(folder); });
    manager.revealFiles({first});
    EXPECT_EQ(opened, std::vector<QUrl>{App::DesktopFileManager::fileURL(scratch / "p")});
    // Nothing to show, nothing opened.
    manager.revealFiles({});
    EXPECT_EQ(opened.size(), 1u);
}

#include "DesktopFileManagerTests.moc"
