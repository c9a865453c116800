#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Platform {
class SerialExecutor;
}

namespace App {

class AppState;
class Stepper;

// The Schemas tab: whether remote schemas are downloaded, how long a downloaded one
// stays fresh, which catalog files are read (each takes effect at the next launch,
// when the resolution chain, the cache and the catalogs are built), the cache's size
// with a button that empties it at once, and the order in which a schema reference is
// resolved.
class SchemaSettingsTab : public QWidget {
    Q_OBJECT
public:
    // The sources of a schema, in the order the resolution chain asks them.
    enum class Source { localFile, catalog, builtIn, cache, download };
    struct Step {
        Source source;
        const char* text;
    };
    static const std::array<Step, 5>& resolutionOrder();

    static constexpr std::int64_t minimumCacheDays = 1;
    static constexpr std::int64_t maximumCacheDays = 30;

    // The cache's size and purge run on `cacheWork`, one after the other; their
    // answers come back on the main queue.
    SchemaSettingsTab(AppState& appState, Platform::SerialExecutor& cacheWork, QWidget* parent = nullptr);

    // "Cache size: " and the last size learnt ("..." until the first answer).
    QLabel* cacheSizeLabel() const { return cacheSize_; }
    QPushButton* clearCacheButton() const { return clearCache_; }
    bool isPurging() const { return isPurging_; }
    // Learns the cache's size again.
    void refreshCacheSize();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearCache();
    // Runs on the cache work, then delivers the cache's size on the main thread.
    void measureAfter(std::function<void()> work);
    void showCatalogs();

    AppState& appState_;
    Platform::SerialExecutor& cacheWork_;
    QLabel* cacheSize_;
    QPushButton* clearCache_;
    bool isPurging_ = false;
    QWidget* catalogRows_;
    QVBoxLayout* catalogRowsLayout_;
};

} // namespace App
