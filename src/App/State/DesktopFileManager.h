#pragma once

#include "App/State/FileManager.h"

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

namespace App {

// Reveals files through the freedesktop file manager interface
// (org.freedesktop.FileManager1.ShowItems), which the usual file managers offer on
// the session bus. Where no file manager answers there, or no bus is running, each
// file's folder is opened instead. The call does not wait for the answer.
class DesktopFileManager final : public FileManager {
public:
    static constexpr const char* serviceName = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
    static constexpr const char* interfaceName = "org.freedesktop.FileManager1";

    // Opens a folder in the desktop's file manager.
    using OpenFolder = std::function<void(const QUrl& folder)>;

    // The bus to call; asked for at the first reveal, so that a program that never
    // reveals anything never connects.
    using Bus = std::function<QDBusConnection()>;

    // Over the session bus, opening folders with the desktop's services.
    DesktopFileManager();
    // Over `bus`, calling `service` there (empty on a connection to a peer), opening
    // folders with `openFolder`.
    DesktopFileManager(Bus bus, QString service, OpenFolder openFolder);

    void revealFiles(const std::vector<std::filesystem::path>& files) override;

    // The address of a file as the interface takes it.
    static QUrl fileURL(const std::filesystem::path& file);

private:
    Bus bus_;
    QString service_;
    OpenFolder openFolder_;
};

} // namespace App
