#pragma once

#include <QStringList>
#include <QWidget>

namespace App {

// A row of segments of equal width of which one is chosen, as a page picker: a click
// (or the arrow keys) chooses a segment. Setting the choice from code announces
// nothing, so that a picker can follow a model without writing back to it.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& labels, QWidget* parent = nullptr);

    int count() const { return int(labels_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QString label(int index) const { return labels_.value(index); }
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user chose another segment.
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);

    QStringList labels_;
    int current_ = 0;
};

} // namespace App
