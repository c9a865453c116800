#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace App {

// One running copy of the program per user session. The first start listens on a
// local socket in the user's private runtime folder; a later start hands its files
// to it and ends, which is how a desktop hands files to a running application. The
// socket takes file paths only (absolute, each ended by a NUL byte, the list ended by
// an empty one) and answers "ok" once it has them; a start without files asks the
// running copy to bring a window to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,    // this copy runs and listens
        handedOver, // a running copy took the files
        alone,      // no socket could be used: this copy runs on its own
    };

    // Limits of one request, so a client cannot make the running copy grow.
    static constexpr std::size_t maximumRequestBytes = 1 << 20;
    static constexpr std::size_t maximumFiles = 4096;

    // The socket in $XDG_RUNTIME_DIR; none when that is not set or is not a folder of
    // this user's that only this user can enter.
    static std::optional<std::filesystem::path> socketPath(const char* runtimeFolder);

    explicit SingleInstance(std::filesystem::path socket, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the files to the running copy, or becomes the running copy.
    Role start(const std::vector<std::filesystem::path>& files);

    // The bytes of a request for the files.
    static QByteArray request(const std::vector<std::filesystem::path>& files);

signals:
    // A later start's files; none asks for a window.
    void openRequested(const std::vector<std::filesystem::path>& files);

private:
    bool handOver(const std::vector<std::filesystem::path>& files);
    void accept();
    void receive(QLocalSocket* client);

    std::filesystem::path socket_;
    QPointer<QLocalServer> server_;
};

} // namespace App
