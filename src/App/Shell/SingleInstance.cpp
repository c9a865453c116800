/*
 * Makes the first start the listener on a per-user local socket and lets later starts pass their
 * file paths to it. start takes a lock file beside the socket and tries handOver as a client. Only
 * when nobody answers does it remove the stale socket and listen. accept wires each client to
 * receive, which gathers the request across reads, replies, and emits openRequested on a later
 * turn of the event loop.
 */
#include "App/Shell/SingleInstance.h"

#include "Platform/Logger.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

namespace App {

namespace {

constexpr int connectTimeout = 1000;
constexpr int answerTimeout = 10000;
constexpr const char* answer = "ok\n";

QString qtPath(const std::filesystem::path& path) { return QString::fromLocal8Bit(path.c_str()); }

} // namespace

std::optional<std::filesystem::path> SingleInstance::socketPath(const char* runtimeFolder) {
    // Only an absolute path is taken; lstat does not follow a symbolic link, so a link to a folder
    // is rejected as not being a folder.
    if (!runtimeFolder || runtimeFolder[0] != '/') return std::nullopt;
    struct stat info {};
    if (::lstat(runtimeFolder, &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    // The folder must belong to this user and give no permissions at all to group or others, which
    // the 077 mask tests.
    if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0) return std::nullopt;
    return std::filesystem::path(runtimeFolder) / "xml-vimbo.socket";
}

SingleInstance::SingleInstance(std::filesystem::path socket, QObject* parent)
    : QObject(parent), socket_(std::move(socket)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QByteArray SingleInstance::request(const std::vector<std::filesystem::path>& files) {
    QByteArray bytes;
    for (const auto& file : files) {
        bytes.append(file.c_str());
        bytes.append('\0');
    }
    // This extra NUL is the empty entry that ends the list: two files give name, NUL, name, NUL,
    // NUL, and no files give a single NUL byte.
    bytes.append('\0');
    return bytes;
}

SingleInstance::Role SingleInstance::start(const std::vector<std::filesystem::path>& files) {
    // Two starts at once must not both listen, nor both hand over to nobody.
    QLockFile lock(qtPath(socket_) + QStringLiteral(".lock"));
    // When another start holds the lock past the timeout, this copy runs without a socket rather
    // than wait any longer.
    if (!lock.tryLock(answerTimeout)) return Role::alone;
    if (handOver(files)) return Role::handedOver;
    // Nobody answers: the socket is left from a copy that ended.
    QLocalServer::removeServer(qtPath(socket_));
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(qtPath(socket_))) {
        Platform::consoleLog("[XMLVimbo] Cannot listen for files from later starts: " +
                             server_->errorString().toStdString());
        // server_ is a QPointer, so deleting through it leaves it null and the destructor then
        // skips close.
        delete server_.data();
        return Role::alone;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Role::primary;
}

bool SingleInstance::handOver(const std::vector<std::filesystem::path>& files) {
    QLocalSocket socket;
    socket.connectToServer(qtPath(socket_));
    if (!socket.waitForConnected(connectTimeout)) return false;
    socket.write(request(files));
    if (!socket.waitForBytesWritten(answerTimeout)) return false;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(answerTimeout)) reply += socket.readAll();
    // Only the exact reply counts as handed over; a partial or different reply makes start listen
    // itself.
    return reply == answer;
}

void SingleInstance::accept() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { receive(client); });
        // A client that never finishes its request is dropped.
        QTimer::singleShot(answerTimeout, client, [client] { client->abort(); });
    }
}

void SingleInstance::receive(QLocalSocket* client) {
    QByteArray buffer = client->property("request").toByteArray() + client->readAll();
    if (static_cast<std::size_t>(buffer.size()) > maximumRequestBytes) {
        client->abort();
        return;
    }
    std::vector<std::filesystem::path> files;
    qsizetype start = 0;
    for (;;) {
        // The request may arrive over several reads, so a missing terminator keeps what has come
        // so far on the client for the next readyRead.
        qsizetype end = buffer.indexOf('\0', start);
        if (end < 0) {
            // Not all here yet.
            client->setProperty("request", buffer);
            return;
        }
        // An empty entry, such as two NULs in a row, ends the list; any bytes after it are
        // ignored.
        if (end == start) break;
        std::filesystem::path file(buffer.mid(start, end - start).toStdString());
        // Relative paths are dropped without failing the request and do not count towards
        // maximumFiles.
        if (file.is_absolute()) files.push_back(std::move(file));
        if (files.size() > maximumFiles) {
            client->abort();
            return;
        }
        start = end + 1;
    }
    // The stored part is cleared, so bytes arriving later on this client would start a new
    // request.
    client->setProperty("request", QByteArray());
    client->write(answer);
    client->flush();
    client->disconnectFromServer();
    // Opening may ask the user something; the answer has gone out before.
    QMetaObject::invokeMethod(this, [this, files] { emit openRequested(files); }, Qt::QueuedConnection);
}

} // namespace App
