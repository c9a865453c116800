#include "App/State/DesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QStringList>

#include <set>

namespace App {

namespace {

// A file manager that has to start first may take a while; one that never answers
// is given up on after this.
constexpr int callTimeoutMilliseconds = 10000;

// Each folder once, however many of the files it holds.
void openContainingFolders(const DesktopFileManager::OpenFolder& openFolder,
                           const std::vector<std::filesystem::path>& files) {
    std::set<std::filesystem::path> folders;
    for (const auto& file : files) folders.insert(file.parent_path());
    for (const auto& folder : folders) openFolder(DesktopFileManager::fileURL(folder));
}

} // namespace

DesktopFileManager::DesktopFileManager()
    : DesktopFileManager([] { return QDBusConnection::sessionBus(); }, QString::fromLatin1(serviceName),
                         [](const QUrl& folder) { QDesktopServices::openUrl(folder); }) {}

DesktopFileManager::DesktopFileManager(Bus bus, QString service, OpenFolder openFolder)
    : bus_(std::move(bus)), service_(std::move(service)), openFolder_(std::move(openFolder)) {}

QUrl DesktopFileManager::fileURL(const std::filesystem::path& file) {
    // The path's bytes in the file system's encoding, whatever they are.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(file.string())));
}

void DesktopFileManager::revealFiles(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    QDBusConnection bus = bus_();
    if (!bus.isConnected()) {
        openContainingFolders(openFolder_, files);
        return;
    }
    QStringList uris;
    for (const auto& file : files) uris << QString::fromUtf8(fileURL(file).toEncoded());
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QString::fromLatin1(objectPath),
                                                       QString::fromLatin1(interfaceName), QStringLiteral("ShowItems"));
    // No startup notification: the program has no token to hand on.
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMilliseconds));
    // Only the answer decides, so that a file manager started on demand is waited for.
    auto fallback = [openFolder = openFolder_, files](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) openContainingFolders(openFolder, files);
        finished->deleteLater();
    };
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, fallback);
}

} // namespace App
