#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <optional>

namespace App {

// What the information popover of a file row says, ready to show: the name, the path
// (empty without a file) and, when the file is there to ask, its modification time
// and size in the user's locale.
struct FileTooltipInfo {
    QString name;
    QString path;
    std::optional<QString> modDate;
    std::optional<QString> size;

    // Asks the file system now, so that a file changed on disk shows its new date and
    // size. A file that is gone or cannot be examined has neither.
    static FileTooltipInfo load(const QString& name, const std::optional<std::filesystem::path>& url);
};

// The popover's content: the name, the path, then a line with the date and the size.
class FileTooltipContent : public QFrame {
    Q_OBJECT
public:
    static constexpr int minimumContentWidth = 300;

    explicit FileTooltipContent(const FileTooltipInfo& info, QWidget* parent = nullptr);
};

// Gives a row a delayed information popover: when the pointer has rested on the row
// for 0.8 seconds, a popover beside the row's trailing edge describes the file. Each
// entry starts the wait afresh; leaving the row ends the wait, or closes the popover
// at once. The open-file rows of the navigator and the file rows of the project tree
// use it. Made by the row, which it watches and which owns it.
class FileTooltipModifier : public QObject {
    Q_OBJECT
public:
    static constexpr int hoverDelayMilliseconds = 800;

    FileTooltipModifier(QWidget& row, QString name, std::optional<std::filesystem::path> url);

    // The file a later popover describes.
    void setFile(QString name, std::optional<std::filesystem::path> url);

    bool showTooltip() const { return popover_ && popover_->isVisible(); }
    // While a hover waits out its delay.
    bool isWaiting() const { return hoverTask_.isActive(); }
    FileTooltipContent* popover() const { return popover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void entered();
    void exited();
    void present();

    QWidget& row_;
    QString name_;
    std::optional<std::filesystem::path> url_;
    QTimer hoverTask_;
    QPointer<FileTooltipContent> popover_;
};

} // namespace App
