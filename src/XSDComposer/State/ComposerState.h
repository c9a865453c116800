#pragma once

#include <QObject>

#include <cstdint>

namespace XSDComposer {

// The composer's model of one schema document, kept by its document tab from the
// first time the composer opens. The host writes the expansion depth whenever the
// user's setting changes; it takes effect at the next load or reveal.
class ComposerState : public QObject {
    Q_OBJECT
public:
    explicit ComposerState(QObject* parent = nullptr) : QObject(parent) {}

    // How many levels below the active root open after a load or a reveal.
    std::int64_t defaultExpandDepth() const { return defaultExpandDepth_; }
    void setDefaultExpandDepth(std::int64_t depth);

signals:
    void defaultExpandDepthChanged();

private:
    std::int64_t defaultExpandDepth_ = 2;
};

} // namespace XSDComposer
