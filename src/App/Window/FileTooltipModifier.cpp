/*
 * Shows a small window next to a row, after the pointer has rested on it, with a file's name,
 * path, modification date and size. The modifier watches the row's events: entering starts a
 * single-shot timer, and leaving or hiding stops it and removes any open window. When the timer
 * fires, present loads the file's facts through FileTooltipInfo::load and builds a
 * FileTooltipContent from them, which shows only the lines whose facts are known.
 */
#include "App/Window/FileTooltipModifier.h"

#include "App/Window/PanelStyle.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace App {

FileTooltipInfo FileTooltipInfo::load(const QString& name, const std::optional<std::filesystem::path>& url) {
    // The name is always set. A missing URL gives only the name, and a path that does not exist
    // gives the name and path without a date or size.
    FileTooltipInfo info{name, {}, {}, {}};
    if (!url) return info;
    info.path = QString::fromStdString(url->string());
    // Examining a path opens nothing, so a named pipe or device cannot stall the row.
    QFileInfo file(info.path);
    if (!file.exists()) return info;
    QLocale locale;
    QDateTime modified = file.lastModified();
    if (modified.isValid()) info.modDate = locale.toString(modified, QLocale::ShortFormat);
    // Sizes use base-1000 units with one decimal, so 1500 bytes reads as 1.5 kB.
    info.size = locale.formattedDataSize(file.size(), 1, QLocale::DataSizeSIFormat);
    return info;
}

namespace {

QLabel* captionLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(PanelStyle::captionFont(label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

FileTooltipContent::FileTooltipContent(const FileTooltipInfo& info, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fileTooltip"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(3);
    // The 32 adds the 16-point left and right margins to the content's minimum width.
    setMinimumWidth(minimumContentWidth + 32);

    auto* name = new QLabel(info.name, this);
    name->setObjectName(QStringLiteral("fileTooltipName"));
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    column->addWidget(name);

    if (!info.path.isEmpty()) {
        auto* path = new QLabel(info.path, this);
        path->setObjectName(QStringLiteral("fileTooltipPath"));
        path->setTextFormat(Qt::PlainText);
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(PanelStyle::calloutFont(font()).pointSizeF());
        path->setFont(fixed);
        path->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(path);
    }

    // The row of facts appears only when a date or a size is known, and each fact gets its own
    // symbol and caption.
    if (info.modDate || info.size) {
        auto* facts = new QHBoxLayout;
        facts->setSpacing(6);
        auto addFact = [&](const char* symbol, const QString& text, const char* name) {
            auto* icon = new SymbolLabel(symbol, 11, PanelStyle::Label::tertiary, this);
            facts->addWidget(icon);
            facts->addWidget(captionLabel(text, name, this));
        };
        if (info.modDate) addFact("clock", *info.modDate, "fileTooltipDate");
        if (info.size) addFact("doc", *info.size, "fileTooltipSize");
        facts->addStretch(1);
        column->addLayout(facts);
    }
}

FileTooltipModifier::FileTooltipModifier(QWidget& row, QString name, std::optional<std::filesystem::path> url)
    : QObject(&row), row_(row), name_(std::move(name)), url_(std::move(url)) {
    hoverTask_.setSingleShot(true);
    hoverTask_.setTimerType(Qt::PreciseTimer);
    hoverTask_.setInterval(hoverDelayMilliseconds);
    connect(&hoverTask_, &QTimer::timeout, this, &FileTooltipModifier::present);
    row_.setAttribute(Qt::WA_Hover);
    row_.installEventFilter(this);
}

// Only the next present reads the new file; a window that is already open keeps what it shows.
void FileTooltipModifier::setFile(QString name, std::optional<std::filesystem::path> url) {
    name_ = std::move(name);
    url_ = std::move(url);
}

bool FileTooltipModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &row_) {
        switch (event->type()) {
        case QEvent::Enter: entered(); break;
        case QEvent::Leave:
        // Hiding counts as leaving, so a row that disappears under the pointer does not leave a
        // window behind.
        case QEvent::Hide: exited(); break;
        default: break;
        }
    }
    // Events are only observed, never consumed, so the row still handles them itself.
    return QObject::eventFilter(watched, event);
}

void FileTooltipModifier::entered() {
    // start restarts a running timer, so each entry waits the full delay.
    hoverTask_.start();
}

void FileTooltipModifier::exited() {
    hoverTask_.stop();
    if (popover_) popover_->deleteLater();
    // clear drops the reference now, because deleteLater only removes the window on a later turn
    // of the event loop.
    popover_.clear();
}

void FileTooltipModifier::present() {
    // If a window is still open when the timer fires, it is scheduled for deletion before the new
    // one is built.
    if (popover_) popover_->deleteLater();
    // A window of the row's, so that it goes with the row; a tool tip window, so that
    // it takes neither focus nor activation from the window.
    popover_ = new FileTooltipContent(FileTooltipInfo::load(name_, url_), &row_);
    popover_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    popover_->setAttribute(Qt::WA_ShowWithoutActivating);
    popover_->adjustSize();
    // The window is anchored 4 points past the row's right edge and centred on the row's middle: a
    // 20-point row and a 60-point window put the window's top 20 points above the row's top.
    QPoint trailing = row_.mapToGlobal(QPoint(row_.width() + 4, row_.height() / 2));
    popover_->move(trailing.x(), trailing.y() - popover_->height() / 2);
    popover_->show();
}

} // namespace App
